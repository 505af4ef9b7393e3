#include "platform/process_list.h"

#include <QDir>
#include <QFile>

namespace quarro {

namespace {

// The stat file of a process reads "<pid> (<name>) <state> ...": the name, as the kernel keeps
// it (at most 15 bytes), may itself hold parentheses, so the state follows the last ')'.
// A process that has ended but whose parent has not reaped it yet (state Z, or X while it goes)
// keeps its entry and its name: it is no running game. Absent when the process is gone or has
// ended, or the file does not read as expected.
std::optional<QString> runningExecutableName(const QString& statPath) {
    QFile stat(statPath);
    if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray line = stat.readAll();
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open || close + 2 >= line.size()) return std::nullopt;
    const char state = line.at(close + 2);
    if (state == 'Z' || state == 'X') return std::nullopt;
    return QString::fromUtf8(line.mid(open + 1, close - open - 1));
}

}  // namespace

// Each numeric folder of /proc is a process. A process that ends during the walk is simply
// skipped.
std::optional<std::vector<RunningProcess>> runningProcesses() {
    const QDir proc(QStringLiteral("/proc"));
    if (!proc.exists()) return std::nullopt;
    std::vector<RunningProcess> processes;
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const std::uint32_t id = entry.toUInt(&numeric, 10);
        if (!numeric) continue;
        if (std::optional<QString> name =
                runningExecutableName(proc.filePath(entry + QStringLiteral("/stat"))))
            processes.push_back(RunningProcess{id, std::move(*name)});
    }
    return processes;
}

}  // namespace quarro
