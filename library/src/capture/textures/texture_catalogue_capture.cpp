/*
 * Captures the texture catalogue as an optional step, with one CatalogueAttempt per try. run reads
 * the kind-id list from the network tables, then walks the chained hash of texture sets, reading
 * each set's name and entry array plus two path strings per entry. Only after that does it reread
 * the kind list to confirm it. The folder string near the module base is read last and may fail
 * without failing the attempt. Results go straight into the caller's catalogue, which
 * runOptionalStep empties between tries, and entryBudget_ caps the total entries across all sets.
 */
#include "capture/textures/texture_catalogue_capture.h"

#include <array>

#include "capture/optional_step.h"
#include "capture/textures/texture_layout.h"
#include "reading/chained_hash.h"
#include "reading/game_array.h"
#include "reading/game_bytes.h"
#include "reading/game_string.h"
#include "reading/reread.h"

namespace halvorne {
namespace {

namespace texture_catalogue = texture_layout::texture_catalogue;
namespace texture_set_node = texture_layout::texture_set_node;
namespace texture_entry = texture_layout::texture_entry;

constexpr std::uint64_t kMaxBuckets = 65536;
constexpr std::uint64_t kMaxSets = 4096;
constexpr std::uint64_t kEntryBudget = 65536;
constexpr std::uint32_t kMaxSourceKind = 2;
constexpr std::uint64_t kMaxNameLength = 127;
constexpr std::uint64_t kMaxRelPathALength = 255;
constexpr std::uint64_t kMaxRelPathBLength = 511;
constexpr std::uint64_t kMaxFolderLength = 1023;

constexpr GameArrayRule kTextureEntryArrayRule{.elementSize = texture_entry::kSize,
                                               .maxCapacityBytes = 4096 * texture_entry::kSize,
                                               .anyEmptyMayLackStorage = true};
constexpr GameArrayRule kKindListRule{.elementSize = 8,
                                      .maxCapacityBytes = 2048,
                                      .wholeCapacity = false,
                                      .anyEmptyMayLackStorage = true};

using Bytes = std::vector<std::uint8_t>;

class CatalogueAttempt {
public:
    CatalogueAttempt(ReadCallback read, void* context, const GameRoot& root,
                     TextureCatalogue& catalogue)
        : read_(read), context_(context), root_(root), catalogue_(catalogue) {}

    bool run() {
        const std::uint64_t kindListAddress = root_.networkTables + texture_layout::kKindList;
        std::array<std::uint8_t, sizeof(GameArray)> kindList{};
        Bytes kindIds;
        // The kind list is confirmed only after the set walk, so a list that changed at any point
        // during the walk fails the attempt.
        if (!read_(context_, kindListAddress, kindList.data(), kindList.size()) ||
            !readKindList(loadGameArray(kindList, 0), kindIds) || !readSets()) {
            return false;
        }
        if (!rereadEquals(read_, context_, kindListAddress, kindList.data(), kindList.size()) ||
            !rereadEquals(read_, context_, loadGameArray(kindList, 0).begin, kindIds.data(),
                          kindIds.size())) {
            return false;
        }
        // Reached only once everything else held; the folder's outcome does not affect the return.
        readFolder();
        return true;
    }

private:
    bool readKindList(const GameArray& array, Bytes& ids) {
        // A count the rule rejects fails the attempt. A count of 0 gives an empty buffer and skips
        // the read.
        const std::optional<std::uint64_t> count = gameArrayCount(array, kKindListRule);
        if (!count) {
            return false;
        }
        ids.assign(*count * 8, 0);
        if (!ids.empty() && !read_(context_, array.begin, ids.data(), ids.size())) {
            return false;
        }
        for (std::uint64_t k = 0; k < *count; ++k) {
            // A count of 3 reads 24 bytes and appends the values at offsets 0, 8 and 16, in order.
            catalogue_.kindList.push_back(loadField<std::uint64_t>(ids, k * 8));
        }
        return true;
    }

    bool readSets() {
        ChainedHashCopy copy;
        const ChainedHashLayout layout{
            .headerAddress = root_.networkTables + texture_layout::kTextureCatalogue,
            .headerSize = texture_catalogue::kHeaderSize,
            .bucketArrayOffset = texture_catalogue::kBuckets,
            .bucketCountOffset = texture_catalogue::kBucketCount,
            .maxBuckets = kMaxBuckets,
            .nodeSize = texture_set_node::kSize,
            .nextOffset = texture_set_node::kNext,
            .maxNodes = kMaxSets,
            .endMarkerEndsChain = false,
        };
        const auto handleNode = [&](std::span<const std::uint8_t> node, std::uint64_t address) {
            // The element count is taken from the header copy at each node. A count above 4096, or
            // more visited nodes than it declares, makes the handler refuse the node.
            const auto elementCount =
                loadField<std::uint64_t>(copy.header, texture_catalogue::kElementCount);
            return elementCount <= kMaxSets && copy.visitedNodes <= elementCount &&
                   readSet(node, address);
        };
        // The walk must also visit exactly as many nodes as the header declares; a header claiming
        // 5 sets over a chain of 4 fails.
        return readChainedHash(read_, context_, layout, handleNode, copy) &&
               copy.visitedNodes ==
                   loadField<std::uint64_t>(copy.header, texture_catalogue::kElementCount);
    }

    bool readSet(std::span<const std::uint8_t> node, std::uint64_t nodeAddress) {
        TextureSet set;
        set.id = loadField<std::uint64_t>(node, texture_set_node::kId);
        const GameArray array = loadGameArray(node, texture_set_node::kEntriesBegin);
        const std::optional<std::uint64_t> count = gameArrayCount(array, kTextureEntryArrayRule);
        // The name, the count and the remaining budget are checked before any entry bytes are
        // read. A set larger than the budget left fails the attempt rather than being cut short.
        if (!readRemoteString(read_, context_, node.subspan(texture_set_node::kName),
                              kMaxNameLength, set.name) ||
            !count || *count > entryBudget_) {
            return false;
        }
        // entries_ is reused across sets, and each set reads its whole array in one call.
        entries_.assign(*count * texture_entry::kSize, 0);
        if (!entries_.empty() && !read_(context_, array.begin, entries_.data(), entries_.size())) {
            return false;
        }
        const std::span<const std::uint8_t> entries(entries_);
        for (std::uint64_t i = 0; i < *count; ++i) {
            TextureEntry entry;
            if (!readEntry(entries.subspan(i * texture_entry::kSize, texture_entry::kSize),
                           entry)) {
                return false;
            }
            set.entries.push_back(std::move(entry));
        }
        // The array and the node are reread after the entries' strings, and a set id already
        // captured fails the attempt. Only then is the budget charged, e.g. from 65536 to 65526
        // for a 10-entry set.
        if (!rereadEquals(read_, context_, array.begin, entries_.data(), entries_.size()) ||
            !rereadEquals(read_, context_, nodeAddress, node.data(), node.size()) ||
            catalogue_.sets.contains(set.id)) {
            return false;
        }
        entryBudget_ -= *count;
        const std::uint64_t id = set.id;
        catalogue_.sets.emplace(id, std::move(set));
        return true;
    }

    bool readEntry(std::span<const std::uint8_t> bytes, TextureEntry& entry) {
        entry.sourceKind = loadField<std::uint32_t>(bytes, texture_entry::kSourceKind);
        entry.entryValue = loadField<std::uint64_t>(bytes, texture_entry::kEntryValue);
        // A source kind above 2 fails before either path string is read.
        return entry.sourceKind <= kMaxSourceKind &&
               readRemoteString(read_, context_, bytes.subspan(texture_entry::kRelPathA),
                                kMaxRelPathALength, entry.relPathA) &&
               readRemoteString(read_, context_, bytes.subspan(texture_entry::kRelPathB),
                                kMaxRelPathBLength, entry.relPathB);
    }

    // A folder that cannot be read only leaves source kind 1 unresolvable; the catalogue
    // itself is still good.
    void readFolder() {
        const std::uint64_t address = root_.moduleBase + texture_layout::kCatalogueFolder;
        std::array<std::uint8_t, kGameStringSize> object{};
        std::u16string folder;
        // The folder is stored only when the object read, the wide-string read and the object's
        // reread all succeed. Otherwise catalogue_.folder stays as runOptionalStep left it.
        if (read_(context_, address, object.data(), object.size()) &&
            readRemoteWideString(read_, context_, object, kMaxFolderLength, folder) &&
            rereadEquals(read_, context_, address, object.data(), object.size())) {
            catalogue_.folder = std::move(folder);
        }
    }

    ReadCallback read_;
    void* context_;
    const GameRoot& root_;
    TextureCatalogue& catalogue_;
    // Shared by every set of one attempt; each new attempt object starts again at 65536.
    std::uint64_t entryBudget_ = kEntryBudget;
    Bytes entries_;
};

}  // namespace

bool captureTextureCatalogue(ReadCallback read, void* context, const GameRoot& root, bool enabled,
                             TextureCatalogue& catalogue) {
    return runOptionalStep(read, context, root, enabled, catalogue, [&](TextureCatalogue& work) {
        return CatalogueAttempt(read, context, root, work).run();
    });
}

}  // namespace halvorne
