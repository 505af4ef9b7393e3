/*
 * Builds a synthetic World from a WorldSize, driven only by its seed, so equal sizes give equal
 * worlds. generateWorld fills the world in a fixed order: tracks chained in a serpentine grid,
 * stations over platform tracks, texture sets, signals, lines and trains. Reservation and
 * occupation spans are derived from the trains last. Each step reads what earlier steps produced.
 * The steps that draw from the shared Random consume its sequence in this order, so reordering
 * steps or draws changes every later value.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <stdexcept>

#include "gamemem/world.h"
#include "gamemem/world_ids.h"

namespace gamemem {

namespace {

constexpr double kTrackLength = kWorldTrackLength;
constexpr double kRowSpacing = 120.0;
constexpr std::uint64_t kGameClockStart = 3'600'000;
constexpr std::uint64_t kWallClockStart = 1'767'225'600;  // 2026-01-01
constexpr std::uint64_t kTimeScale = 10'000;              // game times are the clock in these units

// The set whose entries the two alternating signals show, one per state up to 11.
constexpr std::uint64_t kAlternatingSet = 0x5101;
constexpr std::uint64_t kKindSetBase = 0x5200;  // default set of kind k is kKindSetBase + k
constexpr std::uint64_t kEmptySet = 0x5300;
constexpr std::uint64_t kAbsentSetBase = 0xDEAD'0000;
constexpr std::uint32_t kSignalKinds = 7;
constexpr std::int32_t kAlternatingStates[2] = {9, 10};

// mt19937_64 output is fixed by the standard; the scaling is ours so worlds match everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // Takes the top 53 bits of one draw and scales by 2^-53, giving a double in [0, 1).
    double unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    double between(double low, double high) { return low + (high - low) * unit(); }
    // Needs n above zero; reduces one draw modulo n.
    std::uint64_t below(std::uint64_t n) { return engine_() % n; }

private:
    std::mt19937_64 engine_;
};

// Left-pads with zeros to at least three digits: 7 gives "007", and 1234 stays "1234".
std::string threeDigits(std::uint32_t n) {
    std::string text = std::to_string(n);
    return std::string(text.size() < 3 ? 3 - text.size() : 0, '0') + text;
}

std::string stationName(std::uint32_t s, Random& random) {
    if (s == 0) return "Kestrova Grand Central";  // longer than the inline form holds
    static const char* const kSyllables[] = {"Kes", "tra", "Var", "nel", "Bro", "mar",
                                             "Ost", "ven", "Lu",  "gar", "Tor", "ive",
                                             "Hal", "dor", "Bre", "nne"};
    std::string name;
    // Past station 0, one draw picks 2 or 3 syllables and one draw picks each syllable. The first
    // letter is capitalized because some syllables start lowercase, and s is appended so no two
    // stations share a name.
    const std::uint64_t syllables = 2 + random.below(2);
    for (std::uint64_t i = 0; i < syllables; ++i) name += kSyllables[random.below(16)];
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name + " " + std::to_string(s);
}

struct Layout {
    std::uint32_t rowLength;
};

// The row is index / rowLength, and odd rows count columns from the right so the chain turns back.
// With rowLength 10, index 13 is row 1, step 3, column 6, centred at x = 6.5 track lengths and y =
// 120.
MapPoint trackCentre(const Layout& layout, std::uint32_t index) {
    const std::uint32_t row = index / layout.rowLength;
    const std::uint32_t step = index % layout.rowLength;
    const std::uint32_t column = row % 2 == 0 ? step : layout.rowLength - 1 - step;
    return {column * kTrackLength + kTrackLength / 2, row * kRowSpacing};
}

// The chain runs left to right on even rows and back on odd ones.
double rowDirection(const Layout& layout, std::uint32_t index) {
    return (index / layout.rowLength) % 2 == 0 ? 1.0 : -1.0;
}

void generateTracks(World& world, const Layout& layout, Random& random) {
    const std::uint32_t n = world.size.tracks;
    world.tracks.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        TrackSlot track;
        track.id = worldTrackId(i);
        track.linkA = i > 0 ? worldTrackId(i - 1) : 0;
        track.linkB = i + 1 < n ? worldTrackId(i + 1) : 0;
        track.map = trackCentre(layout, i);
        // One draw per track; the limit case that follows depends only on i % 4.
        track.speed = static_cast<float>(random.between(20.0, 60.0));
        switch (i % 4) {
            case 0:
                track.limitOverride = 0.0f;
                break;  // unset
            case 1:
                track.limitOverride = track.speed * 0.5f;
                break;  // below the speed
            case 2:
                track.limitOverride = track.speed + 10.0f;
                break;  // above it
            default:
                track.limitOverride = -1.0f;
                break;  // unset, negative
        }
        // half is negative on odd rows, so each three-point polyline runs in the direction of
        // travel along its row, and its middle point is lifted by 4.
        const double half = rowDirection(layout, i) * kTrackLength / 2;
        track.polyline = {{track.map.x - half, track.map.y},
                          {track.map.x, track.map.y + 4.0},
                          {track.map.x + half, track.map.y}};
        world.tracks.push_back(std::move(track));
    }
}

void generateStations(World& world, Random& random) {
    const std::uint32_t count = world.size.stations;
    // Stations are spread evenly past track 0, and station s owns 2 or 3 consecutive platform
    // tracks starting at 1 + s * spacing. With 100 tracks and 7 stations, spacing is 14 and
    // station 3 takes tracks 43 to 45. A zero station count would divide by zero.
    const std::uint32_t spacing = (world.size.tracks - 2) / count;
    for (std::uint32_t s = 0; s < count; ++s) {
        StationSlot station{.id = makeId(IdTag::Station, s), .name = stationName(s, random)};
        // Stations 2, 7, 12 and so on keep their name only in the station-name table, with the
        // inline name emptied.
        if (s % 5 == 2) {
            world.stationNames.push_back({station.id, station.name});
            station.name.clear();
            station.nameMode = kStationNameTable;
        }
        const std::uint32_t first = 1 + s * spacing;
        const std::uint32_t platforms = 2 + s % 2;
        for (std::uint32_t k = 0; k < platforms; ++k) {
            TrackSlot& track = world.tracks[first + k];
            track.stationId = station.id;
            switch (s % 3) {
                case 0:
                    track.namingMode = kPlatformOwnName;
                    track.platformName = (s == 0 && k == 0 ? "Voie principale " : "Voie ") +
                                         std::string(1, static_cast<char>('A' + k));
                    break;
                case 1:
                    track.namingMode =
                        kPlatformNumbered;  // outer platforms get a compass letter, inner ones not
                    track.platformIndex = k;
                    break;
                default:
                    track.namingMode = kPlatformUnnamed;
                    break;
            }
        }
        world.stations.push_back(std::move(station));
    }
}

void generateTextureSets(World& world) {
    TextureSetNode alternating{.id = kAlternatingSet, .name = "Alternance"};
    // Twelve entries, for states 0 to 11, each named by its zero-padded state and carrying the
    // state as its value.
    for (int state = 0; state <= 11; ++state) {
        alternating.entries.push_back({kTextureFromResources, "signals",
                                       "alternance/etat_" + threeDigits(state) + ".png",
                                       static_cast<std::uint64_t>(state)});
    }
    world.textureSets.push_back(std::move(alternating));
    for (std::uint32_t kind = 0; kind < kSignalKinds; ++kind) {
        TextureSetNode set{.id = kKindSetBase + kind, .name = "Type " + std::to_string(kind)};
        for (int state = 0; state < 4; ++state) {
            const std::string file =
                "type" + std::to_string(kind) + "_" + std::to_string(state) + ".png";
            // The source cycles by kind % 3 over resources, the catalogue folder and the workshop,
            // with values 100, 200 or 300 plus the kind.
            switch (kind % 3) {
                case 0:
                    set.entries.push_back({kTextureFromResources, "signals", file, 100u + kind});
                    break;
                case 1:
                    set.entries.push_back({kTextureFromCatalogueFolder,
                                           "pack" + std::to_string(kind), file, 200u + kind});
                    break;
                default:
                    set.entries.push_back({kTextureFromWorkshop,
                                           "287000" + std::to_string(kind % 2 + 1),
                                           "textures/" + file, 300u + kind});
                    break;
            }
        }
        world.textureSets.push_back(std::move(set));
        world.kindList.push_back(kKindSetBase + kind);
    }
    world.textureSets.push_back({.id = kEmptySet, .name = "Vide", .entries = {}});
}

void generateSignals(World& world, Random& random) {
    const std::uint32_t count = world.size.signals;
    for (std::uint32_t j = 0; j < count; ++j) {
        const std::uint32_t kind = j % kSignalKinds;
        // Signals are spread evenly over the tracks, and j * tracks is computed in 64 bits so it
        // cannot overflow. With 100 tracks and 40 signals, signal 13 sits on track index 32.
        SignalSlot signal{.id = makeId(IdTag::Signal, j),
                          .kind = kind,
                          .track = worldTrackId(static_cast<std::uint32_t>(
                              std::uint64_t{j} * world.size.tracks / count)),
                          .fraction = random.between(0.1, 0.9),
                          .direction = static_cast<std::int8_t>(j % 2 == 0 ? 1 : -1)};
        // States cycle from -1 to 5: j = 3 gives 0 and j = 4 gives 5.
        std::int32_t state =
            static_cast<std::int32_t>((j * 5) % 7) - 1;  // -1 and 4, 5 lie outside a set of 4
        // Signals 0 and 1 take the alternating set and fixed states. The rest cycle by j % 3 over
        // the three set-id cases.
        if (j < 2) {
            signal.textureSetId = kAlternatingSet;
            state = kAlternatingStates[j];
        } else if (j % 3 == 0) {
            signal.textureSetId =
                kKindSetBase + (kind + 1) % kSignalKinds;  // found by id, not the kind's own
        } else if (j % 3 == 1) {
            signal.textureSetId = 0;  // falls back to the kind's set
        } else {
            signal.textureSetId = kAbsentSetBase + j;  // names no set: the kind's set again
        }
        world.signals.push_back(signal);
        world.signalStates.push_back({signal.id, state});
    }
}

void generateLines(World& world) {
    // max(2, trains / 10) lines, so 35 trains give 3. Each line has four stops at consecutive
    // stations starting from station l, wrapping around the station list.
    const std::uint32_t count = std::max<std::uint32_t>(2, world.size.trains / 10);
    for (std::uint32_t l = 0; l < count; ++l) {
        LineSlot line{.id = makeId(IdTag::Line, l),
                      .name = "Ligne " + std::to_string(l + 1),
                      .kind = l == 0 ? 1u : l % 3};
        for (std::int32_t k = 0; k < 4; ++k) {
            const StationSlot& station =
                world.stations[(l + static_cast<std::uint32_t>(k)) % world.stations.size()];
            // generateStations gave every station platforms, so the search returns its
            // lowest-index platform track, which becomes the stop's track.
            const auto platform =
                std::find_if(world.tracks.begin(), world.tracks.end(),
                             [&](const TrackSlot& track) { return track.stationId == station.id; });
            StopEntry stop{.track = platform->id,
                           .firstTime = 600 * k,
                           .secondTime = 600 * k + 120,
                           .place = station.id};
            if (l == 0 && k == 3) stop.place = 0;       // a stop outside any station
            if (l == 1 && k == 0) stop.firstTime = -1;  // times the game leaves unset
            line.stops.push_back(stop);
        }
        world.lines.push_back(std::move(line));
    }
    world.lines[0].name = "Ligne du Nord-Est \xC3\xA0 grande vitesse";  // heap form, UTF-8
}

// The first six trains each show one kind of train; the rest are live trains with a path.
enum class TrainRole { LiveWithLine, LiveWithPath, LiveWithoutPath, Halted, Parked, CatalogueOnly };

// The cast relies on the first six enum values being in role order. From t = 6 on, even trains get
// a line and odd trains a path.
TrainRole roleOf(std::uint32_t t) {
    if (t < 6) return static_cast<TrainRole>(t);
    return t % 2 == 0 ? TrainRole::LiveWithLine : TrainRole::LiveWithPath;
}

void generateTrains(World& world, Random& random) {
    const std::uint32_t count = world.size.trains;
    const std::uint64_t clock = world.gameClock;
    for (std::uint32_t t = 0; t < count; ++t) {
        const TrainRole role = roleOf(t);
        const std::uint64_t id = makeId(IdTag::Train, t);
        // Every train gets a catalogue entry. Mode 1 marks the parked train and 2 the
        // catalogue-only one, which then gets no runtime object, no train value and no random
        // draw.
        world.trainCatalogue.push_back({.id = id,
                                        .name = t == 0 ? "Express de la Vall\xC3\xA9"
                                                         "e 1"
                                                       : "Train " + threeDigits(t),
                                        .catalogueMode = role == TrainRole::Parked          ? 1u
                                                         : role == TrainRole::CatalogueOnly ? 2u
                                                                                            : 0u});
        if (role == TrainRole::CatalogueOnly) continue;

        // Trains are spread evenly over the tracks in 64-bit arithmetic. This fraction draw comes
        // before the speed draw in part2, and determinism depends on that order.
        const std::uint32_t index =
            static_cast<std::uint32_t>(std::uint64_t{t} * world.size.tracks / count);
        const TrainPosition position{worldTrackId(index), random.between(0.0, 0.6),
                                     static_cast<std::int8_t>(1)};
        TrainObject train{.id = id};
        const TrainLineRef lineRef{world.lines[t % world.lines.size()].id,
                                   static_cast<std::int32_t>(t % 4)};
        // The live roles fall through, each adding its parts before the next. LiveWithLine adds
        // part0, part8 and part9, then gets a path as LiveWithPath does. All three end with part2,
        // whose time lies 120000 clock units ahead, scaled by kTimeScale.
        switch (role) {
            case TrainRole::LiveWithLine:
                train.part0 = position;
                train.part8 = lineRef;
                train.part9 = TrainDetailRef{makeId(IdTag::DetailRef, t), 1000u + t,
                                             static_cast<std::int32_t>(t)};
                [[fallthrough]];
            case TrainRole::LiveWithPath:
                train.path = TrainPath{pathFromTrack(world, index), t % 3};
                if (role == TrainRole::LiveWithPath) {
                    train.activityCode = 3;
                    train.part4 = train.part6 = true;
                }
                [[fallthrough]];
            case TrainRole::LiveWithoutPath:
                train.part2 = TrainMotion{.position = position,
                                          .speed = random.between(10.0, 40.0),
                                          .activity6 = role == TrainRole::LiveWithoutPath ? 1u : 0u,
                                          .timeA = (clock + 120'000) * kTimeScale};
                break;
            // Halted and Parked trains lack part2, so deriveUsage gives them no spans. Their times
            // lie 300000 and 900000 units ahead.
            case TrainRole::Halted:
                train.part0 = position;
                train.part1 = position;
                train.part3TimeB = (clock + 300'000) * kTimeScale;
                train.part5 = true;
                train.part8 = TrainLineRef{world.lines[0].id, 1};
                break;
            case TrainRole::Parked:
                train.part7 = TrainPart7{(clock + 900'000) * kTimeScale, {1, 0, 0, 0}};
                train.part10 = true;
                break;
            case TrainRole::CatalogueOnly:
                break;
        }
        world.trainObjects.push_back(std::move(train));
        // Trains with t % 7 == 3, such as 3, 10 and 17, get no train value; the others get 10t +
        // 1.
        if (t % 7 != 3) world.trainValues.push_back({id, static_cast<std::int32_t>(t * 10 + 1)});
    }
}

// operator[] creates the track's list on first use, and the ordered map later yields the tracks
// sorted by id.
void addHeldSpan(std::map<std::uint64_t, std::vector<HeldSpan>>& perTrack, std::uint64_t track,
                 HeldSpan span) {
    perTrack[track].push_back(span);
}

}  // namespace

std::vector<std::uint64_t> pathFromTrack(const World& world, std::uint32_t index) {
    std::vector<std::uint64_t> path;
    // Takes pathLength consecutive track ids from index, wrapping past the last track. With 100
    // tracks, index 98 and length 4, it gives indices 98, 99, 0 and 1. The first id is the start
    // track itself.
    for (std::uint32_t k = 0; k < world.size.pathLength; ++k)
        path.push_back(worldTrackId((index + k) % world.size.tracks));
    return path;
}

namespace {

std::uint32_t liveTrains(const World& world) {
    const auto live =
        std::count_if(world.trainObjects.begin(), world.trainObjects.end(),
                      [](const TrainObject& train) { return train.part2.has_value(); });
    // At least 1, so the per-train divisions below never divide by zero.
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(live));
}

}  // namespace

std::uint32_t reservedTracksPerTrain(const World& world) {
    const std::uint32_t trains = liveTrains(world);
    // Spans per live train, kept between 1 and the path length. 300 spans over 40 live trains give
    // 7, cut to 5 if pathLength is 5. The clamp needs a pathLength of at least 1.
    return std::clamp<std::uint32_t>(world.size.reservationSpans / trains, 1,
                                     world.size.pathLength);
}

std::uint32_t occupiedTracksPerTrain(const World& world) {
    const std::uint32_t trains = liveTrains(world);
    // The same split for occupations, capped at half the track count, which must be at least 2 for
    // the clamp's bounds to be ordered.
    return std::clamp<std::uint32_t>(world.size.occupationSpans / trains, 1, world.size.tracks / 2);
}

void deriveUsage(World& world) {
    std::map<std::uint64_t, std::vector<HeldSpan>> reserved, occupied;
    const std::uint32_t ahead = reservedTracksPerTrain(world);
    const std::uint32_t behind = occupiedTracksPerTrain(world);
    for (const TrainObject& train : world.trainObjects) {
        if (!train.part2) continue;
        const TrainPosition& at = train.part2->position;
        const std::uint32_t index = worldTrackIndex(at.track);
        if (train.path) {
            addHeldSpan(reserved, at.track,
                        {train.id, 1.0, at.fraction});  // fractions in the game's order
            // Starts at 1 because, in generated worlds, path entry 0 is the train's own track,
            // already reserved above. The path's length also bounds the count.
            for (std::uint32_t k = 1; k < ahead && k < train.path->tracks.size(); ++k) {
                addHeldSpan(reserved, train.path->tracks[k], {train.id, 0.0, 1.0});
            }
        }
        // The occupied span reaches half a track length behind the train, clamped at 0: fraction
        // 0.3 gives 0 to 0.3.
        addHeldSpan(occupied, at.track, {train.id, std::max(0.0, at.fraction - 0.5), at.fraction});
        // k <= index stops the walk at track 0, so the unsigned index - k never wraps. Tracks
        // behind the train are held whole, from 1.0 to 0.0.
        for (std::uint32_t k = 1; k < behind && k <= index; ++k) {
            addHeldSpan(occupied, worldTrackId(index - k), {train.id, 1.0, 0.0});
        }
    }

    // Earlier usage is discarded, so the result reflects only the current trains.
    world.reservations.clear();
    for (auto& [track, entries] : reserved) {
        world.reservations.push_back(
            {track, std::move(entries), worldTrackIndex(track) % 3 == 0 ? 1u : 0u});
    }
    world.occupations = {};
    for (auto& [track, entries] : occupied) {
        if (entries.size() == 1) {
            // Whenever the keyed count reaches 3 modulo 7, a zero-key row goes in first, so these
            // rows sit at keyed positions 3, 10, 17 and so on.
            if (world.occupations.keyed.size() % 7 == 3) {
                // A key of 0 leaves its entry as the game left it.
                world.occupations.keyed.push_back({0, {0x0BAD'0BAD, -7.0, 42.0}});
            }
            world.occupations.keyed.push_back({track, entries.front()});
        } else {
            world.occupations.chained.push_back({track, std::move(entries)});
        }
    }
    // One bucket per two chained tracks, plus one: 5 chained tracks give 3 buckets, and none gives
    // 1.
    world.occupations.bucketCount =
        static_cast<std::uint32_t>(world.occupations.chained.size() / 2 + 1);
}

World generateWorld(const WorldSize& size) {
    // checkWorldSize returns an empty string for an accepted size and otherwise a message, which
    // is thrown.
    const std::string fault = checkWorldSize(size);
    if (!fault.empty()) throw std::invalid_argument(fault);
    World world;
    world.size = size;
    world.gameClock = kGameClockStart;
    world.wallClock = kWallClockStart;
    Random random(size.seed);
    // Rows are the square root of the track count long, but at least 10: 2500 tracks give rows of
    // 50, and 50 tracks give rows of 10.
    const Layout layout{
        std::max<std::uint32_t>(10, static_cast<std::uint32_t>(std::sqrt(double(size.tracks))))};
    generateTracks(world, layout, random);
    generateStations(world, random);
    generateTextureSets(world);
    generateSignals(world, random);
    generateLines(world);
    generateTrains(world, random);
    deriveUsage(world);
    return world;
}

}  // namespace gamemem
