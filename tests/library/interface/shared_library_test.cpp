/*
 * Loads the built SDK library with the platform's own loader, as the application does. It checks
 * that every name in the export-name file resolves, that the version entry called through a
 * resolved pointer reports the header's ABI and version, and that an internal symbol stays
 * unexported. SetUp loads the library and TearDown unloads it around each test.
 */
#include "HalvorneSDK.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <fstream>
#include <string>
#include <vector>

namespace {

// The platform's loader, as the application uses it.
#ifdef _WIN32
void* loadLibrary(const char* file) { return LoadLibraryA(file); }
void* entryPoint(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
void unloadLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
std::string loaderError() { return "error " + std::to_string(GetLastError()); }
#else
// RTLD_NOW binds every symbol at load, so an unresolved dependency fails in SetUp rather than at
// the first call; RTLD_LOCAL keeps the library's symbols out of the global scope.
void* loadLibrary(const char* file) { return dlopen(file, RTLD_NOW | RTLD_LOCAL); }
void* entryPoint(void* library, const char* name) { return dlsym(library, name); }
void unloadLibrary(void* library) { dlclose(library); }
std::string loaderError() { return dlerror(); }
#endif

// Blank lines are skipped. A file that cannot be opened gives an empty list, which the first test
// rejects.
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
        handle_ = loadLibrary(HALVORNE_SDK_FILE);
        // A fatal failure here skips the test body, so no test uses a null handle.
        ASSERT_NE(handle_, nullptr) << loaderError();
    }
    void TearDown() override {
        if (handle_ != nullptr) {
            unloadLibrary(handle_);
        }
    }
    void* handle_ = nullptr;
};

TEST_F(SharedLibrary, EveryBuiltEntryPointResolvesByName) {
    const std::vector<std::string> names = expectedExports();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_NE(entryPoint(handle_, name.c_str()), nullptr);
    }
}

TEST_F(SharedLibrary, TheVersionCheckPassesThroughTheResolvedEntryPoint) {
    // The pointer is cast to the header's declared type for this entry, so the call goes through
    // the same signature the application uses.
    auto getVersion = reinterpret_cast<decltype(&QuarroInternal_GetVersion)>(
        entryPoint(handle_, "QuarroInternal_GetVersion"));
    ASSERT_NE(getVersion, nullptr);
    SdkVersion version{sizeof(SdkVersion), 0, 0, 0, 0};
    ASSERT_EQ(getVersion(&version), SdkStatus_Ok);
    EXPECT_EQ(version.abi, HALVORNE_SDK_ABI);
    EXPECT_EQ(version.major, HALVORNE_SDK_VERSION_MAJOR);
    EXPECT_EQ(version.minor, HALVORNE_SDK_VERSION_MINOR);
}

TEST_F(SharedLibrary, InternalFunctionsStayHidden) {
    // The core's status table, reachable only through QuarroInternal_StatusString.
    EXPECT_EQ(entryPoint(handle_, "_ZN8halvorne10statusTextEj"), nullptr);
}

}  // namespace
