/*
 * Renders a World and its DescriptionContext as one JSON object, written through JsonWriter to a
 * stream or returned as a string. describeWorld emits the top-level members in a fixed order.
 * First come the size, the optional process facts, the root-derived folders and the clocks. Each
 * section helper then runs in turn, and the memory regions close the object. Each helper must
 * close every array and object it opens before the next one runs. Data the world keeps apart, such
 * as table-held station names, signal states and runtime train objects, is joined in by id through
 * local maps before output.
 */
#include "gamemem/world_description.h"

#include <map>
#include <sstream>

#include "gamemem/game_folder.h"
#include "json_writer.h"

namespace gamemem {

namespace {

// Writes a named member that is null when the position is absent. Otherwise it writes an object
// with the track id, the fraction and the direction, widened to a 32-bit integer.
void writePosition(JsonWriter& json, std::string_view name,
                   const std::optional<TrainPosition>& position) {
    json.key(name);
    if (!position) {
        json.null();
        return;
    }
    json.beginObject()
        .idMember("track", position->track)
        .member("fraction", position->fraction)
        .member("direction", std::int32_t{position->direction})
        .endObject();
}

// Emits one flat object per span and repeats the track id in each. The caller's per-track grouping
// is lost in the output, and an empty span list adds nothing.
void writeSpans(JsonWriter& json, std::uint64_t track, const std::vector<HeldSpan>& spans) {
    for (const HeldSpan& span : spans) {
        json.beginObject()
            .idMember("train", span.train)
            .idMember("track", track)
            .member("first", span.first)
            .member("second", span.second)
            .endObject();
    }
}

// Each track becomes an object whose float speed and limit are widened to double, followed by its
// polyline as an array of [x, y] pairs.
void writeTracks(JsonWriter& json, const World& world) {
    json.key("tracks").beginArray();
    for (const TrackSlot& track : world.tracks) {
        json.beginObject()
            .idMember("id", track.id)
            .idMember("linkA", track.linkA)
            .idMember("linkB", track.linkB)
            .member("x", track.map.x)
            .member("y", track.map.y)
            .member("speed", double{track.speed})
            .member("limitOverride", double{track.limitOverride})
            .idMember("station", track.stationId)
            .member("namingMode", std::uint32_t{track.namingMode})
            .member("platformIndex", track.platformIndex)
            .member("platformName", track.platformName);
        json.key("polyline").beginArray();
        for (const MapPoint& point : track.polyline)
            json.beginArray().value(point.x).value(point.y).endArray();
        json.endArray().endObject();
    }
    json.endArray();
}

void writeStations(JsonWriter& json, const World& world) {
    // Table names are indexed by station id; with duplicate ids, emplace keeps the first.
    std::map<std::uint64_t, std::string> tableNames;
    for (const StationNameSlot& name : world.stationNames) tableNames.emplace(name.id, name.name);
    json.key("stations").beginArray();
    for (const StationSlot& station : world.stations) {
        // A station in table mode takes its name from the table. If the table has no row for it,
        // operator[] inserts one and an empty string is written.
        const bool fromTable = station.nameMode == kStationNameTable;
        json.beginObject()
            .idMember("id", station.id)
            .member("nameMode", std::uint32_t{station.nameMode})
            .member("name", fromTable ? tableNames[station.id] : station.name)
            .endObject();
    }
    json.endArray();
}

void writeSignals(JsonWriter& json, const World& world) {
    // States are keyed by signal id, with the first entry winning on duplicates. A signal with no
    // state gets a null state member.
    std::map<std::uint64_t, std::int32_t> states;
    for (const SignalStateSlot& state : world.signalStates)
        states.emplace(state.signal, state.state);
    json.key("signals").beginArray();
    for (const SignalSlot& signal : world.signals) {
        json.beginObject()
            .idMember("id", signal.id)
            .idMember("track", signal.track)
            .member("fraction", signal.fraction)
            .member("direction", std::int32_t{signal.direction})
            .member("kind", signal.kind)
            .idMember("textureSetId", signal.textureSetId)
            .key("state");
        const auto state = states.find(signal.id);
        state == states.end() ? json.null() : json.value(state->second);
        json.endObject();
    }
    json.endArray();
}

void writeTextures(JsonWriter& json, const World& world, const DescriptionContext& context) {
    json.key("textureSets").beginArray();
    for (const TextureSetNode& set : world.textureSets) {
        json.beginObject()
            .idMember("id", set.id)
            .member("name", set.name)
            .key("entries")
            .beginArray();
        for (const TextureFileEntry& entry : set.entries) {
            json.beginObject()
                .member("sourceKind", entry.sourceKind)
                .member("relPathA", entry.relPathA)
                .member("relPathB", entry.relPathB)
                .member("entryValue", entry.entryValue);
            // Only when a root folder is known does each entry get its file path, joined from the
            // root and the path textureFileUnderRoot derives from the entry and the workshop app
            // id.
            if (!context.root.empty())
                json.member("file", context.root + "/" +
                                        textureFileUnderRoot(entry, context.workshopAppId));
            json.endObject();
        }
        json.endArray().endObject();
    }
    // kindList follows textureSets in the same object, as a flat array of ids.
    json.endArray().key("kindList").beginArray();
    for (std::uint64_t id : world.kindList) json.id(id);
    json.endArray();
}

void writeTrains(JsonWriter& json, const World& world) {
    // Runtime objects are looked up by id for each catalogue entry. The map holds pointers into
    // world.trainObjects, which stay valid because the world is const throughout the call.
    std::map<std::uint64_t, const TrainObject*> objects;
    for (const TrainObject& object : world.trainObjects) objects.emplace(object.id, &object);
    json.key("trains").beginArray();
    for (const CatalogueSlot& train : world.trainCatalogue) {
        json.beginObject()
            .idMember("id", train.id)
            .member("name", train.name)
            .member("catalogueMode", train.catalogueMode);
        const auto found = objects.find(train.id);
        const TrainObject* object = found == objects.end() ? nullptr : found->second;
        // A catalogue entry with no runtime object ends after this false flag; all members below
        // appear only for trains that have one.
        json.member("runtimeObject", object != nullptr);
        if (object != nullptr) {
            // Bit i of presenceBits is set when part i is present. Part 3 counts through
            // part3TimeB, and parts 4, 5, 6 and 10 are plain flags. A train with part0, part2 and
            // part8 gives 1 + 4 + 256 = 261.
            const bool present[11] = {object->part0.has_value(),
                                      object->part1.has_value(),
                                      object->part2.has_value(),
                                      object->part3TimeB.has_value(),
                                      object->part4,
                                      object->part5,
                                      object->part6,
                                      object->part7.has_value(),
                                      object->part8.has_value(),
                                      object->part9.has_value(),
                                      object->part10};
            std::uint32_t bits = 0;
            for (int part = 0; part < 11; ++part) bits |= present[part] ? 1u << part : 0u;
            // "live" mirrors part2, and the motion position and speed below also come from part2,
            // so both are null when it is absent.
            json.member("live", object->part2.has_value()).member("presenceBits", bits);
            writePosition(json, "motionPosition",
                          object->part2 ? std::optional(object->part2->position) : std::nullopt);
            writePosition(json, "part0Position", object->part0);
            writePosition(json, "part1Position", object->part1);
            json.key("speed");
            object->part2 ? json.value(object->part2->speed) : json.null();
            json.key("path");
            if (object->path) {
                json.beginArray();
                for (std::uint64_t track : object->path->tracks) json.id(track);
                json.endArray();
            } else {
                json.null();
            }
            // Line and stop index both come from part8, so they are null together.
            json.key("line");
            object->part8 ? json.id(object->part8->line) : json.null();
            json.key("stopIndex");
            object->part8 ? json.value(object->part8->stopIndex) : json.null();
        }
        json.endObject();
    }
    json.endArray();
    // trainValues is a separate array keyed by train id and is written whether or not the train is
    // in the catalogue.
    json.key("trainValues").beginArray();
    for (const TrainValue& value : world.trainValues)
        json.beginObject().idMember("train", value.train).member("value", value.value).endObject();
    json.endArray();
}

void writeLines(JsonWriter& json, const World& world) {
    json.key("lines").beginArray();
    for (const LineSlot& line : world.lines) {
        json.beginObject()
            .idMember("id", line.id)
            .member("name", line.name)
            .member("kind", line.kind)
            .key("stops")
            .beginArray();
        for (const StopEntry& stop : line.stops) {
            json.beginObject()
                .idMember("track", stop.track)
                .member("firstTime", stop.firstTime)
                .member("secondTime", stop.secondTime)
                .idMember("place", stop.place)
                .endObject();
        }
        json.endArray().endObject();
    }
    json.endArray();
}

void writeUsage(JsonWriter& json, const World& world) {
    // Reservation spans from all tracks are flattened into one array. The occupations list the
    // keyed single spans before the chained ones.
    json.key("reservations").beginArray();
    for (const TrackReservations& track : world.reservations)
        writeSpans(json, track.track, track.entries);
    json.endArray().key("occupations").beginArray();
    for (const KeyedOccupation& keyed : world.occupations.keyed) {
        // Keyed rows whose key is 0 are skipped, so they never appear among the occupations.
        if (keyed.track != 0) writeSpans(json, keyed.track, {keyed.entry});
    }
    for (const TrackOccupations& track : world.occupations.chained)
        writeSpans(json, track.track, track.entries);
    json.endArray();
}

}  // namespace

// Buffers the stream overload's output, trailing newline included, into a string.
std::string describeWorld(const World& world, const DescriptionContext& context) {
    std::ostringstream out;
    describeWorld(world, context, out);
    return out.str();
}

void describeWorld(const World& world, const DescriptionContext& context, std::ostream& out) {
    JsonWriter json(out);
    json.beginObject();
    json.key("size")
        .beginObject()
        .member("seed", world.size.seed)
        .member("tracks", world.size.tracks)
        .member("signals", world.size.signals)
        .member("stations", world.size.stations)
        .member("trains", world.size.trains)
        .member("path", world.size.pathLength)
        .member("reservations", world.size.reservationSpans)
        .member("occupations", world.size.occupationSpans)
        .endObject();
    // The process id and module base appear only when the context has them, and the folder members
    // only with a non-empty root, so readers must treat all of them as optional.
    if (context.processId) json.member("processId", *context.processId);
    if (context.moduleBase) json.member("moduleBase", *context.moduleBase);
    if (!context.root.empty()) {
        json.member("root", context.root)
            .member("gameFolder", context.root + "/" + std::string(kGameFolderUnderRoot))
            .member("catalogueFolder", context.root + "/" + std::string(kCatalogueFolderUnderRoot))
            .member("workshopAppId", context.workshopAppId);
    }
    json.key("clock")
        .beginObject()
        .member("wall", world.wallClock)
        .member("game", world.gameClock)
        .endObject();
    writeTracks(json, world);
    writeStations(json, world);
    writeSignals(json, world);
    writeTextures(json, world, context);
    writeTrains(json, world);
    writeLines(json, world);
    writeUsage(json, world);
    // Memory regions are written as [address, size] pairs in context order.
    json.key("memory").beginArray();
    for (const MemoryRegion& region : context.memory)
        json.beginArray().value(region.address).value(region.size).endArray();
    json.endArray();
    json.endObject();
    json.finish();
    out << "\n";
}

}  // namespace gamemem
