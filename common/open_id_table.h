#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

// A table from 64-bit game ids to values, open-addressed with linear probing over a
// power-of-two number of places kept at most half full, so that a probe ends soon on an empty
// place. The first value given for an id is the one kept. Tables of a hundred thousand tracks
// are filled once per capture or network and then looked up hundreds of thousands of times,
// which a node-based map does several times slower.
//
// Home picks an id's first place among 2^bits: its static home(id, bits) is below 2^bits.
template <typename Value, typename Home>
class OpenIdTable {
public:
    OpenIdTable() = default;
    OpenIdTable(std::initializer_list<std::pair<std::uint64_t, Value>> entries) {
        reserve(entries.size());
        for (const auto& [id, value] : entries) try_emplace(id, value);
    }

    void clear() {
        places.assign(places.size(), Place{});
        count = 0;
    }

    // Room for wanted ids without growing.
    void reserve(std::size_t wanted) {
        unsigned wantedBits = smallestBits;
        while ((std::size_t{1} << wantedBits) < 2 * wanted) ++wantedBits;
        if (wantedBits <= bits && !places.empty()) return;
        std::vector<Place> old = std::move(places);
        bits = wantedBits;
        places.assign(std::size_t{1} << bits, Place{});
        count = 0;
        for (const Place& place : old) {
            if (place.used) try_emplace(place.id, place.value);
        }
    }

    // Adds the entry unless the id is already there; answers whether it was added.
    bool try_emplace(std::uint64_t id, const Value& value) {
        if (2 * (count + 1) > places.size()) reserve(count + 1);
        Place& place = places[placeOf(id)];
        if (place.used) return false;
        place = Place{id, value, true};
        ++count;
        return true;
    }

    // The value of the id, or nullptr when it has none.
    const Value* find(std::uint64_t id) const {
        if (count == 0) return nullptr;
        const Place& place = places[placeOf(id)];
        return place.used ? &place.value : nullptr;
    }
    const Value& at(std::uint64_t id) const {
        const Value* value = find(id);
        if (value == nullptr) throw std::out_of_range("id not in the table");
        return *value;
    }
    bool contains(std::uint64_t id) const { return find(id) != nullptr; }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    float max_load_factor() const { return 0.5f; }

private:
    struct Place {
        std::uint64_t id = 0;
        Value value{};
        bool used = false;
    };
    static constexpr unsigned smallestBits = 4;

    // The id's own place, or the empty place where it would go.
    std::size_t placeOf(std::uint64_t id) const {
        const std::size_t mask = places.size() - 1;
        std::size_t place = static_cast<std::size_t>(Home::home(id, bits)) & mask;
        while (places[place].used && places[place].id != id) place = (place + 1) & mask;
        return place;
    }

    std::vector<Place> places;
    unsigned bits = 0;
    std::size_t count = 0;
};

namespace openid {

// 2^64 divided by the golden ratio: multiplying by it carries every bit of an id into the
// product's top bits.
inline constexpr std::uint64_t goldenFactor = 0x9E3779B97F4A7C15ull;

// Every bit of the id picks its place, so ids that differ anywhere spread over the table.
struct MixedHome {
    static std::uint64_t home(std::uint64_t id, unsigned bits) {
        return (id * goldenFactor) >> (64 - bits);
    }
};

// A game id keeps its slot number in bits 16 to 47. That number picks the low bits of the
// place as it is, so that ids named in slot order, as the lists of a data map mostly name
// them, are looked up in neighbouring places rather than all over the table; the kind and
// the low bits of the id, mixed, pick the higher bits.
struct SlotOrderHome {
    static constexpr unsigned slotShift = 16;
    static std::uint64_t home(std::uint64_t id, unsigned) {
        const std::uint64_t rest = ((id & 0xffffu) ^ (id >> 48)) * goldenFactor;
        return (id >> slotShift) + ((rest >> 32) << slotShift);
    }
};

}  // namespace openid
