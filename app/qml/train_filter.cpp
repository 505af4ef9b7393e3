#include "qml/train_filter.h"

#include "pipeline/data_map_keys.h"

namespace quarro {
namespace {

bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

// A flag holds only when it is the boolean true.
bool isTrue(const QVariant& value) { return value.typeId() == QMetaType::Bool && value.toBool(); }

// A missing, null, false or 0 value counts as the empty text; any other value is taken as text.
QString lowered(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) return value.toString().toLower();
    return value.isNull() || !value.toBool() ? QString() : value.toString().toLower();
}

bool passesQuery(const QVariantMap& train, const QString& query) {
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty()) return true;
    for (const QString& field : {key::Name, key::Id, key::Line})
        if (lowered(train.value(field)).contains(needle)) return true;
    return false;
}

bool passesLocation(const QVariantMap& train, TrainLocation location) {
    const bool positioned = isTrue(train.value(key::Positioned));
    switch (location) {
        case TrainLocation::Positioned:
            return positioned;
        case TrainLocation::Unpositioned:
            return !positioned;
        default:
            return true;
    }
}

// A defaulted speed is the library's fallback, not a measurement. A speed that is not a number
// is neither above 0 nor 0.
bool passesMotion(const QVariantMap& train, TrainMotion motion) {
    const bool measured =
        isTrue(train.value(key::SpeedAvailable)) && !isTrue(train.value(key::SpeedDefaulted));
    const QVariant speed = train.value(key::Speed);
    switch (motion) {
        case TrainMotion::Moving:
            return measured && isNumber(speed) && speed.toDouble() > 0;
        case TrainMotion::StandingMeasured:
            return measured && isNumber(speed) && speed.toDouble() == 0;
        case TrainMotion::SpeedNotMeasured:
            return !measured;
        default:
            return true;
    }
}

}  // namespace

bool trainMatches(const QVariantMap& train, const QString& query, TrainLocation location,
                  TrainMotion motion) {
    return passesQuery(train, query) && passesLocation(train, location) &&
           passesMotion(train, motion);
}

bool TrainFilterRules::matches(const QVariantMap& train, const QString& query, int location,
                               int motion) const {
    return trainMatches(train, query, TrainLocation(location), TrainMotion(motion));
}

}  // namespace quarro
