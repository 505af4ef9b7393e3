// Texture file resolution with the paths Windows gives: drive letters, backslashes, network
// shares and device paths.
#include "crafted_executables.h"
#include "platform/wide_text.h"
#include "textures/texture_file_resolution.h"
#include "textures/workshop_app_id.h"
#include "windows_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace halvorne::test {
namespace {

namespace fs = std::filesystem;

// A game installation laid out as the store client lays it out, on a drive of this machine.
class WindowsTextureTree : public ::testing::Test {
protected:
    void SetUp() override {
        // The scratch path is made canonical so the expected paths and the resolver's results are
        // compared in one form; the game folder is common\Brannock under it.
        root_ = fs::canonical(scratch_.path());
        gameDir_ = root_ / "common" / "Brannock";
    }

    fs::path makeFile(const fs::path& path) const {
        // Passes scratch_.write the path relative to root_, so makeFile works only for paths under
        // root_; every file holds the three bytes "img".
        const auto relative = fs::relative(path, root_).string();
        return scratch_.write(relative, Bytes{'i', 'm', 'g'});
    }

    std::optional<std::string> resolve(std::uint32_t kind, const std::string& relPathA,
                                       const std::string& relPathB,
                                       const std::u16string& folder = {}) const {
        // Builds the entry with 0 as its second field. The folder defaults to empty, and the
        // catalogue cases pass their own.
        return resolveTexturePath(gameDir_, folder, TextureEntry{kind, 0, relPathA, relPathB});
    }

    std::u16string rootText() const { return platform::utf8ToWide(root_.string()); }

    // Declared first, so this environment setting is in place before the other members are built
    // and is undone only after they are all destroyed.
    ScopedEnv builtInAppId_{"HALVORNE_WORKSHOP_APP_ID", nullptr};
    ScratchDir scratch_;
    fs::path root_;
    fs::path gameDir_;
};

TEST_F(WindowsTextureTree, EachSourceKindResolvesToADrivePathWithBackslashes) {
    // The three folders match the three kinds in the cases below: 0 for game resources, 1 for the
    // catalogue folder and 2 for a workshop item under the workshop app id.
    for (const fs::path& folder :
         {gameDir_ / "resources" / "signals" / "main", root_ / "catalogue" / "signals",
          root_ / "workshop" / "content" / workshopAppId() / "12345" / "tex"}) {
        fs::create_directories(folder);
    }
    const fs::path resourceFile = makeFile(gameDir_ / "resources" / "signals" / "main" / "g.png");
    const fs::path catalogueFile = makeFile(root_ / "catalogue" / "signals" / "green.png");
    const fs::path workshopFile =
        makeFile(root_ / "workshop" / "content" / workshopAppId() / "12345" / "tex" / "yellow.png");

    struct Case {
        const char* name;
        std::uint32_t kind;
        const char* relPathA;
        const char* relPathB;
        fs::path expected;
    };
    const Case cases[] = {
        {"resources, backslashes", 0, "signals\\main", "g.png", resourceFile},
        {"resources, forward slash", 0, "signals", "main/g.png", resourceFile},
        {"catalogue folder", 1, "signals", "green.png", catalogueFile},
        {"workshop item", 2, "12345", "tex\\yellow.png", workshopFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto resolved = resolve(c.kind, c.relPathA, c.relPathB, rootText() + u"\\catalogue");
        ASSERT_TRUE(resolved.has_value());
        // Both separators in the relative parts must give the same canonical file, and the result
        // must use backslashes only.
        EXPECT_EQ(*resolved, fs::canonical(c.expected).string());
        EXPECT_TRUE(isDrivePathWithBackslashes(*resolved)) << *resolved;
    }
}

TEST_F(WindowsTextureTree, RefusesRelativePartsThatNameADriveAShareOrAStream) {
    fs::create_directories(gameDir_ / "resources" / "signals");
    makeFile(gameDir_ / "resources" / "signals" / "red.png");
    // The plain case resolves first, so each refusal below comes from the shape of the relative
    // parts and not from a missing file.
    ASSERT_TRUE(resolve(0, "signals", "red.png"));
    // The first two characters of the root, such as "C:", which makes "C:red.png" a drive-relative
    // name.
    const std::string drive = root_.string().substr(0, 2);

    struct Case {
        const char* name;
        std::string relPathA;
        std::string relPathB;
    };
    const Case cases[] = {
        {"drive-relative second part", "signals", drive + "red.png"},
        {"absolute second part", "signals",
         (gameDir_ / "resources" / "signals" / "red.png").string()},
        {"leading backslash", "signals", "\\red.png"},
        {"share as first part", "\\\\server\\share", "red.png"},
        {"alternate data stream", "signals", "red.png:stream"},
        {"climbing out and back in", "signals", "..\\signals\\red.png"},
        {"drive as first part", drive, "signals\\red.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(resolve(0, c.relPathA, c.relPathB));
    }
}

TEST_F(WindowsTextureTree, TheCatalogueFolderMustBeOnALocalDrive) {
    fs::create_directories(root_ / "catalogue" / "signals");
    makeFile(root_ / "catalogue" / "signals" / "green.png");
    const std::u16string local = rootText() + u"\\catalogue";
    // The local folder is shown to resolve first, so each variant below is refused for its form
    // alone.
    ASSERT_TRUE(resolve(1, "signals", "green.png", local));

    struct Case {
        const char* name;
        std::u16string folder;
    };
    // For a local "C:\...\catalogue", substr(2) drops "C:" to leave a rooted path with no drive,
    // and substr(0, 2) + "catalogue" gives the drive-relative "C:catalogue".
    const Case cases[] = {
        {"network share", u"\\\\server\\share\\catalogue"},
        {"device path to the same folder", u"\\\\?\\" + local},
        {"local device namespace", u"\\\\.\\" + local},
        {"no drive", local.substr(2)},
        {"drive-relative", local.substr(0, 2) + u"catalogue"},
        {"relative", u"catalogue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(resolve(1, "signals", "green.png", c.folder));
    }
}

}  // namespace
}  // namespace halvorne::test
