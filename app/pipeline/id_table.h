#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quarro {

// The records of one kind in the library's order, indexed by their id (the first 64-bit
// field of every record). A repeated id keeps the position of its first occurrence.
template <typename Record>
struct IdTable {
    static_assert(std::is_trivially_copyable_v<Record> && sizeof(Record) >= sizeof(std::uint64_t));

    std::vector<Record> records;
    std::unordered_map<std::uint64_t, std::size_t> byId;

    const Record* find(std::uint64_t id) const {
        const auto found = byId.find(id);
        return found == byId.end() ? nullptr : &records[found->second];
    }

    // The record `find` gives, looked for first at `position`. The tables of one capture
    // mostly list their records in the order of the objects they describe, and while no id
    // repeats, a record with the id at that position is the one the index would give.
    const Record* find(std::uint64_t id, std::size_t position) const;
};

template <typename Record>
std::uint64_t recordId(const Record& record);

template <typename Record>
const Record* IdTable<Record>::find(std::uint64_t id, std::size_t position) const {
    if (position < records.size() && recordId(records[position]) == id &&
        byId.size() == records.size())
        return &records[position];
    return find(id);
}

template <typename Record>
std::uint64_t recordId(const Record& record) {
    std::uint64_t id = 0;
    std::memcpy(&id, &record, sizeof id);
    return id;
}

// Whether `byId` is the index of `records` as they are now: every record sits where the index
// places its id, and the index holds no other id (so no id repeats).
template <typename Record>
bool indexFits(const IdTable<Record>& table) {
    if (table.byId.size() != table.records.size()) return false;
    for (std::size_t position = 0; position < table.records.size(); ++position) {
        const auto found = table.byId.find(recordId(table.records[position]));
        if (found == table.byId.end() || found->second != position) return false;
    }
    return true;
}

// Makes `byId` the index of `records`. An index left from the same kind of an earlier capture
// is kept when it still fits, as it does while the game's objects stay where they were:
// checking it costs one look-up per record, building it one allocation per record.
template <typename Record>
void reindex(IdTable<Record>& table) {
    if (indexFits(table)) return;
    table.byId.clear();
    table.byId.max_load_factor(1.0f);
    table.byId.reserve(table.records.size());
    for (std::size_t position = 0; position < table.records.size(); ++position)
        table.byId.try_emplace(recordId(table.records[position]), position);
}

}  // namespace quarro
