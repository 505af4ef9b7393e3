#include "snapshot/signal_records.h"

#include <algorithm>
#include <cstdio>

#include "capture/textures/texture_catalogue_capture.h"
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

SdkSignalTexture chooseSignalTexture(const SignalEntry& signal, const SdkSignalState& state,
                                     const TextureCatalogue& catalogue,
                                     const TextureEntry** chosen) {
    SdkSignalTexture record{};
    record.signal = signal.id;
    *chosen = nullptr;
    if ((state.flags & SdkSignalStateFlag_StateValid) == 0) return record;
    const TextureSet* set = findTextureSet(catalogue, static_cast<std::int32_t>(signal.kind), signal.textureSetId);
    if (set == nullptr || set->entries.empty()) return record;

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
    *chosen = &entry;
    return record;
}

void buildSignalRecords(const std::vector<SignalEntry>& signals,
                        const std::map<std::uint64_t, std::int32_t>& states,
                        const TextureCatalogue* catalogue, const std::filesystem::path& gameDir,
                        CapturedSnapshot& snapshot) {
    snapshot.signals.reserve(signals.size());
    snapshot.signalStates.reserve(signals.size());
    snapshot.signalTextures.reserve(signals.size());
    for (const SignalEntry& signal : signals) {
        snapshot.signals.push_back(
            SdkSignal{signal.id, signal.track, signal.fraction, signal.direction, signal.kind});
        const auto state = states.find(signal.id);
        snapshot.signalStates.push_back(
            makeSignalState(signal, state == states.end() ? nullptr : &state->second));
        SdkSignalTexture texture{};
        texture.signal = signal.id;
        if (catalogue != nullptr) {
            const TextureEntry* entry = nullptr;
            texture = chooseSignalTexture(signal, snapshot.signalStates.back(), *catalogue, &entry);
            if (entry != nullptr) resolveTextureFile(gameDir, *catalogue, *entry, texture);
        }
        snapshot.signalTextures.push_back(texture);
    }
}

}  // namespace halvorne
