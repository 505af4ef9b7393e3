#include "mapview/frame_marks.h"

#include "pipeline/data_map_keys.h"
#include "mapview/parallel_parts.h"

#include <QtCore/QVariantList>

#include <array>
#include <iterator>

namespace quarro {

namespace {

// Shorter lists are resolved on the calling thread alone.
constexpr std::size_t parallelItems = 8192;

const QVariant missing;

const QVariant& field(const QVariantMap& map, const QString& key) {
    const auto found = map.constFind(key);
    return found == map.cend() ? missing : found.value();
}

// The values of several keys of a small map in one walk over its entries, which costs less
// than a search per key; a missing key gives an invalid value.
template <std::size_t Count>
std::array<const QVariant*, Count> fields(const QVariantMap& map,
                                          const std::array<QString, Count>& keys) {
    std::array<const QVariant*, Count> values;
    values.fill(&missing);
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
        for (std::size_t k = 0; k < Count; ++k) {
            if (entry.key() == keys[k]) {
                values[k] = &entry.value();
                break;
            }
        }
    }
    return values;
}

// Reads the element as a map without copying it when it already is one, as every element
// of the data map's lists is.
template <typename Read>
void withMap(const QVariant& element, Read&& read) {
    if (element.metaType().id() == QMetaType::QVariantMap)
        read(*static_cast<const QVariantMap*>(element.constData()));
    else
        read(element.toMap());
}

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// The ids of a data map are 16 hexadecimal digits; those convert here without the general
// conversion, which reads the same value from them.
bool readSixteenDigits(const QString& text, std::uint64_t& id) {
    if (text.size() != 16) return false;
    std::uint64_t value = 0;
    for (const QChar c : text) {
        const int digit = hexDigit(c.unicode());
        if (digit < 0) return false;
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    id = value;
    return true;
}

bool findNode(const TrackNodeIndex& index, const QVariant& id, std::uint32_t& node) {
    const std::uint64_t key = readTrackId(id);
    if (key == 0) return false;
    const std::size_t* found = index.find(key);
    if (found == nullptr) return false;
    node = static_cast<std::uint32_t>(*found);
    return true;
}

QVariantList listOf(const QVariantMap& data, const QString& key) {
    return field(data, key).toList();
}

bool flag(const QVariantMap& data, const QString& key) { return field(data, key).toBool(); }

// Refills marks with one mark per element of the list that resolve(element, position, mark)
// accepts, in list order. Long lists are split into parts resolved side by side: walking a
// hundred thousand maps one by one is what a new frame costs most.
template <typename Mark, typename Resolve>
void resolveList(const QVariantList& list, std::vector<Mark>& marks, const Resolve& resolve) {
    marks.clear();
    const auto count = static_cast<std::size_t>(list.size());
    const std::size_t parts = count < parallelItems ? 1 : parallelParts();
    std::vector<std::vector<Mark>> laterParts(parts - 1);
    runInParallel(parts, [&](std::size_t part) {
        std::vector<Mark>& out = part == 0 ? marks : laterParts[part - 1];
        const PartRange range = partOf(count, part, parts);
        out.reserve(range.end - range.begin);
        for (std::size_t i = range.begin; i < range.end; ++i) {
            withMap(list[static_cast<qsizetype>(i)], [&](const QVariantMap& map) {
                Mark mark{};
                if (resolve(map, static_cast<qsizetype>(i), mark)) out.push_back(std::move(mark));
            });
        }
    });
    for (std::vector<Mark>& part : laterParts)
        marks.insert(marks.end(), std::make_move_iterator(part.begin()),
                     std::make_move_iterator(part.end()));
}

void pathNodes(const QVariantMap& data, const TrackNodeIndex& index,
               std::vector<std::uint32_t>& nodes) {
    nodes.clear();
    const QVariantList path = listOf(data, quarro::key::MapPath);
    for (const QVariant& track : path) {
        std::uint32_t node;
        if (findNode(index, track, node)) nodes.push_back(node);
    }
}

void spanNodes(const QVariantMap& data, const QString& listKey, const TrackNodeIndex& index,
               std::vector<std::uint32_t>& nodes) {
    const std::array<QString, 1> track{quarro::key::Track};
    resolveList(listOf(data, listKey), nodes,
                [&](const QVariantMap& span, qsizetype, std::uint32_t& node) {
                    return findNode(index, *fields(span, track)[0], node);
                });
}

void signalMarks(const QVariantMap& data, const TrackNodeIndex& index,
                 std::vector<SignalMark>& marks) {
    enum Key { track, marker, balise, stateAvailable, textureState, texturePath };
    const std::array<QString, 6> keys{quarro::key::Track,        quarro::key::Marker,
                                      quarro::key::Balise,       quarro::key::StateAvailable,
                                      quarro::key::TextureState, quarro::key::TexturePath};
    resolveList(listOf(data, quarro::key::MapSignals), marks,
                [&](const QVariantMap& signal, qsizetype, SignalMark& mark) {
                    const auto values = fields(signal, keys);
                    if (!findNode(index, *values[track], mark.node)) return false;
                    mark.marker = values[marker]->toBool();
                    mark.balise = values[balise]->toBool();
                    mark.stateAvailable = values[stateAvailable]->toBool();
                    mark.textureState = values[textureState]->toInt();
                    mark.texturePath = values[texturePath]->toString();
                    return true;
                });
}

void trainMarks(const QVariantMap& data, const TrackNodeIndex& index,
                std::vector<TrainMark>& marks) {
    enum Key { positioned, track, id, name, fraction };
    const std::array<QString, 5> keys{quarro::key::Positioned, quarro::key::Track, quarro::key::Id,
                                      quarro::key::Name, quarro::key::Fraction};
    const QString selectedId = field(data, quarro::key::SelectedTrainId).toString();
    resolveList(
        listOf(data, quarro::key::Trains), marks,
        [&](const QVariantMap& train, qsizetype entry, TrainMark& mark) {
            const auto values = fields(train, keys);
            if (!values[positioned]->toBool() || !findNode(index, *values[track], mark.node))
                return false;
            mark.entry = entry;
            mark.selected = !selectedId.isEmpty() && values[id]->toString() == selectedId;
            mark.name = values[name]->toString();
            mark.fraction = values[fraction]->toDouble();
            return true;
        });
}

}  // namespace

std::uint64_t readTrackId(const QVariant& value) {
    std::uint64_t id = 0;
    if (value.metaType().id() == QMetaType::QString &&
        readSixteenDigits(*static_cast<const QString*>(value.constData()), id))
        return id;
    bool ok = false;
    id = value.toString().toULongLong(&ok, 16);
    return ok ? id : 0;
}

void resolveFrameMarks(const QVariantMap& data, const TrackNodeIndex& index, FrameMarks& marks) {
    marks.path.clear();
    marks.reservations.clear();
    marks.occupations.clear();
    const bool live = flag(data, quarro::key::Live);
    marks.pathShown =
        live && flag(data, quarro::key::PathAvailable) && !flag(data, quarro::key::PathStale);
    if (marks.pathShown) pathNodes(data, index, marks.path);
    const bool usageShown = live && !flag(data, quarro::key::UsageStale);
    if (usageShown && flag(data, quarro::key::ReservationsAvailable))
        spanNodes(data, quarro::key::MapReservations, index, marks.reservations);
    if (usageShown && flag(data, quarro::key::OccupationsAvailable))
        spanNodes(data, quarro::key::MapOccupations, index, marks.occupations);
    signalMarks(data, index, marks.signalMarks);
    trainMarks(data, index, marks.trains);
}

}  // namespace quarro
