#include "snapshot/signal_records.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "capture/textures/texture_catalogue_capture.h"
#include "snapshot/record_storage.h"
#include "snapshot/record_text.h"
#include "textures/texture_file_resolution.h"

namespace halvorne {

SdkSignalState makeSignalState(const SignalEntry& signal, const std::int32_t* state) {
    SdkSignalState record{};
    record.signal = signal.id;
    if (state == nullptr) return record;
    record.flags = SdkSignalStateFlag_KeysValid | SdkSignalStateFlag_StateValid;
    record.state = *state;
    std::snprintf(record.textureSetKey, sizeof record.textureSetKey, "quarro:%016llx",
                  static_cast<unsigned long long>(signal.textureSetId));
    std::snprintf(record.stateKey, sizeof record.stateKey, "kind.%d.state.%d",
                  static_cast<int>(signal.kind), static_cast<int>(*state));
    return record;
}

namespace {

// Fills a record that holds nothing but zeros with the entry chosen for the signal's state,
// and answers that entry (null when none is chosen).
const TextureEntry* fillSignalTexture(const SignalEntry& signal, const SdkSignalState& state,
                                      const TextureCatalogue& catalogue, SdkSignalTexture& record) {
    record.signal = signal.id;
    if ((state.flags & SdkSignalStateFlag_StateValid) == 0) return nullptr;
    const TextureSet* set = findTextureSet(catalogue, static_cast<std::int32_t>(signal.kind), signal.textureSetId);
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

void buildSignalRecords(const std::vector<SignalEntry>& signals,
                        const std::map<std::uint64_t, std::int32_t>& states,
                        const TextureCatalogue* catalogue, const std::filesystem::path& gameDir,
                        CapturedSnapshot& snapshot) {
    // Sized once and filled in place: the texture records alone are about 2 KB each.
    sizeRecords(snapshot.signals, signals.size());
    sizeRecords(snapshot.signalStates, signals.size());
    sizeRecords(snapshot.signalTextures, signals.size());
    std::optional<TextureFileResolver> files;
    if (catalogue != nullptr) files.emplace(gameDir, *catalogue);
    for (std::size_t i = 0; i < signals.size(); ++i) {
        const SignalEntry& signal = signals[i];
        snapshot.signals[i] =
            SdkSignal{signal.id, signal.track, signal.fraction, signal.direction, signal.kind};
        const auto state = states.find(signal.id);
        SdkSignalState& stateRecord = snapshot.signalStates[i] =
            makeSignalState(signal, state == states.end() ? nullptr : &state->second);
        SdkSignalTexture& texture = snapshot.signalTextures[i];
        texture.signal = signal.id;
        if (!files) continue;
        if (const TextureEntry* entry = fillSignalTexture(signal, stateRecord, *catalogue, texture))
            files->resolve(*entry, texture);
    }
}

}  // namespace halvorne
