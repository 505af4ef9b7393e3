#pragma once

#include <QString>

namespace quarro {

// Why the file at `path` cannot be a shared library that this program's loader may map, or an
// empty text when it can be handed to the loader. The loader trusts the file's own layout: a
// file cut short is mapped beyond its end, and the first touch of a missing page kills the
// program; a dynamic section that points outside the mapped segments is followed all the same.
// So the binding asks this first. Damage that keeps the layout sound (garbled code, symbols or
// relocations) is not seen. Anything but a regular file (a FIFO, a device, a
// folder) is refused without waiting on it.
QString sharedLibraryFileProblem(const QString& path);

}  // namespace quarro
