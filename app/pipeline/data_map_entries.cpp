#include "data_map_entries.h"

#include "data_map.h"

#include <QUrl>

namespace quarro {

namespace {

constexpr double kmhPerMetrePerSecond = 3.6;

QString kindText(std::uint32_t kind)
{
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

QString specificStateOf(const SdkSignalState *state)
{
    if (state == nullptr || !hasFlag(state->flags, SdkSignalStateFlag_KeysValid))
        return QString();
    return textOf(fieldText(state->textureSetKey)) + QLatin1Char(':') + textOf(fieldText(state->stateKey));
}

} // namespace

bool SignalRecords::stateAvailable() const
{
    return state != nullptr && hasFlag(state->flags, SdkSignalStateFlag_StateValid);
}

std::int32_t SignalRecords::nativeState() const
{
    return stateAvailable() ? state->state : 0;
}

std::string_view SignalRecords::texturePath() const
{
    if (texture == nullptr || !hasFlag(texture->flags, SdkSignalTextureFlag_FileExists))
        return {};
    return fieldText(texture->texturePath);
}

QVariantMap stationMap(std::uint64_t id, const QString &name)
{
    return OrderedMapWriter().add(QStringLiteral("id"), hexId(id)).add(QStringLiteral("name"), name).take();
}

QVariantMap trainMap(const SdkTrain &train, std::string_view line)
{
    const bool positioned = isPositioned(train);
    const bool speedAvailable = hasFlag(train.flags, SdkTrainFlag_SpeedAvailable);
    return OrderedMapWriter()
        .add(QStringLiteral("direction"), positioned ? train.direction : 0)
        .add(QStringLiteral("fraction"), positioned ? train.fraction : 0.0)
        .add(QStringLiteral("id"), hexId(train.id))
        .add(QStringLiteral("line"), textOf(line))
        .add(QStringLiteral("name"), textOf(fieldText(train.name)))
        .add(QStringLiteral("positioned"), positioned)
        .add(QStringLiteral("speed"), speedAvailable ? train.speed * kmhPerMetrePerSecond : 0.0)
        .add(QStringLiteral("speedAvailable"), speedAvailable)
        .add(QStringLiteral("speedDefaulted"), speedAvailable && hasFlag(train.flags, SdkTrainFlag_SpeedDefaulted))
        .add(QStringLiteral("track"), positioned ? hexId(train.track) : QString())
        .take();
}

QVariantMap signalMap(const SignalRecords &records)
{
    const SdkSignal &signal = *records.signal;
    const bool stateAvailable = records.stateAvailable();
    const QString texturePath = textOf(records.texturePath());
    return OrderedMapWriter()
        .add(QStringLiteral("aspect"), stateAvailable ? QStringLiteral("État natif %1").arg(records.nativeState())
                                                      : QStringLiteral("Inconnu"))
        .add(QStringLiteral("balise"), signal.kind == SignalKind_Balise)
        .add(QStringLiteral("direction"), signal.direction)
        .add(QStringLiteral("fraction"), signal.fraction)
        .add(QStringLiteral("id"), hexId(signal.id))
        .add(QStringLiteral("kind"), kindText(signal.kind))
        .add(QStringLiteral("marker"), signal.kind == SignalKind_Marker)
        .add(QStringLiteral("specificState"), specificStateOf(records.state))
        .add(QStringLiteral("stateAvailable"), stateAvailable)
        .add(QStringLiteral("texturePath"), texturePath)
        .add(QStringLiteral("textureUrl"),
             texturePath.isEmpty() ? QString() : QUrl::fromLocalFile(texturePath).toString())
        .take();
}

QVariantMap mapSignalMap(const SignalRecords &records)
{
    const SdkSignal &signal = *records.signal;
    return OrderedMapWriter()
        .add(QStringLiteral("balise"), signal.kind == SignalKind_Balise)
        .add(QStringLiteral("marker"), signal.kind == SignalKind_Marker)
        .add(QStringLiteral("stateAvailable"), records.stateAvailable())
        .add(QStringLiteral("texturePath"), textOf(records.texturePath()))
        .add(QStringLiteral("textureState"), records.nativeState())
        .add(QStringLiteral("track"), hexId(signal.track))
        .take();
}

QVariantMap spanMap(const SdkTrackSpan &span)
{
    return OrderedMapWriter()
        .add(QStringLiteral("begin"), span.begin)
        .add(QStringLiteral("end"), span.end)
        .add(QStringLiteral("track"), hexId(span.track))
        .add(QStringLiteral("train"), hexId(span.train))
        .take();
}

} // namespace quarro
