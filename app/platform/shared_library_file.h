#pragma once

#include <QString>

namespace quarro {

// Why the file at `path` cannot be a shared library that this program's loader may map, or an
// empty text when it can be handed to the loader. The loader trusts the file's own layout: a
// file cut short is mapped beyond its end, and the first touch of a missing page kills the
// program, so the binding asks this first.
QString sharedLibraryFileProblem(const QString& path);

}  // namespace quarro
