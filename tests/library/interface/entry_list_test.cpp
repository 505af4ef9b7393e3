// The one list of entry points against the public header's declarations and the export-name
// file the build derives from it.
#include "HalvorneSDK.h"
#include "sdk_entry_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Each listed entry has exactly the type the header declares for its name; an entry whose
// result or parameters drift from the declaration fails to compile.
#define CHECK_DECLARED_TYPE(name, result, parameters, arguments)                          \
    static_assert(std::is_same_v<decltype(&QuarroInternal_##name), result(*) parameters>, \
                  "QuarroInternal_" #name " is listed with another type than declared");
HALVORNE_SDK_ENTRIES(CHECK_DECLARED_TYPE)
#undef CHECK_DECLARED_TYPE

std::vector<std::string> listedNames(bool appOnly) {
    std::vector<std::string> names;
#define LISTED_NAME(name, result, parameters, arguments) names.push_back("QuarroInternal_" #name);
    if (appOnly) {
        HALVORNE_SDK_APP_ENTRIES(LISTED_NAME)
    } else {
        HALVORNE_SDK_ENTRIES(LISTED_NAME)
    }
#undef LISTED_NAME
    return names;
}

TEST(EntryList, NamesTheTwentySixExportsOnceEach) {
    const std::vector<std::string> names = listedNames(false);
    EXPECT_EQ(names.size(), 26u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

TEST(EntryList, TheApplicationBindsTwentyOneOfThemFirst) {
    const std::vector<std::string> all = listedNames(false);
    const std::vector<std::string> app = listedNames(true);
    ASSERT_EQ(app.size(), 21u);
    EXPECT_TRUE(std::equal(app.begin(), app.end(), all.begin()));
    EXPECT_EQ(app.front(), "QuarroInternal_GetVersion");
    EXPECT_EQ(app.back(), "QuarroInternal_StatusString");
}

// The export-name file that the export-table checks use is read from the list at configure
// time; it must hold the listed names and nothing else.
TEST(EntryList, TheExportNameFileHoldsExactlyTheListedNames) {
    std::ifstream file(HALVORNE_SDK_EXPORTS_FILE);
    ASSERT_TRUE(file) << HALVORNE_SDK_EXPORTS_FILE;
    std::vector<std::string> written;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty()) written.push_back(line);
    }
    std::vector<std::string> listed = listedNames(false);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(written, listed);
}

}  // namespace
