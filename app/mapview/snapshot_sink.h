#pragma once

#include <QtCore/QObject>
#include <QtCore/QVariantMap>

namespace quarro {

// What takes each published data map whole, as it is: the map item, or a double of it where the
// window is tested. The window's frame hands the maps over through this, a call the compiler
// checks, never through a property looked up by its name.
class SnapshotSink {
public:
    virtual ~SnapshotSink() = default;
    virtual void setSnapshotData(const QVariantMap& map) = 0;
};

}  // namespace quarro

Q_DECLARE_INTERFACE(quarro::SnapshotSink, "quarro.SnapshotSink")
