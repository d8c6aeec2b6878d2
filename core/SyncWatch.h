// SyncWatch: whether either stage of a TremoloPanner follows the song, as
// an edition's audio thread asks on every block. Every change of a sync
// goes through set, which counts it after making it; the audio thread looks
// at the syncs again only when the count has moved, so with both stages on
// Free a block costs one load before the plain processing.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/TremoloPanner.h"
#include "core/note_values.h"

class SyncWatch {
public:
    // A stage's note value, from any thread.
    void set(TremoloPanner& sound, TremoloPanner::Stage stage, int32_t noteValue) {
        sound.setSync(stage, noteValue);
        changes.fetch_add(1, std::memory_order_release);
    }

    // Whether either stage is synced; the audio thread's alone.
    bool followsSong(const TremoloPanner& sound) {
        if (const uint32_t now = changes.load(std::memory_order_acquire); now != seen) {
            seen = now;
            synced = sound.sync(TremoloPanner::kTremoloStage) != kNoteValueFree ||
                     sound.sync(TremoloPanner::kPannerStage) != kNoteValueFree;
        }
        return synced;
    }

private:
    // Starts one ahead of what was seen, so the first block looks.
    std::atomic<uint32_t> changes{1};
    uint32_t seen = 0;
    bool synced = false;
};
