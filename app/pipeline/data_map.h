#pragma once

#include <QString>
#include <QVariantMap>

#include <cstdint>

namespace quarro {

// The data map in its status form, for every state without game data: `live` false, empty
// lists, zero counts and the given status text.
QVariantMap makeStatusData(const QString& status);

// A game id as the data map writes it: 16 upper-case hexadecimal digits.
QString hexId(std::uint64_t id);

}  // namespace quarro
