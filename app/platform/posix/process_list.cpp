#include "process_list.h"

#include <QDir>
#include <QFile>

namespace quarro {

// Each numeric folder of /proc is a process; its comm file holds the executable's name as the
// kernel keeps it (at most 15 bytes). A process that ends during the walk is simply skipped.
std::optional<std::vector<RunningProcess>> runningProcesses()
{
    const QDir proc(QStringLiteral("/proc"));
    if (!proc.exists())
        return std::nullopt;
    std::vector<RunningProcess> processes;
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const std::uint32_t id = entry.toUInt(&numeric, 10);
        if (!numeric)
            continue;
        QFile comm(proc.filePath(entry + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        processes.push_back(RunningProcess{id, QString::fromUtf8(comm.readAll()).trimmed()});
    }
    return processes;
}

} // namespace quarro
