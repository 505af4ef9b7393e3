#include "frame_marks.h"

#include <QtCore/QVariantList>

namespace {

const QVariant &field(const QVariantMap &map, const QString &key)
{
    static const QVariant missing;
    const auto found = map.constFind(key);
    return found == map.cend() ? missing : found.value();
}

// Reads the element as a map without copying it when it already is one, as every element
// of the data map's lists is.
template <typename Read>
void withMap(const QVariant &element, Read &&read)
{
    if (element.metaType().id() == QMetaType::QVariantMap)
        read(*static_cast<const QVariantMap *>(element.constData()));
    else
        read(element.toMap());
}

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// The ids of a data map are 16 hexadecimal digits; those convert here without the general
// conversion, which reads the same value from them.
bool readSixteenDigits(const QString &text, std::uint64_t &id)
{
    if (text.size() != 16)
        return false;
    std::uint64_t value = 0;
    for (const QChar c : text) {
        const int digit = hexDigit(c.unicode());
        if (digit < 0)
            return false;
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    id = value;
    return true;
}

bool findNode(const TrackNodeIndex &index, const QVariant &id, std::uint32_t &node)
{
    const std::uint64_t key = readTrackId(id);
    if (key == 0)
        return false;
    const std::size_t *found = index.find(key);
    if (found == nullptr)
        return false;
    node = static_cast<std::uint32_t>(*found);
    return true;
}

QVariantList listOf(const QVariantMap &data, const QString &key)
{
    return field(data, key).toList();
}

bool flag(const QVariantMap &data, const QString &key)
{
    return field(data, key).toBool();
}

void pathNodes(const QVariantMap &data, const TrackNodeIndex &index,
               std::vector<std::uint32_t> &nodes)
{
    const QVariantList path = listOf(data, QStringLiteral("mapPath"));
    nodes.reserve(static_cast<std::size_t>(path.size()));
    for (const QVariant &track : path) {
        std::uint32_t node;
        if (findNode(index, track, node))
            nodes.push_back(node);
    }
}

void spanNodes(const QVariantMap &data, const QString &listKey, const TrackNodeIndex &index,
               std::vector<std::uint32_t> &nodes)
{
    const QString track = QStringLiteral("track");
    const QVariantList spans = listOf(data, listKey);
    nodes.reserve(static_cast<std::size_t>(spans.size()));
    for (const QVariant &span : spans) {
        withMap(span, [&](const QVariantMap &map) {
            std::uint32_t node;
            if (findNode(index, field(map, track), node))
                nodes.push_back(node);
        });
    }
}

void signalMarks(const QVariantMap &data, const TrackNodeIndex &index,
                 std::vector<SignalMark> &marks)
{
    const QString track = QStringLiteral("track");
    const QString marker = QStringLiteral("marker");
    const QString balise = QStringLiteral("balise");
    const QString stateAvailable = QStringLiteral("stateAvailable");
    const QString textureState = QStringLiteral("textureState");
    const QString texturePath = QStringLiteral("texturePath");
    const QVariantList list = listOf(data, QStringLiteral("mapSignals"));
    marks.reserve(static_cast<std::size_t>(list.size()));
    for (const QVariant &entry : list) {
        withMap(entry, [&](const QVariantMap &map) {
            std::uint32_t node;
            if (!findNode(index, field(map, track), node))
                return;
            marks.push_back({node, field(map, marker).toBool(), field(map, balise).toBool(),
                             field(map, stateAvailable).toBool(), field(map, textureState).toInt(),
                             field(map, texturePath).toString()});
        });
    }
}

void trainMarks(const QVariantMap &data, const TrackNodeIndex &index,
                std::vector<TrainMark> &marks)
{
    const QString positioned = QStringLiteral("positioned");
    const QString track = QStringLiteral("track");
    const QString id = QStringLiteral("id");
    const QString name = QStringLiteral("name");
    const QString fraction = QStringLiteral("fraction");
    const QString selectedId = field(data, QStringLiteral("selectedTrainId")).toString();
    const QVariantList trains = listOf(data, QStringLiteral("trains"));
    for (qsizetype i = 0; i < trains.size(); ++i) {
        withMap(trains[i], [&](const QVariantMap &map) {
            std::uint32_t node;
            if (!field(map, positioned).toBool() || !findNode(index, field(map, track), node))
                return;
            const bool selected = !selectedId.isEmpty() && field(map, id).toString() == selectedId;
            marks.push_back({node, i, selected, field(map, name).toString(),
                             field(map, fraction).toDouble()});
        });
    }
}

} // namespace

std::uint64_t readTrackId(const QVariant &value)
{
    std::uint64_t id = 0;
    if (value.metaType().id() == QMetaType::QString
        && readSixteenDigits(*static_cast<const QString *>(value.constData()), id))
        return id;
    bool ok = false;
    id = value.toString().toULongLong(&ok, 16);
    return ok ? id : 0;
}

void resolveFrameMarks(const QVariantMap &data, const TrackNodeIndex &index, FrameMarks &marks)
{
    marks.path.clear();
    marks.reservations.clear();
    marks.occupations.clear();
    marks.signalMarks.clear();
    marks.trains.clear();
    const bool live = flag(data, QStringLiteral("live"));
    marks.pathShown = live && flag(data, QStringLiteral("pathAvailable"))
        && !flag(data, QStringLiteral("pathStale"));
    if (marks.pathShown)
        pathNodes(data, index, marks.path);
    const bool usageShown = live && !flag(data, QStringLiteral("usageStale"));
    if (usageShown && flag(data, QStringLiteral("reservationsAvailable")))
        spanNodes(data, QStringLiteral("mapReservations"), index, marks.reservations);
    if (usageShown && flag(data, QStringLiteral("occupationsAvailable")))
        spanNodes(data, QStringLiteral("mapOccupations"), index, marks.occupations);
    signalMarks(data, index, marks.signalMarks);
    trainMarks(data, index, marks.trains);
}
