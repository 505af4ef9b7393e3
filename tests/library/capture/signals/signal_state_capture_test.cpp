/*
 * Tests the step that reads the game's signal-state table, a swiss table reached through an owner
 * pointer in the runtime state. Helpers write tables of numbered signals into the fake game and
 * predict the output by sorting the written states by the address of their slot. The cases cover
 * complete reads, which table capacities pass, tables broken in ways every retry still sees, and
 * rewrites caught by the step's re-reads, after which a later attempt reads the new state. Each
 * failing case expects an empty output.
 */
#include "capture/signals/signal_state_capture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gamemem/game_id.h"
#include "gamemem/layout/containers.h"
#include "gamemem/layout/root.h"
#include "gamemem/layout/signals.h"
#include "gamemem/signal_objects.h"
#include "watched_reads.h"

namespace halvorne {
namespace {

using gamemem::SignalStateSlot;
using namespace halvorne::testing;
namespace swiss = gamemem::layout::swiss_table;

std::uint64_t signalId(std::uint32_t n) { return gamemem::makeId(gamemem::IdTag::Signal, n); }

// The states in the order of the slots the builder put them in.
std::vector<SignalState> inSlotOrder(const std::vector<SignalStateSlot>& slots,
                                     const gamemem::BuiltSwissTable& table) {
    // Pairs each written state with the slot address the builder gave it, then sorts by address,
    // since the step reports states in slot order rather than in the order they were written.
    std::vector<std::pair<std::uint64_t, SignalState>> bySlot;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        bySlot.emplace_back(table.slotAddresses[i], SignalState{slots[i].signal, slots[i].state});
    }
    std::sort(bySlot.begin(), bySlot.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SignalState> states;
    for (const auto& entry : bySlot) {
        states.push_back(entry.second);
    }
    return states;
}

std::vector<SignalStateSlot> someStates(std::uint32_t count) {
    std::vector<SignalStateSlot> slots;
    for (std::uint32_t n = 0; n < count; ++n) {
        // Signals are numbered from 1 and states cycle through -1, 0, 1, 2, 3 (n % 5 - 1), so
        // several signals share a state.
        slots.push_back({signalId(n + 1), std::int32_t(n % 5) - 1});
    }
    return slots;
}

bool captureStates(FakeGame& game, std::vector<SignalState>& states) {
    return captureSignalStates(game.read, game.context, game.root, true, states);
}

// Reads the owner pointer stored in the runtime state and adds the table offset, giving the header
// address that cases overwrite.
std::uint64_t tableHeader(FakeGame& game) {
    return game.wordAt(game.objects.runtimeState +
                       gamemem::layout::runtime_state::signalStateOwner) +
           gamemem::layout::signal_state_owner::table;
}

TEST(SignalStates, EveryStateInSlotOrder) {
    FakeGame game;
    const std::vector<SignalStateSlot> slots = someStates(40);
    const auto table = gamemem::writeSignalStates(game.space, game.objects, slots);
    std::vector<SignalState> states;
    ASSERT_TRUE(captureStates(game, states));
    EXPECT_EQ(states, inSlotOrder(slots, table));
}

TEST(SignalStates, TableCapacities) {
    struct Case {
        const char* name;
        std::uint64_t built;    // capacity the table is built with
        std::uint64_t written;  // capacity then written into its header, unless 0
        std::uint32_t states;
        bool accepted;
    };
    // The capacities seen by the step are 0, 7 and 1048575, which pass, and 6 and 1048576, which
    // fail. Slots built for 7 or 1048575 stay in place, so only the header value differs.
    const Case cases[] = {
        {"empty table", 0, 0, 0, true},
        {"largest capacity", 1048575, 0, 3, true},
        {"capacity above the cap", 1048575, 1048576, 3, false},
        {"capacity 6", 7, 6, 3, false},
        {"capacity 7", 7, 0, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGame game;
        const std::vector<SignalStateSlot> slots = someStates(c.states);
        const auto table = gamemem::writeSignalStates(game.space, game.objects, slots, c.built);
        if (c.written != 0) {
            game.space.writeValue(tableHeader(game) + swiss::capacity, c.written);
        }
        // Starts with one entry so a rejected case shows the step clears its output rather than
        // leaving it.
        std::vector<SignalState> states{SignalState{1, 1}};
        EXPECT_EQ(captureStates(game, states), c.accepted);
        EXPECT_EQ(states, c.accepted ? inSlotOrder(slots, table) : std::vector<SignalState>{});
    }
}

TEST(SignalStates, BrokenTablesFailEveryAttempt) {
    struct Case {
        const char* name;
        std::vector<SignalStateSlot> slots;
        std::function<void(FakeGame&)> breakIt;
    };
    const auto none = [](FakeGame&) {};
    // Each breakage stays in memory, so every retry sees it: a repeated signal, a key tagged as a
    // track, a header size of 4 or 2 against 3 full slots, and owner or slot words the step must
    // not follow as pointers.
    const Case cases[] = {
        {"same signal twice", {{signalId(3), 1}, {signalId(4), 2}, {signalId(3), 1}}, none},
        {"track id as key",
         {{signalId(3), 1}, {gamemem::makeId(gamemem::IdTag::Track, 3), 2}},
         none},
        {"size above the full slots", someStates(3),
         [](FakeGame& g) { g.space.writeValue(tableHeader(g) + swiss::size, std::uint64_t(4)); }},
        {"size below the full slots", someStates(3),
         [](FakeGame& g) { g.space.writeValue(tableHeader(g) + swiss::size, std::uint64_t(2)); }},
        {"owner not a pointer", someStates(3),
         [](FakeGame& g) {
             g.space.writeValue(
                 g.objects.runtimeState + gamemem::layout::runtime_state::signalStateOwner,
                 std::uint64_t(0xFFF8));
         }},
        {"slots not a pointer", someStates(3),
         [](FakeGame& g) {
             g.space.writeValue(tableHeader(g) + swiss::slots, std::uint64_t(0x10004));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGame game;
        gamemem::writeSignalStates(game.space, game.objects, c.slots);
        c.breakIt(game);
        std::vector<SignalState> states;
        EXPECT_FALSE(captureStates(game, states));
        EXPECT_TRUE(states.empty());
    }
}

// The game has written a second table; the step is about to find the first.
struct TwoTables {
    std::vector<SignalStateSlot> before = someStates(5);
    std::vector<SignalStateSlot> after;
    gamemem::BuiltSwissTable oldTable;
    gamemem::BuiltSwissTable newTable;
    std::uint64_t ownerAddress = 0;
    std::uint64_t oldOwner = 0;
    std::uint64_t newOwner = 0;

    explicit TwoTables(FakeGame& game) {
        // The new table keeps signals 1 to 4, sets the third to state 77 and drops signal 5.
        after = before;
        after[2].state = 77;
        after.pop_back();
        ownerAddress = game.objects.runtimeState + gamemem::layout::runtime_state::signalStateOwner;
        oldTable = gamemem::writeSignalStates(game.space, game.objects, before);
        oldOwner = game.wordAt(ownerAddress);
        newTable = gamemem::writeSignalStates(game.space, game.objects, after);
        newOwner = game.wordAt(ownerAddress);
        // Restores the old owner so the step starts at the old table, while the new table already
        // sits in memory for a case to switch to.
        game.space.writeValue(ownerAddress, oldOwner);
    }
};

// Each of the step's re-reads catches the game rewriting what it covers: that attempt fails
// and the next one reads the new state.
TEST(SignalStates, ChangesBeforeTheReReadsAreReadAgain) {
    struct Case {
        const char* name;
        std::function<std::uint64_t(const TwoTables&)> watched;
        std::function<void(FakeGame&, const TwoTables&)> change;
        std::function<std::vector<SignalState>(const TwoTables&)> expected;
    };
    // Cases that repoint the owner or the header expect the whole new table: four states, 77 among
    // them.
    const auto newTableRead = [](const TwoTables& t) { return inSlotOrder(t.after, t.newTable); };
    const Case cases[] = {
        {"owner pointer", [](const TwoTables& t) { return t.ownerAddress; },
         [](FakeGame& g, const TwoTables& t) { g.space.writeValue(t.ownerAddress, t.newOwner); },
         newTableRead},
        {"table header",
         [](const TwoTables& t) { return t.oldOwner + gamemem::layout::signal_state_owner::table; },
         [](FakeGame& g, const TwoTables& t) {
             g.space.writeBytes(t.oldOwner + gamemem::layout::signal_state_owner::table,
                                t.newTable.header);
         },
         newTableRead},
        {"state slots", [](const TwoTables& t) { return t.oldTable.slots; },
         [](FakeGame& g, const TwoTables& t) {
             g.space.writeValue(
                 t.oldTable.slotAddresses[2] + gamemem::layout::signal_state_slot::state,
                 std::int32_t(77));
         },
         [](const TwoTables& t) {
             // A slot rewritten in place keeps the old table, so the expected result is the old
             // five states with the third now 77.
             std::vector<SignalStateSlot> changed = t.before;
             changed[2].state = 77;
             return inSlotOrder(changed, t.oldTable);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGame game;
        const TwoTables tables(game);
        // The change runs right after the first read of the watched address, before the step's
        // re-read of it, so that attempt must fail and the next one read the changed memory.
        game.watch.after(c.watched(tables), 1, [&] { c.change(game, tables); });
        std::vector<SignalState> states;
        ASSERT_TRUE(captureStates(game, states));
        EXPECT_EQ(states, c.expected(tables));
    }
}

}  // namespace
}  // namespace halvorne
