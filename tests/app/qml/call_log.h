#pragma once

#include <QStringList>
#include <QVariantList>

// Every call is written as "name(arg,arg,...)", in call order.
class CallLog {
public:
    void add(const QString& name, const QVariantList& args = {});
    QStringList take();
    const QStringList& calls() const { return entries; }

private:
    QStringList entries;
};
