/*
 * Tests how a texture entry becomes a file path. resolveTexturePath picks a base by the entry's
 * kind: 0 is resources under the game folder, 1 is the catalogue folder, and 2 is an item under
 * the workshop content for the app id. It joins the two relative parts and returns a canonical
 * path only for an existing regular file inside that base. The TextureTree fixture builds a fresh
 * tree for each test. TextureRecord checks that resolveTextureFile changes only a record's path
 * and file-exists flag, and nothing when resolution fails.
 */
#include "textures/texture_file_resolution.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/wide_text.h"
#include "textures/workshop_app_id.h"

namespace halvorne {
namespace {

namespace fs = std::filesystem;

// When this variable is all digits, it replaces the built-in workshop app id. SetUp and TearDown
// unset it so no test sees another's value.
constexpr const char* kAppIdVariable = "HALVORNE_WORKSHOP_APP_ID";

// A game installation in a temporary folder, laid out as the store client lays it out:
// <root>/common/Brannock is the game folder, <root>/workshop/content/<app id>/<item> the
// workshop items, <root>/catalogue the catalogue folder.
class TextureTree : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv(kAppIdVariable);
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The process id and test name make the folder unique per test and per run, so parallel
        // runs do not share files.
        root_ = fs::temp_directory_path() /
                ("halvorne-textures-" + std::to_string(getpid()) + "-" + name);
        // Clears anything left from an earlier run that did not reach TearDown.
        fs::remove_all(root_);
        fs::create_directories(root_);
        // Made canonical so that gameDir_, and every path built from root_, has the same form as
        // the canonical paths resolution returns.
        root_ = fs::canonical(root_);
        gameDir_ = root_ / "common" / "Brannock";
        fs::create_directories(gameDir_);
    }

    void TearDown() override {
        unsetenv(kAppIdVariable);
        fs::remove_all(root_);
    }

    // Creates a file and answers its canonical path, as resolution must give it.
    static std::string makeFile(const fs::path& path) {
        fs::create_directories(path.parent_path());
        // Content is irrelevant; the file only has to exist as a regular file.
        std::ofstream(path) << "image";
        return fs::canonical(path).string();
    }

    fs::path workshopItems(const std::string& appId) const {
        return root_ / "workshop" / "content" / appId;
    }

    // The folder defaults to empty, so a kind-1 entry has no catalogue folder unless the test
    // passes one.
    std::optional<std::string> resolve(std::uint32_t kind, const std::string& relPathA,
                                       const std::string& relPathB,
                                       const std::u16string& folder = {}) const {
        return resolveTexturePath(gameDir_, folder, TextureEntry{kind, 0, relPathA, relPathB});
    }

    fs::path root_;
    fs::path gameDir_;
};

std::u16string wide(const fs::path& path) { return platform::utf8ToWide(path.string()); }

TEST_F(TextureTree, EachSourceKindResolvesBelowItsBaseFolder) {
    const std::string resourceFile = makeFile(gameDir_ / "resources" / "signals" / "red.png");
    const std::string nestedFile = makeFile(gameDir_ / "resources" / "signals" / "main" / "g.png");
    const std::string catalogueFile = makeFile(root_ / "catalogue" / "signals" / "green.png");
    const std::string workshopFile =
        makeFile(workshopItems(workshopAppId()) / "12345" / "tex" / "yellow.png");
    // The catalogue folder is passed as wide text, as the game's image names it.
    const std::u16string catalogue = wide(root_ / "catalogue");

    struct Case {
        const char* name;
        std::uint32_t kind;
        std::string relPathA;
        std::string relPathB;
        std::string expected;
    };
    // A backslash inside either part splits it into elements, so "signals" + "main\\g.png" and
    // "signals\\main" + "g.png" name the same file.
    const Case cases[] = {
        {"resources", 0, "signals", "red.png", resourceFile},
        {"resources, backslash in the second part", 0, "signals", "main\\g.png", nestedFile},
        {"resources, backslash in the first part", 0, "signals\\main", "g.png", nestedFile},
        {"catalogue folder", 1, "signals", "green.png", catalogueFile},
        {"workshop item", 2, "12345", "tex\\yellow.png", workshopFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolve(c.kind, c.relPathA, c.relPathB, catalogue), c.expected);
    }
}

TEST_F(TextureTree, RefusesUnsafeRelativePathsEvenWhenTheFileLiesInside) {
    makeFile(gameDir_ / "resources" / "signals" / "red.png");
    // First proves the plain path resolves, so each refusal below comes from the path's shape and
    // not from a missing file.
    ASSERT_TRUE(resolve(0, "signals", "red.png"));

    struct Case {
        const char* name;
        std::string relPathA;
        std::string relPathB;
    };
    // Several cases would still land on red.png if taken literally: "x\\..\\signals" collapses to
    // "signals", and "." + "signals\\red.png" names the same file. They must be refused all the
    // same.
    const Case cases[] = {
        {"parent element in B", "signals", "..\\signals\\red.png"},
        {"dot element in B", "signals", ".\\red.png"},
        {"drive prefix in B", "signals", "C:red.png"},
        {"leading backslash in B", "signals", "\\red.png"},
        {"leading slash in B", "signals", "/red.png"},
        {"colon in B", "signals", "red.png:stream"},
        {"empty B", "signals", ""},
        {"invalid UTF-8 in B", "signals", "red\xFF.png"},
        {"parent element in A", "x\\..\\signals", "red.png"},
        {"dot element in A", ".", "signals\\red.png"},
        {"drive prefix in A", "C:signals", "red.png"},
        {"leading backslash in A", "\\signals", "red.png"},
        {"colon in A", "sig:nals", "red.png"},
        {"empty A", "", "signals\\red.png"},
        {"invalid UTF-8 in A", "signals\xC0\xAF", "red.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(resolve(0, c.relPathA, c.relPathB));
    }
}

TEST_F(TextureTree, StopsWithoutAnExistingRegularFileStrictlyInsideTheBase) {
    makeFile(gameDir_ / "resources" / "signals" / "red.png");
    fs::create_directories(gameDir_ / "resources" / "signals" / "folder");
    makeFile(root_ / "outside.png");
    fs::create_directories(gameDir_ / "resources" / "links");
    // This link sits inside the base but points at root_/outside.png, which is outside it.
    fs::create_symlink(root_ / "outside.png", gameDir_ / "resources" / "links" / "out.png");
    // "up" points at root_, so "up/outside.png" reaches a file above the base through a folder
    // link.
    fs::create_directory_symlink(root_, gameDir_ / "resources" / "up");

    struct Case {
        const char* name;
        std::uint32_t kind;
        std::string relPathA;
        std::string relPathB;
    };
    const Case cases[] = {
        {"symbolic link to a file outside", 0, "links", "out.png"},
        {"symbolic link to a folder above", 0, "up", "outside.png"},
        {"folder", 0, "signals", "folder"},
        {"folder named with a trailing separator", 0, "signals", "folder\\"},
        {"missing file", 0, "signals", "missing.png"},
        {"unknown source kind", 3, "signals", "red.png"},
        {"workshop item id with a letter", 2, "12a45", "red.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(resolve(c.kind, c.relPathA, c.relPathB));
    }
}

TEST_F(TextureTree, FollowsSymbolicLinksThatStayInsideTheBase) {
    const std::string target = makeFile(gameDir_ / "resources" / "signals" / "red.png");
    fs::create_directories(gameDir_ / "resources" / "links");
    fs::create_symlink(gameDir_ / "resources" / "signals" / "red.png",
                       gameDir_ / "resources" / "links" / "alias.png");
    // The result is the target's canonical path, not the link's own path.
    EXPECT_EQ(resolve(0, "links", "alias.png"), target);
}

TEST_F(TextureTree, CatalogueFolderMustBeAnAbsoluteLocalFolder) {
    makeFile(root_ / "catalogue" / "signals" / "green.png");
    // The real folder resolves, so each refusal below is about the folder's form alone.
    ASSERT_TRUE(resolve(1, "signals", "green.png", wide(root_ / "catalogue")));

    const std::u16string rootText = wide(root_);
    struct Case {
        const char* name;
        std::u16string folder;
    };
    const Case cases[] = {
        {"empty", u""},
        {"relative", u"catalogue"},
        {"two leading separators", u"/" + rootText + u"/catalogue"},
        {"unpaired surrogate", rootText + u"/catalogue" + char16_t(0xD800)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(resolve(1, "signals", "green.png", c.folder));
    }
}

TEST_F(TextureTree, WorkshopAppIdComesFromTheEnvironmentOnlyWhenAllDigits) {
    // Read while the variable is unset (see SetUp), so this is the built-in id.
    const std::string builtIn = workshopAppId();
    const std::string builtInFile = makeFile(workshopItems(builtIn) / "77" / "a.png");
    const std::string configuredFile = makeFile(workshopItems("4242") / "77" / "a.png");

    struct Case {
        const char* value;
        std::string expected;
    };
    // Only "4242" is all digits. Empty text, a letter, a sign or a leading space each fall back to
    // the built-in id.
    const Case cases[] = {
        {"4242", configuredFile}, {"", builtInFile},      {"42x", builtInFile},
        {"-4242", builtInFile},   {" 4242", builtInFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Overwrites the previous case's value; TearDown unsets it at the end.
        setenv(kAppIdVariable, c.value, 1);
        EXPECT_EQ(resolve(2, "77", "a.png"), c.expected);
    }
}

TEST_F(TextureTree, RefusesAPathThatIsNotValidUnicode) {
    // Byte 0xFF is never valid UTF-8, so the game folder's own name makes resolution fail even
    // though the file exists. TearDown still removes it with root_.
    gameDir_ = root_ / "common" / "Bran\xFFnock";
    makeFile(gameDir_ / "resources" / "signals" / "red.png");
    EXPECT_FALSE(resolve(0, "signals", "red.png"));
}

// The record and what resolution may change in it.
class TextureRecord : public TextureTree {
protected:
    SdkSignalTexture prepared() const {
        SdkSignalTexture record;
        // Zeroing the whole record, padding included, lets the whole-record memcmp comparisons
        // below be exact.
        std::memset(&record, 0, sizeof record);
        // Fields get non-zero values so that any overwrite by resolution shows up.
        record.signal = 0x0008000000030000;
        record.textureSet = 7;
        record.flags = SdkSignalTextureFlag_SetFound | SdkSignalTextureFlag_KindDefault;
        record.entryCount = 2;
        std::strcpy(record.relPathA, "signals");
        return record;
    }

    // A file whose canonical path has exactly `length` bytes; the game folder is made deep
    // enough for the two relative parts to reach it within their own limits.
    TextureEntry entryWithPathLength(std::size_t length) {
        // The 200-byte elements keep each name within common file-name limits. The deep game
        // folder makes the base long enough that the rest fits in the two parts.
        gameDir_ = root_ / std::string(200, 'p') / std::string(200, 'q') / "Brannock";
        const std::string relPathA(200, 'a');
        const std::size_t base = (gameDir_ / "resources").string().size();
        // The two separators are the one after "resources" and the one between A and B. With a
        // base of 500 and length 1023, B is 1023 − 500 − 200 − 2 = 321 bytes: 120 'b', a backslash
        // and 200 'c'.
        const std::size_t relPathBLength = length - base - relPathA.size() - 2;
        const std::size_t fileLength = 200;
        const std::string relPathB =
            std::string(relPathBLength - fileLength - 1, 'b') + "\\" + std::string(fileLength, 'c');
        const fs::path file = gameDir_ / "resources" / relPathA /
                              std::string(relPathBLength - fileLength - 1, 'b') /
                              std::string(fileLength, 'c');
        // Checks the arithmetic: base + 1 + 200 + 1 + 120 + 1 + 200 gives the requested length.
        EXPECT_EQ(makeFile(file).size(), length);
        return TextureEntry{0, 0, relPathA, relPathB};
    }
};

TEST_F(TextureRecord, ResolvedPathAndFlagAreTheOnlyChanges) {
    const std::string file = makeFile(gameDir_ / "resources" / "signals" / "red.png");
    const SdkSignalTexture before = prepared();
    SdkSignalTexture record = before;
    resolveTextureFile(gameDir_, TextureCatalogue{}, TextureEntry{0, 0, "signals", "red.png"},
                       record);

    SdkSignalTexture expected = before;
    expected.flags |= SdkSignalTextureFlag_FileExists;
    // No terminator is copied; the zeroed path of before already supplies it.
    std::memcpy(expected.texturePath, file.c_str(), file.size());
    EXPECT_STREQ(record.texturePath, file.c_str());
    // Comparing the whole record proves the path and the flag were the only changes.
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
}

TEST_F(TextureRecord, FailureLeavesTheRecordUntouched) {
    makeFile(gameDir_ / "resources" / "signals" / "red.png");
    const SdkSignalTexture before = prepared();
    SdkSignalTexture record = before;
    // blue.png does not exist, so resolution fails.
    resolveTextureFile(gameDir_, TextureCatalogue{}, TextureEntry{0, 0, "signals", "blue.png"},
                       record);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
}

TEST_F(TextureRecord, PathMustLeaveRoomForItsTerminator) {
    for (const std::size_t length : {std::size_t(1023), std::size_t(1024)}) {
        SCOPED_TRACE(length);
        const TextureEntry entry = entryWithPathLength(length);
        const SdkSignalTexture before = prepared();
        SdkSignalTexture record = before;
        resolveTextureFile(gameDir_, TextureCatalogue{}, entry, record);
        // A path of length bytes needs length + 1 bytes with its terminator, so it fits only while
        // it is shorter than the field. Otherwise the record must stay exactly as it was.
        if (length < sizeof record.texturePath) {
            EXPECT_EQ(std::strlen(record.texturePath), length);
            EXPECT_NE(record.flags & SdkSignalTextureFlag_FileExists, 0u);
        } else {
            EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
        }
    }
}

}  // namespace
}  // namespace halvorne
