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

    const Record *find(std::uint64_t id) const
    {
        const auto found = byId.find(id);
        return found == byId.end() ? nullptr : &records[found->second];
    }
};

template <typename Record>
std::uint64_t recordId(const Record &record)
{
    std::uint64_t id = 0;
    std::memcpy(&id, &record, sizeof id);
    return id;
}

template <typename Record>
IdTable<Record> indexRecords(std::vector<Record> &&records)
{
    IdTable<Record> table;
    table.records = std::move(records);
    table.byId.max_load_factor(1.0f);
    table.byId.reserve(table.records.size());
    for (std::size_t position = 0; position < table.records.size(); ++position)
        table.byId.try_emplace(recordId(table.records[position]), position);
    return table;
}

} // namespace quarro
