#include "snapshot/signal_records.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

#include "capture/textures/texture_catalogue_capture.h"
#include "snapshot/record_storage.h"
#include "snapshot/record_text.h"
#include "textures/texture_file_resolution.h"

namespace halvorne {

namespace {

// The keys are written here rather than through printf formats, which cost more per signal
// than everything else in its three records. `out` points into a field of zeros, large
// enough for the longest text.
char* appendText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

char* appendDecimal(char* out, char* end, int value) { return std::to_chars(out, end, value).ptr; }

// "quarro:" and the id in 16 lower-case hexadecimal digits.
void writeTextureSetKey(char (&field)[32], std::uint64_t id) {
    constexpr char kDigits[] = "0123456789abcdef";
    char* out = appendText(field, "quarro:");
    for (int shift = 60; shift >= 0; shift -= 4) *out++ = kDigits[(id >> shift) & 0xF];
}

// "kind.<kind>.state.<state>", both signed decimal.
void writeStateKey(char (&field)[64], int kind, int state) {
    char* const end = field + sizeof field - 1;
    char* out = appendDecimal(appendText(field, "kind."), end, kind);
    appendDecimal(appendText(out, ".state."), end, state);
}

}  // namespace

SdkSignalState makeSignalState(const SignalEntry& signal, const std::int32_t* state) {
    SdkSignalState record{};
    record.signal = signal.id;
    if (state == nullptr) return record;
    record.flags = SdkSignalStateFlag_KeysValid | SdkSignalStateFlag_StateValid;
    record.state = *state;
    writeTextureSetKey(record.textureSetKey, signal.textureSetId);
    writeStateKey(record.stateKey, static_cast<int>(signal.kind), static_cast<int>(*state));
    return record;
}

namespace {

// The state read for a signal, or null.
const std::int32_t* findState(const std::vector<SignalState>& states, std::uint64_t signal) {
    const auto found = std::lower_bound(
        states.begin(), states.end(), signal,
        [](const SignalState& entry, std::uint64_t wanted) { return entry.signal < wanted; });
    return found != states.end() && found->signal == signal ? &found->state : nullptr;
}

// Fills a record that holds nothing but zeros with the entry chosen for the signal's state,
// and answers that entry (null when none is chosen).
const TextureEntry* fillSignalTexture(const SignalEntry& signal, const SdkSignalState& state,
                                      const TextureCatalogue& catalogue, SdkSignalTexture& record) {
    record.signal = signal.id;
    if ((state.flags & SdkSignalStateFlag_StateValid) == 0) return nullptr;
    const TextureSet* set =
        findTextureSet(catalogue, static_cast<std::int32_t>(signal.kind), signal.textureSetId);
    if (set == nullptr || set->entries.empty()) return nullptr;

    const auto count = static_cast<std::int64_t>(set->entries.size());
    const std::int64_t index = std::clamp<std::int64_t>(state.state, 0, count - 1);
    const TextureEntry& entry = set->entries[static_cast<std::size_t>(index)];
    record.textureSet = set->id;
    record.entryValue = entry.entryValue;
    record.flags = set->id == signal.textureSetId
                       ? SdkSignalTextureFlag_SetFound
                       : SdkSignalTextureFlag_SetFound | SdkSignalTextureFlag_KindDefault;
    if (index != state.state) record.flags |= SdkSignalTextureFlag_StateClamped;
    record.stateIndex = static_cast<std::int32_t>(index);
    record.entryCount = static_cast<std::uint32_t>(count);
    record.sourceKind = entry.sourceKind;
    copyRecordText(record.setName, set->name);
    copyRecordText(record.relPathA, entry.relPathA);
    copyRecordText(record.relPathB, entry.relPathB);
    return &entry;
}

}  // namespace

SdkSignalTexture chooseSignalTexture(const SignalEntry& signal, const SdkSignalState& state,
                                     const TextureCatalogue& catalogue,
                                     const TextureEntry** chosen) {
    SdkSignalTexture record{};
    *chosen = fillSignalTexture(signal, state, catalogue, record);
    return record;
}

std::vector<SignalState> statesBySignal(std::vector<SignalState> states) {
    // A stable sort keeps the states of one id in the order read, so the first one stays.
    std::stable_sort(states.begin(), states.end(), [](const SignalState& a, const SignalState& b) {
        return a.signal < b.signal;
    });
    states.erase(std::unique(states.begin(), states.end(),
                             [](const SignalState& a, const SignalState& b) {
                                 return a.signal == b.signal;
                             }),
                 states.end());
    return states;
}

void buildSignalRecords(const std::vector<SignalEntry>& signals,
                        const std::vector<SignalState>& states, const TextureCatalogue* catalogue,
                        const std::filesystem::path& gameDir, CapturedSnapshot& snapshot) {
    // Sized once and filled in place. The texture records, about 2 KB each, are zeroed one by
    // one just before they are filled, so that each is written in one pass while it is in the
    // cache rather than zeroed with the whole list first and filled in a second pass.
    sizeRecords(snapshot.signals, signals.size());
    sizeRecords(snapshot.signalStates, signals.size());
    reserveRecords(snapshot.signalTextures, signals.size());
    std::optional<TextureFileResolver> files;
    if (catalogue != nullptr) files.emplace(gameDir, *catalogue);
    for (std::size_t i = 0; i < signals.size(); ++i) {
        const SignalEntry& signal = signals[i];
        snapshot.signals[i] =
            SdkSignal{signal.id, signal.track, signal.fraction, signal.direction, signal.kind};
        SdkSignalState& stateRecord = snapshot.signalStates[i] =
            makeSignalState(signal, findState(states, signal.id));
        SdkSignalTexture& texture = snapshot.signalTextures.emplace_back();
        texture.signal = signal.id;
        if (!files) continue;
        if (const TextureEntry* entry = fillSignalTexture(signal, stateRecord, *catalogue, texture))
            files->resolve(*entry, texture);
    }
}

}  // namespace halvorne
