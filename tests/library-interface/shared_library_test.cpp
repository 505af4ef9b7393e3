/*
 * Loads the built shared library with dlopen and checks what it exports: each name in the
 * generated exports list resolves, the version entry point works when called through a resolved
 * pointer, and an internal symbol stays unexported. Each test gets a fresh handle from SetUp and
 * releases it in TearDown.
 */
#include "HalvorneSDK.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Reads one export name per line and skips blank lines; a missing list yields an empty vector,
// which the test below rejects instead of passing with nothing checked.
std::vector<std::string> expectedExports() {
    std::ifstream list(HALVORNE_SDK_EXPORTS_FILE);
    std::vector<std::string> names;
    for (std::string name; std::getline(list, name);) {
        if (!name.empty()) {
            names.push_back(name);
        }
    }
    return names;
}

// The shipped library, loaded as the application loads it: every entry point resolves by
// name and the version check passes through the resolved pointer.
class SharedLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW resolves every undefined symbol at load, so a link gap fails here with
        // dlerror's text.
        handle_ = dlopen(HALVORNE_SDK_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
    }
    void TearDown() override {
        if (handle_ != nullptr) {
            dlclose(handle_);
        }
    }
    void* handle_ = nullptr;
};

TEST_F(SharedLibrary, EveryBuiltEntryPointResolvesByName) {
    const std::vector<std::string> names = expectedExports();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_NE(dlsym(handle_, name.c_str()), nullptr);
    }
}

TEST_F(SharedLibrary, TheVersionCheckPassesThroughTheResolvedEntryPoint) {
    auto getVersion = reinterpret_cast<decltype(&QuarroInternal_GetVersion)>(dlsym(handle_, "QuarroInternal_GetVersion"));
    ASSERT_NE(getVersion, nullptr);
    // Only the first field is set, to the struct's size; the rest start at zero so the version
    // checks pass only if the call fills them.
    SdkVersion version{sizeof(SdkVersion), 0, 0, 0, 0};
    ASSERT_EQ(getVersion(&version), SdkStatus_Ok);
    EXPECT_EQ(version.abi, HALVORNE_SDK_ABI);
    EXPECT_EQ(version.major, HALVORNE_SDK_VERSION_MAJOR);
    EXPECT_EQ(version.minor, HALVORNE_SDK_VERSION_MINOR);
}

TEST_F(SharedLibrary, InternalFunctionsStayHidden) {
    // The core's status table, reachable only through QuarroInternal_StatusString.
    EXPECT_EQ(dlsym(handle_, "_ZN8halvorne10statusTextEj"), nullptr);
}

}  // namespace
