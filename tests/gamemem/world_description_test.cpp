/*
 * Tests describeWorld's text by searching for expected fragments rather than comparing the whole
 * output, so field order and spacing may change. It covers ids written as hexadecimal text, string
 * escaping, a station name taken from the station-name table, context fields, and texture file
 * paths built below the root.
 */
#include "gamemem/world_description.h"

#include <gtest/gtest.h>

namespace gamemem {
namespace {

TEST(WorldDescription, WritesIdsAsHexTextAndEscapesStrings) {
    World world;
    // The third makeId argument, 0xAB, must show as the last two digits of the 16-digit id text.
    world.tracks.push_back({.id = makeId(IdTag::Track, 3, 0xAB), .platformName = "Quai \"A\"\\\n"});
    world.stations.push_back(
        {.id = makeId(IdTag::Station, 1), .name = "", .nameMode = kStationNameTable});
    world.stationNames.push_back({makeId(IdTag::Station, 1), "Varn"});
    const std::string text =
        describeWorld(world, {.processId = 42, .root = "/games/root", .workshopAppId = "2231470"});
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"track id", "\"id\":\"00010000000300AB\""},
        {"escaped platform name", "\"platformName\":\"Quai \\\"A\\\"\\\\\\u000a\""},
        {"station named through the name table", "\"name\":\"Varn\""},
        {"process id", "\"processId\":42"},
        {"catalogue folder", "\"catalogueFolder\":\"/games/root/common/Brannock/catalogue\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    }
    // moduleBase is left unset in the context, so its key must not appear in the output.
    EXPECT_EQ(text.find("moduleBase"), std::string::npos) << "unset context stays out";
}

TEST(WorldDescription, TextureEntriesNameTheirFileBelowTheRoot) {
    World world;
    world.textureSets.push_back({.id = 1,
                                 .name = "S",
                                 .entries = {{kTextureFromResources, "a", "b.png", 0},
                                             {kTextureFromCatalogueFolder, "p", "c.png", 0},
                                             {kTextureFromWorkshop, "123", "t/d.png", 0}}});
    // Each texture source kind maps to its own directory below the root, and the workshop path
    // includes workshopAppId.
    const std::string text = describeWorld(world, {.root = "/r", .workshopAppId = "77"});
    for (const char* file : {"\"file\":\"/r/common/Brannock/resources/a/b.png\"",
                             "\"file\":\"/r/common/Brannock/catalogue/p/c.png\"",
                             "\"file\":\"/r/workshop/content/77/123/t/d.png\""}) {
        SCOPED_TRACE(file);
        EXPECT_NE(text.find(file), std::string::npos);
    }
}

}  // namespace
}  // namespace gamemem
