#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "gamemem/world_description.h"
#include "gamemem/game_id.h"
#include "gamemem/world_ids.h"
#include "sim_process.h"

namespace brannock::testing {
namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Test programs run side by side, so every description gets a file of its own.
std::string uniqueDescribePath() {
    static int count = 0;
    const std::string name =
        "sim_describe_" + std::to_string(getpid()) + "_" + std::to_string(++count) + ".json";
    return (std::filesystem::path(::testing::TempDir()) / name).string();
}

std::uint64_t numberAfter(const std::string& json, const std::string& key) {
    std::smatch match;
    const std::regex pattern("\"" + key + "\":([0-9]+)");
    EXPECT_TRUE(std::regex_search(json, match, pattern)) << key;
    return match.empty() ? 0 : std::stoull(match[1].str());
}

std::string textAfter(const std::string& json, const std::string& key) {
    std::smatch match;
    EXPECT_TRUE(std::regex_search(json, match, std::regex("\"" + key + "\":\"([^\"]*)\""))) << key;
    return match.empty() ? std::string() : match[1].str();
}

// The part of a description that holds the world itself: from its clock to its memory list.
std::string worldPart(const std::string& json) {
    const auto begin = json.find("\"clock\"");
    const auto end = json.find(",\"memory\"");
    EXPECT_NE(begin, std::string::npos);
    EXPECT_NE(end, std::string::npos);
    return begin == std::string::npos || end == std::string::npos ? std::string()
                                                                  : json.substr(begin, end - begin);
}

// Reports where two long texts part, rather than printing both whole.
void expectSameText(const std::string& actual, const std::string& expected) {
    const auto parting =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const auto at = static_cast<std::size_t>(parting.first - actual.begin());
    EXPECT_TRUE(actual == expected)
        << "texts part at " << at << ":\n  actual   ..."
        << actual.substr(at < 80 ? 0 : at - 80, 160) << "\n  expected ..."
        << expected.substr(at < 80 ? 0 : at - 80, 160);
}

bool isValidGamePointer(std::uint64_t p) {
    return p >= 0x10000 && p <= 0x7FFFFFFEFFFF && p % 8 == 0;
}

// A started simulator whose READY line has been seen, with its description read.
struct StartedSim {
    explicit StartedSim(std::vector<std::string> arguments)
        : path(uniqueDescribePath()),
          process((arguments.insert(arguments.end(), {"--describe", path}), arguments)) {
        ready = process.firstLine();
        if (ready) description = readFile(path);
    }
    ~StartedSim() { std::filesystem::remove(path); }
    std::string path;
    SimProcess process;
    std::optional<std::string> ready;
    std::string description;
};

TEST(Simulator, PrintsReadyWithItsProcessIdOnce) {
    StartedSim sim({"--world", "small", "--tick-ms", "100"});
    ASSERT_TRUE(sim.ready);
    EXPECT_EQ(*sim.ready, "READY " + std::to_string(sim.process.id()));
    EXPECT_EQ(numberAfter(sim.description, "processId"),
              static_cast<std::uint64_t>(sim.process.id()));
    EXPECT_EQ(sim.process.stop(SIGTERM), 0);
}

TEST(Simulator, DescriptionHoldsTheWorldOfItsSize) {
    const struct {
        const char* world;
        gamemem::WorldSize size;
    } cases[] = {
        {"small", gamemem::smallWorldSize()},
        {"seed=5,tracks=300,signals=40,stations=9,trains=14",
         [] {
             gamemem::WorldSize size = gamemem::smallWorldSize();
             size.seed = 5, size.tracks = 300, size.signals = 40, size.stations = 9,
             size.trains = 14;
             return size;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.world);
        StartedSim sim({"--world", c.world, "--tick-ms", "0"});
        ASSERT_TRUE(sim.ready);
        const gamemem::DescriptionContext context{
            .root = textAfter(sim.description, "root"),
            .workshopAppId = textAfter(sim.description, "workshopAppId")};
        const std::string expected =
            gamemem::describeWorld(gamemem::generateWorld(c.size), context);
        expectSameText(worldPart(sim.description), worldPart(expected));
        EXPECT_EQ(sim.process.stop(SIGTERM), 0);
    }
}

TEST(Simulator, KeepsItsRootPointerAndCatalogueFolderAtTheImageOffsets) {
    StartedSim sim({"--world", "small", "--tick-ms", "0"});
    ASSERT_TRUE(sim.ready);
    const std::uint64_t base = numberAfter(sim.description, "moduleBase");
    const auto magic = sim.process.read<std::uint32_t>(base);
    ASSERT_TRUE(magic);
    EXPECT_EQ(*magic, 0x464C457Fu) << "the module base is the image's ELF header";

    const auto rootObject = sim.process.read<std::uint64_t>(base + 0xB81998);
    ASSERT_TRUE(rootObject && isValidGamePointer(*rootObject));
    const auto networkTables = sim.process.read<std::uint64_t>(*rootObject + 0x540);
    ASSERT_TRUE(networkTables && isValidGamePointer(*networkTables));
    // The first page of the track table holds the first track.
    const auto pages = sim.process.read<std::uint64_t>(*networkTables + 24);
    ASSERT_TRUE(pages);
    const auto firstPage = sim.process.read<std::uint64_t>(*pages);
    ASSERT_TRUE(firstPage);
    const auto firstTrack = sim.process.read<std::uint64_t>(*firstPage);
    ASSERT_TRUE(firstTrack);
    EXPECT_EQ(*firstTrack, gamemem::worldTrackId(0));

    const std::string folder = textAfter(sim.description, "catalogueFolder");
    const auto size = sim.process.read<std::uint64_t>(base + 0xB77D50 + 16);
    const auto capacity = sim.process.read<std::uint64_t>(base + 0xB77D50 + 24);
    ASSERT_TRUE(size && capacity);
    ASSERT_EQ(*size, folder.size()) << "an ASCII folder has one unit per byte";
    std::u16string units(*size, u'\0');
    const std::uint64_t characters =
        *capacity == 7 ? base + 0xB77D50 : *sim.process.read<std::uint64_t>(base + 0xB77D50);
    ASSERT_TRUE(sim.process.read(characters, units.data(), units.size() * 2));
    EXPECT_EQ(std::string(units.begin(), units.end()), folder);
    EXPECT_EQ(sim.process.stop(SIGTERM), 0);
}

TEST(Simulator, EveryTextureEntryHasItsImageFile) {
    StartedSim sim({"--tick-ms", "0"});
    ASSERT_TRUE(sim.ready);
    const std::regex file("\"file\":\"([^\"]*)\"");
    int files = 0;
    for (auto it = std::sregex_iterator(sim.description.begin(), sim.description.end(), file);
         it != std::sregex_iterator(); ++it) {
        const std::string path = (*it)[1].str();
        SCOPED_TRACE(path);
        EXPECT_TRUE(std::filesystem::is_regular_file(path));
        std::ifstream png(path, std::ios::binary);
        char signature[8] = {};
        png.read(signature, sizeof signature);
        EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        ++files;
    }
    EXPECT_GT(files, 0);
    EXPECT_TRUE(SimProcess::executable().parent_path().filename() == "Brannock");
    EXPECT_EQ(sim.process.stop(SIGTERM), 0);
}

TEST(Simulator, EndsCleanlyOnTerminationSignals) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        StartedSim sim({"--tick-ms", "10"});
        ASSERT_TRUE(sim.ready);
        EXPECT_EQ(sim.process.stop(signal), 0);
    }
}

// Also when the world passes from thread to thread, the last of which ends the game.
TEST(Simulator, EndsByItselfAfterItsRunTime) {
    const std::vector<std::vector<std::string>> cases = {
        {}, {"--thread-churn", "20", "--end-main-thread"}};
    for (const auto& more : cases) {
        SCOPED_TRACE(more.empty() ? "one thread" : "threads churning");
        std::vector<std::string> arguments{"--tick-ms", "10", "--run-seconds", "0.2"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        StartedSim sim(arguments);
        ASSERT_TRUE(sim.ready);
        EXPECT_EQ(sim.process.wait(), 0);
    }
}

TEST(Simulator, RefusesAnUnusableCommandLine) {
    const std::vector<std::vector<std::string>> cases = {
        {"--world", "medium"},     {"--tick-ms", "-1"},      {"--tick-ms"},
        {"--run-seconds", "x"},    {"--colour", "red"},      {"--swap-seconds", "0"},
        {"--swap-seconds", "nan"}, {"--thread-churn", "-1"}, {"--thread-churn", "1001"}};
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.front());
        SimProcess process(arguments);
        EXPECT_FALSE(process.firstLine()) << "no READY for a refused command line";
        EXPECT_EQ(process.wait(), 2);
    }
}

// Address of the first train's motion position in the running simulator's memory, whose words
// readWord reads (0 for one it cannot).
std::uint64_t firstTrainMotion(const std::function<std::uint64_t(std::uint64_t)>& readWord,
                               std::uint64_t base) {
    const std::uint64_t rootObject = readWord(base + 0xB81998);
    const std::uint64_t runtimeState = readWord(rootObject + 0x680);
    const std::uint64_t pages = readWord(runtimeState + 0x0A0 + 24);
    const std::uint64_t firstPage = readWord(pages);
    return firstPage + 0x3A8;
}

std::uint64_t firstTrainMotion(const SimProcess& process, std::uint64_t base) {
    return firstTrainMotion(
        [&](std::uint64_t address) { return process.read<std::uint64_t>(address).value_or(0); },
        base);
}

struct Motion {
    std::uint64_t track;
    double fraction;
    bool operator==(const Motion&) const = default;
};

TEST(Simulator, TrainsMoveWhileTickingAndStandWhenFrozen) {
    const struct {
        const char* tickMs;
        bool moves;
    } cases[] = {{"20", true}, {"0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tickMs);
        StartedSim sim({"--tick-ms", c.tickMs});
        ASSERT_TRUE(sim.ready);
        const std::uint64_t motion =
            firstTrainMotion(sim.process, numberAfter(sim.description, "moduleBase"));
        const auto before = sim.process.read<Motion>(motion);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto after = sim.process.read<Motion>(motion);
        ASSERT_TRUE(before && after);
        EXPECT_EQ(!(*before == *after), c.moves);
        EXPECT_EQ(sim.process.stop(SIGTERM), 0);
    }
}

// The ids of a process's threads, its first thread's among them for as long as the process
// runs, also once that thread has ended.
std::set<std::uint32_t> threadIds(std::uint32_t processId) {
    std::set<std::uint32_t> ids;
    DIR* tasks = opendir(("/proc/" + std::to_string(processId) + "/task").c_str());
    if (tasks == nullptr) return ids;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] != '.')
            ids.insert(static_cast<std::uint32_t>(std::stoul(entry->d_name)));
    }
    closedir(tasks);
    return ids;
}

// Reads a process's memory through whichever of its threads still has it, as a process whose
// first thread has ended can only be read.
struct AnyThreadReader {
    std::uint32_t processId;

    template <class T>
    std::optional<T> read(std::uint64_t address) const {
        T value{};
        for (const std::uint32_t thread : threadIds(processId)) {
            iovec local{&value, sizeof value};
            iovec remote{reinterpret_cast<void*>(address), sizeof value};
            if (process_vm_readv(static_cast<pid_t>(thread), &local, 1, &remote, 1, 0) ==
                static_cast<ssize_t>(sizeof value)) {
                return value;
            }
        }
        return std::nullopt;
    }
};

// Threads come and go by the number asked, none lasting anywhere near a second but the first
// one, while the world moves on and the game ends as ever; with the main thread ended, the world
// passes from thread to thread too.
TEST(Simulator, KeepsItsThreadsComingAndGoingWhenAskedToChurn) {
    constexpr int kChurning = 20;
    const struct {
        const char* name;
        bool endMainThread;
    } cases[] = {{"main thread running", false}, {"main thread ended", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments{"--tick-ms", "20", "--thread-churn",
                                           std::to_string(kChurning)};
        if (c.endMainThread) arguments.push_back("--end-main-thread");
        StartedSim sim(arguments);
        ASSERT_TRUE(sim.ready);
        const AnyThreadReader reader{sim.process.id()};
        const std::uint64_t motion = firstTrainMotion(
            [&](std::uint64_t address) { return reader.read<std::uint64_t>(address).value_or(0); },
            numberAfter(sim.description, "moduleBase"));
        const auto motionBefore = reader.read<Motion>(motion);
        const std::set<std::uint32_t> before = threadIds(sim.process.id());
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const std::set<std::uint32_t> after = threadIds(sim.process.id());
        const auto motionAfter = reader.read<Motion>(motion);

        std::set<std::uint32_t> lasting;
        std::set_intersection(before.begin(), before.end(), after.begin(), after.end(),
                              std::inserter(lasting, lasting.begin()));
        EXPECT_EQ(lasting, std::set<std::uint32_t>{sim.process.id()});
        EXPECT_GT(after.size(), static_cast<std::size_t>(kChurning));
        ASSERT_TRUE(motionBefore && motionAfter);
        EXPECT_FALSE(*motionBefore == *motionAfter) << "the trains move on";
        EXPECT_EQ(sim.process.stop(SIGTERM), 0);
    }
}

}  // namespace
}  // namespace brannock::testing

namespace brannock::testing {
namespace {

// Only a guard against a simulator that never changes; the changes come within seconds.
constexpr auto kChangeGuard = std::chrono::seconds(30);

// Polls until read() answers something other than first, or the guard runs out.
template <class Read>
auto awaitChange(Read read, decltype(read()) first) {
    const auto deadline = std::chrono::steady_clock::now() + kChangeGuard;
    auto current = read();
    while (current == first && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        current = read();
    }
    return current;
}

// Current state of a signal, read through the state table as a reader finds it.
std::optional<std::int32_t> signalState(const SimProcess& process, std::uint64_t base,
                                        std::uint64_t signal) {
    const auto rootObject = process.read<std::uint64_t>(base + 0xB81998).value_or(0);
    const auto runtimeState = process.read<std::uint64_t>(rootObject + 0x680).value_or(0);
    const auto owner = process.read<std::uint64_t>(runtimeState + 0x2200).value_or(0);
    const auto control = process.read<std::uint64_t>(owner + 0x378).value_or(0);
    const auto slots = process.read<std::uint64_t>(owner + 0x378 + 8).value_or(0);
    const auto capacity = process.read<std::uint64_t>(owner + 0x378 + 24).value_or(0);
    std::vector<std::int8_t> controlBytes(capacity);
    if (capacity == 0 || !process.read(control, controlBytes.data(), capacity)) return std::nullopt;
    for (std::uint64_t i = 0; i < capacity; ++i) {
        if (controlBytes[i] >= 0 && process.read<std::uint64_t>(slots + i * 16) == signal) {
            return process.read<std::int32_t>(slots + i * 16 + 8);
        }
    }
    return std::nullopt;
}

TEST(Simulator, TwoAdjacentSignalsSwapStatesNineAndTen) {
    StartedSim sim({"--tick-ms", "50"});
    ASSERT_TRUE(sim.ready);
    const std::uint64_t base = numberAfter(sim.description, "moduleBase");
    const std::uint64_t first = gamemem::makeId(gamemem::IdTag::Signal, 0);
    const std::uint64_t second = gamemem::makeId(gamemem::IdTag::Signal, 1);
    const auto before = signalState(sim.process, base, first);
    ASSERT_TRUE(before);
    ASSERT_TRUE(*before == 9 || *before == 10);
    const auto after = awaitChange([&] { return signalState(sim.process, base, first); }, before);
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, *before == 9 ? 10 : 9);
    EXPECT_EQ(signalState(sim.process, base, second), *before)
        << "the neighbour shows the other state";
    EXPECT_EQ(sim.process.stop(SIGTERM), 0);
}

TEST(Simulator, SwapsTheSignalsBackAndForthAtTheAskedPeriod) {
    StartedSim sim({"--tick-ms", "20", "--swap-seconds", "0.2"});
    ASSERT_TRUE(sim.ready);
    const std::uint64_t base = numberAfter(sim.description, "moduleBase");
    const auto state = [&] {
        return signalState(sim.process, base, gamemem::makeId(gamemem::IdTag::Signal, 0));
    };
    const auto first = state();
    ASSERT_TRUE(first);
    const auto second = awaitChange(state, first);
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);
    EXPECT_EQ(awaitChange(state, second), first) << "the state swaps back";
    EXPECT_EQ(sim.process.stop(SIGTERM), 0);
}

TEST(Simulator, MovesItsRootObjectElsewhereWhenAskedToRebuild) {
    StartedSim sim({"--tick-ms", "20", "--rebuild-seconds", "0.1"});
    ASSERT_TRUE(sim.ready);
    const std::uint64_t base = numberAfter(sim.description, "moduleBase");
    const auto rootPointer = [&] { return sim.process.read<std::uint64_t>(base + 0xB81998); };
    const auto before = rootPointer();
    ASSERT_TRUE(before);
    const auto networkTables = sim.process.read<std::uint64_t>(*before + 0x540);
    const auto after = awaitChange(rootPointer, before);
    ASSERT_TRUE(after);
    EXPECT_NE(*after, *before);
    EXPECT_EQ(sim.process.read<std::uint64_t>(*after + 0x540), networkTables)
        << "a moved root leads to the same tables";
    EXPECT_EQ(sim.process.stop(SIGTERM), 0);
}

}  // namespace
}  // namespace brannock::testing
