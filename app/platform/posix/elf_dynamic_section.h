#pragma once

#include <QFile>
#include <QString>

#include <elf.h>

#include <vector>

namespace quarro {

// Why the dynamic section of the library open in `file`, whose program headers are `segments`
// (each loadable one already known to lie within the file), would lead the loader astray, or an
// empty text when it is sound. The loader follows the section's entries without checking them:
// an entry that points outside the mapped segments, a table size that runs past them, or a
// section without its end mark makes it read or write at random and kill the program. Damage
// inside the tables the entries point at, or inside the code, is not seen here.
QString dynamicSectionProblem(QFile& file, const std::vector<Elf64_Phdr>& segments);

}  // namespace quarro
