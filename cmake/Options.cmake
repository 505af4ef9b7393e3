# Every cache option of the build, declared once with its help text and checked here, so that
# the library, the simulator and the tests all read the same values.

option(HALVORNE_BUILD_APP "Build the QuarroOrvel application (needs Qt 6)" ON)
option(HALVORNE_BUILD_TESTS "Build the tests" ON)
option(HALVORNE_BUILD_BENCH "Build the benchmarks" ON)
option(HALVORNE_BUILD_FUZZ "Build the libFuzzer targets (clang only)" OFF)

# The one supported build of the game: its file size and SHA-256. The defaults match no file;
# a build for the real game sets both, and HALVORNE_SUPPORTED_BUILD overrides them at run time.
set(HALVORNE_SUPPORTED_SIZE "0" CACHE STRING "File size in bytes of the supported game executable")
set(HALVORNE_SUPPORTED_SHA256 "0000000000000000000000000000000000000000000000000000000000000000"
    CACHE STRING "SHA-256 (64 hexadecimal digits) of the supported game executable")
if(NOT HALVORNE_SUPPORTED_SIZE MATCHES "^[0-9]+$")
  message(FATAL_ERROR "HALVORNE_SUPPORTED_SIZE must be a decimal byte count")
endif()
if(NOT HALVORNE_SUPPORTED_SHA256 MATCHES "^[0-9A-Fa-f]+$")
  message(FATAL_ERROR "HALVORNE_SUPPORTED_SHA256 must be 64 hexadecimal digits")
endif()
string(LENGTH "${HALVORNE_SUPPORTED_SHA256}" sha_length)
if(NOT sha_length EQUAL 64)
  message(FATAL_ERROR "HALVORNE_SUPPORTED_SHA256 must be 64 hexadecimal digits")
endif()

# The store application id under which workshop items of the host game lie; one folder name.
set(HALVORNE_WORKSHOP_APP_ID "2231470" CACHE STRING
    "Default store application id of the host game in the workshop folder layout (decimal)")
if(NOT HALVORNE_WORKSHOP_APP_ID MATCHES "^[0-9]+$")
  message(FATAL_ERROR "HALVORNE_WORKSHOP_APP_ID must be decimal digits, got '${HALVORNE_WORKSHOP_APP_ID}'")
endif()

# The Windows suite: the mingw build tree it runs under Wine, the GoogleTest sources that the
# cross build compiles itself, and the JSON headers it includes.
set(HALVORNE_MINGW_BUILD_DIR ${CMAKE_SOURCE_DIR}/build/mingw CACHE PATH
    "Build tree of the mingw preset, which the windows suite builds and runs under Wine")
set(HALVORNE_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(HALVORNE_NLOHMANN_JSON_DIR /usr/include/nlohmann CACHE PATH
    "nlohmann-json's header folder, which the cross build uses header-only")
