#include "train_filter.h"

#include "data_map_keys.h"

#include <limits>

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

bool isTrue(const QVariant& value) { return value.typeId() == QMetaType::Bool && value.toBool(); }

// The script's falsy values (missing, null, false, 0, NaN, empty text) read as empty text.
QString lowered(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QString();
    if (isNumber(value)) {
        const double number = value.toDouble();
        if (number == 0 || number != number) return {};
    }
    return value.toString().toLower();
}

// `speed > 0` converts the speed to a number first, as the script does: nothing is NaN, null
// and false are 0, text is read as a number (blank text is 0).
double comparedNumber(const QVariant& value) {
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    if (!value.isValid()) return notANumber;
    if (value.isNull()) return 0;
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? 1 : 0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        bool ok = false;
        const double number = text.toDouble(&ok);
        return text.isEmpty() ? 0 : ok ? number : notANumber;
    }
    return isNumber(value) ? value.toDouble() : notANumber;
}

bool passesQuery(const QVariantMap& train, const QString& query) {
    const QString needle = query.toLower().trimmed();
    if (needle.isEmpty()) return true;
    for (const QString& field : {key::Name, key::Id, key::Line})
        if (lowered(train.value(field)).contains(needle)) return true;
    return false;
}

bool passesLocation(const QVariantMap& train, int location) {
    if (location != 1 && location != 2) return true;
    const bool positioned = isTrue(train.value(key::Positioned));
    return !((location == 1 && !positioned) || (location == 2 && positioned));
}

// A defaulted speed is the library's fallback, not a measurement.
bool passesMotion(const QVariantMap& train, int motion) {
    if (motion < 1 || motion > 3) return true;
    const bool measured =
        isTrue(train.value(key::SpeedAvailable)) && !isTrue(train.value(key::SpeedDefaulted));
    const QVariant speed = train.value(key::Speed);
    if (motion == 1) return measured && comparedNumber(speed) > 0;
    // `speed === 0` holds for numbers only.
    if (motion == 2) return measured && isNumber(speed) && speed.toDouble() == 0;
    if (motion == 3) return !measured;
    return true;
}

}  // namespace

bool trainMatches(const QVariantMap& train, const QString& query, int location, int motion) {
    return passesQuery(train, query) && passesLocation(train, location) &&
           passesMotion(train, motion);
}

}  // namespace quarro
