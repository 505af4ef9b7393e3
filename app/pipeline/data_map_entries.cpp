#include "pipeline/data_map_entries.h"

#include "pipeline/data_map.h"
#include "pipeline/data_map_keys.h"
#include "pipeline/speed_units.h"

#include <QUrl>

namespace quarro {

namespace {

QString kindText(std::uint32_t kind) {
    switch (kind) {
        case SignalKind_OneWay:
            return QStringLiteral("Sens unique");
        case SignalKind_PlatformStop:
            return QStringLiteral("Arrêt quai");
        case SignalKind_Balise:
            return QStringLiteral("Balise");
        case SignalKind_Path:
            return QStringLiteral("Chemin");
        case SignalKind_NoWay:
            return QStringLiteral("Interdiction");
        case SignalKind_Marker:
            return QStringLiteral("Repère");
        default:
            return QStringLiteral("Inconnu");
    }
}

QString specificStateOf(const SdkSignalState* state) {
    if (state == nullptr || !hasFlag(state->flags, SdkSignalStateFlag_KeysValid)) return QString();
    return textOf(fieldText(state->textureSetKey)) + QLatin1Char(':') +
           textOf(fieldText(state->stateKey));
}

}  // namespace

bool SignalRecords::stateAvailable() const {
    return state != nullptr && hasFlag(state->flags, SdkSignalStateFlag_StateValid);
}

std::int32_t SignalRecords::nativeState() const { return stateAvailable() ? state->state : 0; }

std::string_view SignalRecords::texturePath() const {
    if (texture == nullptr || !hasFlag(texture->flags, SdkSignalTextureFlag_FileExists)) return {};
    return fieldText(texture->texturePath);
}

QVariantMap stationMap(std::uint64_t id, const QString& name) {
    return OrderedMapWriter().add(key::Id, hexId(id)).add(key::Name, name).take();
}

QVariantMap trainMap(const SdkTrain& train, std::string_view line) {
    const bool positioned = isPositioned(train);
    const bool speedAvailable = hasFlag(train.flags, SdkTrainFlag_SpeedAvailable);
    return OrderedMapWriter()
        .add(key::Direction, positioned ? train.direction : 0)
        .add(key::Fraction, positioned ? train.fraction : 0.0)
        .add(key::Id, hexId(train.id))
        .add(key::Line, textOf(line))
        .add(key::Name, textOf(fieldText(train.name)))
        .add(key::Positioned, positioned)
        .add(key::Speed, speedAvailable ? train.speed * kmhPerMetrePerSecond : 0.0)
        .add(key::SpeedAvailable, speedAvailable)
        .add(key::SpeedDefaulted,
             speedAvailable && hasFlag(train.flags, SdkTrainFlag_SpeedDefaulted))
        .add(key::Track, positioned ? hexId(train.track) : QString())
        .take();
}

QVariantMap signalMap(const SignalRecords& records) {
    const SdkSignal& signal = *records.signal;
    const bool stateAvailable = records.stateAvailable();
    const QString texturePath = textOf(records.texturePath());
    return OrderedMapWriter()
        .add(key::Aspect, stateAvailable
                              ? QStringLiteral("État natif %1").arg(records.nativeState())
                              : QStringLiteral("Inconnu"))
        .add(key::Balise, signal.kind == SignalKind_Balise)
        .add(key::Direction, signal.direction)
        .add(key::Fraction, signal.fraction)
        .add(key::Id, hexId(signal.id))
        .add(key::Kind, kindText(signal.kind))
        .add(key::Marker, signal.kind == SignalKind_Marker)
        .add(key::SpecificState, specificStateOf(records.state))
        .add(key::StateAvailable, stateAvailable)
        .add(key::TexturePath, texturePath)
        .add(key::TextureUrl,
             texturePath.isEmpty() ? QString() : QUrl::fromLocalFile(texturePath).toString())
        .take();
}

QVariantMap mapSignalMap(const SignalRecords& records) {
    const SdkSignal& signal = *records.signal;
    return OrderedMapWriter()
        .add(key::Balise, signal.kind == SignalKind_Balise)
        .add(key::Marker, signal.kind == SignalKind_Marker)
        .add(key::StateAvailable, records.stateAvailable())
        .add(key::TexturePath, textOf(records.texturePath()))
        .add(key::TextureState, records.nativeState())
        .add(key::Track, hexId(signal.track))
        .take();
}

QVariantMap spanMap(const SdkTrackSpan& span, const QString& train) {
    return OrderedMapWriter()
        .add(key::Begin, span.begin)
        .add(key::End, span.end)
        .add(key::Track, hexId(span.track))
        .add(key::Train, train)
        .take();
}

}  // namespace quarro
