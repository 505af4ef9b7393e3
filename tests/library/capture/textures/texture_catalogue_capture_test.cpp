/*
 * Tests the step that reads the game's texture catalogue: a chained hash of texture sets, each
 * with a list of file entries, plus a kind list of set ids and a folder string in the module
 * image. CatalogueDescription both writes such a catalogue into the fake game and derives the
 * exact TextureCatalogue the step must return. The cases place sizes just inside and just outside
 * each bound and break the structure in ways that fail every attempt. They also drop unreadable
 * folders without failing the step, catch rewrites with re-reads, and cover the lookup of a set by
 * id or by kind default.
 */
#include "capture/textures/texture_catalogue_capture.h"

#include <gtest/gtest.h>

#include "gamemem/game_string.h"
#include "gamemem/layout/root.h"
#include "gamemem/layout/signals.h"
#include "gamemem/signal_objects.h"
#include "watched_reads.h"

namespace halvorne {
namespace {

using gamemem::TextureFileEntry;
using gamemem::TextureSetNode;
using namespace halvorne::testing;
namespace hash = gamemem::layout::texture_catalogue;
namespace setNode = gamemem::layout::texture_set_node;
namespace entryLayout = gamemem::layout::texture_entry;

// A catalogue as the game describes it and what the step must make of it.
struct CatalogueDescription {
    std::vector<TextureSetNode> sets;
    std::vector<std::uint64_t> kindList;
    std::uint64_t bucketCount = 4;
    std::u16string folder;

    // Turns each node into a TextureSet keyed by its id, copying entries field by field, and
    // carries the kind list and folder over unchanged. A successful capture must equal this
    // exactly.
    TextureCatalogue expected() const {
        TextureCatalogue catalogue;
        for (const TextureSetNode& node : sets) {
            TextureSet set{node.id, node.name, {}};
            for (const TextureFileEntry& entry : node.entries) {
                set.entries.push_back(TextureEntry{entry.sourceKind, entry.entryValue,
                                                   entry.relPathA, entry.relPathB});
            }
            catalogue.sets.emplace(node.id, std::move(set));
        }
        catalogue.kindList = kindList;
        catalogue.folder = folder;
        return catalogue;
    }

    gamemem::BuiltTextureCatalogue writeTo(FakeGame& game) const {
        // An empty folder is not written at all, which leaves the folder location as the fake had
        // it.
        if (!folder.empty()) {
            gamemem::writeCatalogueFolder(game.space, game.objects.moduleBase, folder);
        }
        return gamemem::writeTextureCatalogue(game.space, game.objects, sets, kindList,
                                              bucketCount);
    }
};

std::vector<TextureFileEntry> someEntries(std::uint32_t seed, std::size_t count) {
    std::vector<TextureFileEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        // Source kinds cycle through 0, 1 and 2; kind-2 entries get a number string such as "1010"
        // as their first string, the rest get "signals". Even and odd entries alternate file names
        // of 11 and 30 bytes, so strings on both sides of fifteen bytes are read.
        const std::uint32_t kind = std::uint32_t((seed + i) % 3);
        entries.push_back(
            {kind, kind == 2 ? std::to_string(1000 + seed) : "signals",
             "state-" + std::to_string(i) + (i % 2 == 0 ? ".png" : "-with-a-longer-name.png"),
             seed * 100 + i});
    }
    return entries;
}

CatalogueDescription someCatalogue() {
    CatalogueDescription description;
    // Sets 10 to 16 get id % 4 entries each, so 12 and 16 have none and 11 and 15 have three. With
    // the large-id set below, that makes 8 sets.
    for (std::uint64_t id = 10; id < 17; ++id) {
        description.sets.push_back(
            {id, "set " + std::to_string(id), someEntries(std::uint32_t(id), id % 4)});
    }
    description.sets.push_back(
        {0x123456789, "a set named with more than fifteen bytes", someEntries(3, 2)});
    // The list repeats 10 and holds 99 and 0, which are not set ids; the step must still copy it
    // as it stands.
    description.kindList = {12, 10, 16, 99, 10, 0, 14};
    description.folder = u"/games/Brannock/textures/catalogue";
    return description;
}

bool captureCatalogue(FakeGame& game, TextureCatalogue& catalogue) {
    return captureTextureCatalogue(game.read, game.context, game.root, true, catalogue);
}

TEST(TextureCatalogues, SetsKindListAndFolder) {
    FakeGame game;
    const CatalogueDescription description = someCatalogue();
    description.writeTo(game);
    TextureCatalogue catalogue;
    ASSERT_TRUE(captureCatalogue(game, catalogue));
    EXPECT_EQ(catalogue, description.expected());
}

TEST(TextureCatalogues, LimitsThatStillHold) {
    struct Case {
        const char* name;
        std::function<void(CatalogueDescription&)> shape;
    };
    // Each case sits at an allowed extreme: names of 127 bytes, relPathA of 255 and relPathB of
    // 511 bytes, 256 kind ids, 1 or 65536 buckets, and 16 sets of 4096 entries, 65536 in all.
    const Case cases[] = {
        {"no sets and no kinds",
         [](CatalogueDescription& d) {
             d.sets.clear();
             d.kindList.clear();
         }},
        {"set without entries", [](CatalogueDescription& d) { d.sets[0].entries.clear(); }},
        {"name of 127 bytes", [](CatalogueDescription& d) { d.sets[1].name.assign(127, 'n'); }},
        {"relPathA of 255 bytes",
         [](CatalogueDescription& d) { d.sets[5].entries[0].relPathA.assign(255, 'a'); }},
        {"relPathB of 511 bytes",
         [](CatalogueDescription& d) { d.sets[5].entries[0].relPathB.assign(511, 'b'); }},
        {"kind list of 256 ids", [](CatalogueDescription& d) { d.kindList.assign(256, 12); }},
        {"one bucket", [](CatalogueDescription& d) { d.bucketCount = 1; }},
        {"65536 buckets", [](CatalogueDescription& d) { d.bucketCount = 65536; }},
        {"65536 entries in all",
         [](CatalogueDescription& d) {
             d.sets.clear();
             for (std::uint64_t id = 1; id <= 16; ++id) {
                 d.sets.push_back(
                     {id, "full",
                      std::vector<TextureFileEntry>(4096, TextureFileEntry{0, "a", "b.png", id})});
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGame game;
        CatalogueDescription description = someCatalogue();
        c.shape(description);
        description.writeTo(game);
        TextureCatalogue catalogue;
        ASSERT_TRUE(captureCatalogue(game, catalogue));
        EXPECT_EQ(catalogue, description.expected());
    }
}

TEST(TextureCatalogues, BrokenCataloguesFailEveryAttempt) {
    struct Case {
        const char* name;
        std::function<void(CatalogueDescription&)> shape;
        std::function<void(FakeGame&, const gamemem::BuiltTextureCatalogue&)> breakIt;
    };
    const auto unchanged = [](CatalogueDescription&) {};
    const auto untouched = [](FakeGame&, const gamemem::BuiltTextureCatalogue&) {};
    const auto headerAddress = [](const FakeGame& g) {
        return g.objects.networkTables + gamemem::layout::network_tables::textureCatalogue;
    };
    // Each case steps one past a bound or breaks the structure in memory, where it stays, so every
    // retry fails too and the whole catalogue must come back empty.
    const Case cases[] = {
        {"name of 128 bytes", [](CatalogueDescription& d) { d.sets[1].name.assign(128, 'n'); },
         untouched},
        {"relPathA of 256 bytes",
         [](CatalogueDescription& d) { d.sets[5].entries[0].relPathA.assign(256, 'a'); },
         untouched},
        {"relPathB of 512 bytes",
         [](CatalogueDescription& d) { d.sets[5].entries[0].relPathB.assign(512, 'b'); },
         untouched},
        {"source kind 3", [](CatalogueDescription& d) { d.sets[3].entries[0].sourceKind = 3; },
         untouched},
        {"kind list of 257 ids", [](CatalogueDescription& d) { d.kindList.assign(257, 12); },
         untouched},
        {"set of 4097 entries",
         [](CatalogueDescription& d) {
             // 4097 entries are one over the per-set bound of 4096.
             d.sets[0].entries.assign(4097, TextureFileEntry{0, "a", "b.png", 1});
         },
         untouched},
        {"65537 entries in all",
         [](CatalogueDescription& d) {
             d.sets.clear();
             for (std::uint64_t id = 1; id <= 16; ++id) {
                 d.sets.push_back(
                     {id, "full",
                      std::vector<TextureFileEntry>(4096, TextureFileEntry{0, "a", "b.png", id})});
             }
             // The 16 full sets already hold 16 × 4096 = 65536 entries, so this one entry makes
             // 65537.
             d.sets.push_back({17, "one more", {TextureFileEntry{0, "a", "b.png", 17}}});
         },
         untouched},
        {"same set id twice",
         [](CatalogueDescription& d) {
             // A second node carries set 10's id, which the step refuses.
             d.sets.push_back({d.sets[0].id, "again", {}});
         },
         untouched},
        {"65537 buckets", [](CatalogueDescription& d) { d.bucketCount = 65537; }, untouched},
        {"node in another bucket", unchanged,
         [](FakeGame& g, const auto& built) {
             // Node 0 stays where it is in its chain but now carries id 11 + 4 * 5 = 31, which by
             // the case name belongs to another bucket.
             g.space.writeValue(built.hash.nodeAddresses[0] + setNode::id,
                                std::uint64_t(11 + 4 * 5));
         }},
        {"chain back to an earlier node", unchanged,
         [](FakeGame& g, const auto& built) {
             // Sets 10 and 14 share bucket 2; 14 links back to 10.
             g.space.writeValue(built.hash.nodeAddresses[4] + setNode::next,
                                built.hash.nodeAddresses[0]);
         }},
        {"chain ending at the end marker", unchanged,
         [](FakeGame& g, const auto& built) {
             // Node 4's chain now ends at the end marker, a form the step rejects.
             g.space.writeValue(built.hash.nodeAddresses[4] + setNode::next, built.hash.endMarker);
         }},
        {"bucket head at the end marker", unchanged,
         [](FakeGame& g, const auto& built) {
             // The head 8 bytes into the bucket array, the second bucket's, now points at the end
             // marker, which the step also rejects.
             g.space.writeValue(built.hash.buckets + 8, built.hash.endMarker);
         }},
        {"element count above the sets", unchanged,
         [&](FakeGame& g, const auto&) {
             // someCatalogue writes 8 sets, so a count of 9 here or 7 below disagrees with the
             // nodes the step reaches.
             g.space.writeValue(headerAddress(g) + hash::elementCount, std::uint64_t(9));
         }},
        {"element count below the sets", unchanged,
         [&](FakeGame& g, const auto&) {
             g.space.writeValue(headerAddress(g) + hash::elementCount, std::uint64_t(7));
         }},
        {"bucket array not a pointer", unchanged,
         [&](FakeGame& g, const auto& built) {
             // The bucket array address is moved 2 bytes off, which the step must refuse to
             // follow.
             g.space.writeValue(headerAddress(g) + hash::buckets, built.hash.buckets + 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGame game;
        CatalogueDescription description = someCatalogue();
        c.shape(description);
        const auto built = description.writeTo(game);
        c.breakIt(game, built);
        TextureCatalogue catalogue;
        // Pre-filled so the comparison with an empty catalogue shows the step clears the folder
        // too on failure.
        catalogue.folder = u"left over";
        EXPECT_FALSE(captureCatalogue(game, catalogue));
        EXPECT_EQ(catalogue, TextureCatalogue{});
    }
}

TEST(TextureCatalogues, UnreadableFolderLeavesItEmpty) {
    struct Case {
        const char* name;
        std::function<void(FakeGame&)> writeFolder;
        std::u16string expected;
    };
    // 1023 UTF-16 units is the longest folder kept; 1024 drops it.
    const std::u16string longest(1023, u'f');
    const std::uint64_t folderOffset = gamemem::layout::module_image::catalogueFolder;
    const auto writeObject = [folderOffset](FakeGame& g, const gamemem::StringObject& object) {
        g.space.writeBytes(g.objects.moduleBase + folderOffset, object);
    };
    const Case cases[] = {
        {"short form", [&](FakeGame& g) { writeObject(g, gamemem::wideString(g.space, u"C:\\t")); },
         u"C:\\t"},
        {"1023 units", [&](FakeGame& g) { writeObject(g, gamemem::wideString(g.space, longest)); },
         longest},
        {"1024 units",
         [&](FakeGame& g) { writeObject(g, gamemem::wideString(g.space, longest + u"f")); }, u""},
        {"never written", [](FakeGame&) {}, u""},
        {"capacity 6",
         [&](FakeGame& g) { writeObject(g, gamemem::wideString(g.space, u"abc", 6)); }, u""},
        {"zero unit inside",
         [&](FakeGame& g) {
             // A zero unit inside the stated length of 5 also drops the folder.
             writeObject(g, gamemem::wideString(g.space, std::u16string(u"ab\0cd", 5)));
         },
         u""},
        {"changed before the re-read",
         [&](FakeGame& g) {
             writeObject(g, gamemem::wideString(g.space, u"/first/folder/name"));
             const gamemem::StringObject second = gamemem::wideString(g.space, u"/second");
             // After the first read of the folder object it is swapped for another string, so the
             // re-read disagrees. The folder is then left empty rather than read again, unlike the
             // nodes below.
             g.watch.after(g.objects.moduleBase + folderOffset, 1,
                           [&g, second, writeObject] { writeObject(g, second); });
         },
         u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGame game;
        CatalogueDescription description = someCatalogue();
        // The description writes no folder, so each case writes its own or none.
        description.folder.clear();
        description.writeTo(game);
        c.writeFolder(game);
        TextureCatalogue catalogue;
        // Every folder case still succeeds with all sets intact: a bad folder only empties the
        // folder field.
        ASSERT_TRUE(captureCatalogue(game, catalogue));
        EXPECT_EQ(catalogue.folder, c.expected);
        EXPECT_EQ(catalogue.sets, description.expected().sets);
    }
}

TEST(TextureCatalogues, NodeAndEntriesChangedBeforeTheReReadAreReadAgain) {
    struct Case {
        const char* name;
        std::function<std::uint64_t(FakeGame&, const gamemem::BuiltTextureCatalogue&)> watched;
        std::function<void(FakeGame&, std::uint64_t)> change;
        std::function<void(CatalogueDescription&)> changed;
    };
    const Case cases[] = {
        {"set name", [](FakeGame&, const auto& built) { return built.hash.nodeAddresses[1]; },
         [](FakeGame& g, std::uint64_t node) {
             g.space.writeBytes(node + setNode::name, gamemem::narrowString(g.space, "renamed"));
         },
         [](CatalogueDescription& d) { d.sets[1].name = "renamed"; }},
        {"entry path",
         [](FakeGame& g, const auto& built) {
             // Reads node 3's entriesBegin to get the address of its first entry, whose relPathB
             // the change rewrites.
             return g.wordAt(built.hash.nodeAddresses[3] + setNode::entriesBegin);
         },
         [](FakeGame& g, std::uint64_t entries) {
             g.space.writeBytes(entries + entryLayout::relPathB,
                                gamemem::narrowString(g.space, "moved.png"));
         },
         [](CatalogueDescription& d) { d.sets[3].entries[0].relPathB = "moved.png"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGame game;
        CatalogueDescription description = someCatalogue();
        const auto built = description.writeTo(game);
        const std::uint64_t watched = c.watched(game, built);
        // The change fires after the first read of the node or entry array. The re-read notices
        // it, and the next attempt returns the renamed set or moved path.
        game.watch.after(watched, 1, [&] { c.change(game, watched); });
        c.changed(description);
        TextureCatalogue catalogue;
        ASSERT_TRUE(captureCatalogue(game, catalogue));
        EXPECT_EQ(catalogue, description.expected());
    }
}

TEST(FindTextureSet, ByIdElseByKindDefault) {
    TextureCatalogue catalogue;
    for (const std::uint64_t id : {5, 6, 7}) {
        catalogue.sets.emplace(id, TextureSet{id, "set " + std::to_string(id), {}});
    }
    // A kind's default is kindList[kind] when 0 <= kind < 4 and that id is a set; 99 names no set.
    catalogue.kindList = {6, 99, 7, 5};
    struct Case {
        const char* name;
        std::int32_t kind;
        std::uint64_t id;
        std::optional<std::uint64_t> found;
    };
    const Case cases[] = {
        {"own id, whatever the kind", 2, 5, 5},
        {"own id with a kind outside the list", 40, 6, 6},
        {"absent id, kind 3's default", 3, 1234, 5},
        {"absent id, kind 0's default", 0, 1234, 6},
        {"kind default that is no set", 1, 1234, std::nullopt},
        {"kind past the list", 4, 1234, std::nullopt},
        {"negative kind", -1, 1234, std::nullopt},
    };
    // Worked case: kind 3 with unknown id 1234 takes kindList[3] = 5, and kind 1 takes 99, which
    // is no set, so null. A set's own id wins over any kind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextureSet* set = findTextureSet(catalogue, c.kind, c.id);
        ASSERT_EQ(set != nullptr, c.found.has_value());
        if (set != nullptr) {
            EXPECT_EQ(set->id, *c.found);
            // The result must point at the set inside catalogue.sets itself.
            EXPECT_EQ(set, &catalogue.sets.at(*c.found));
        }
    }
}

TEST(FindTextureSet, NothingWithoutSetsOrAShortKindList) {
    TextureCatalogue catalogue;
    catalogue.kindList = {1, 2, 3, 4};
    // Without sets even a kind inside the list finds nothing.
    EXPECT_EQ(findTextureSet(catalogue, 3, 4), nullptr);
    catalogue.sets.emplace(4, TextureSet{4, "four", {}});
    catalogue.kindList = {4, 4, 4};
    // With three kind ids, kind 3 is past the list, while kind 2 still reaches set 4.
    EXPECT_EQ(findTextureSet(catalogue, 3, 1), nullptr);
    EXPECT_EQ(findTextureSet(catalogue, 2, 1), &catalogue.sets.at(4));
}

}  // namespace
}  // namespace halvorne
