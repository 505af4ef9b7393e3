#include "platform/shared_library_file.h"

namespace quarro {

// The Windows loader validates an image against its file before mapping it and names the file
// in its error, so nothing needs checking beforehand.
QString sharedLibraryFileProblem(const QString&) { return {}; }

}  // namespace quarro
