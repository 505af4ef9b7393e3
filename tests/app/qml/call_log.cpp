#include "call_log.h"

#include <utility>

void CallLog::add(const QString& name, const QVariantList& args) {
    QStringList texts;
    for (const QVariant& arg : args) texts << arg.toString();
    entries << name + '(' + texts.join(',') + ')';
}

QStringList CallLog::take() { return std::exchange(entries, {}); }
