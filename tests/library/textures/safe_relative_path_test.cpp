/*
 * Checks isSafeRelativePath against one table of game paths, reached two ways. One way goes
 * through the game's wide-text conversion; the other builds a plain filesystem path. Both must
 * give the same verdict for every case.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/paths.h"
#include "platform/wide_text.h"
#include "textures/safe_relative_path.h"

namespace halvorne {
namespace {

struct PathCase {
    const char* text;
    bool safe;
};

// Accepted: either separator, empty elements, a trailing separator, and names of dots other than
// "." and "..". Refused: empty text, "." or ".." elements, rooted, network or drive-prefixed
// paths, and any colon.
const PathCase kCases[] = {
    {"red.png", true},
    {"signals/red.png", true},
    {"signals\\red.png", true},
    {"signals\\", true},
    {"signals\\\\red.png", true},
    {".hidden\\red.png", true},
    {"...", true},
    {"red..png", true},
    {"", false},
    {".", false},
    {"..", false},
    {"signals\\..\\red.png", false},
    {"signals/../red.png", false},
    {"signals\\.\\red.png", false},
    {"signals\\..", false},
    {"\\red.png", false},
    {"/red.png", false},
    {"\\\\host\\share\\red.png", false},
    {"C:red.png", false},
    {"C:\\red.png", false},
    {"red.png:stream", false},
    {"signals\\a:b\\red.png", false},
};

TEST(IsSafeRelativePath, JudgesTheGamesRelativePaths) {
    for (const PathCase& c : kCases) {
        SCOPED_TRACE(c.text);
        // The text goes UTF-8 → wide → relative path, as a path read from the game does.
        EXPECT_EQ(isSafeRelativePath(platform::relativePathFromWide(platform::utf8ToWide(c.text))),
                  c.safe);
    }
}

// The same answers for paths that never went through the game's separator conversion, as
// the relative form of a resolved file is.
TEST(IsSafeRelativePath, SplitsAtBothSeparatorsInAnyPath) {
    for (const PathCase& c : kCases) {
        SCOPED_TRACE(c.text);
        // Builds the path straight from the narrow text, so both separators must be split without
        // any conversion.
        EXPECT_EQ(isSafeRelativePath(std::filesystem::path(c.text)), c.safe);
    }
}

}  // namespace
}  // namespace halvorne
