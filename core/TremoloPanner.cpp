// Construction of the processing, and the values.
#include "core/TremoloPanner.h"

#include <bit>
#include <cmath>

#include "core/note_values.h"
#include "core/parameters.h"
#include "core/sine_table.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// Each slot holds one knob.
constexpr bool eachKnobHasASlotOfItsOwn(const int32_t (&slots)[kNumKnobParams]) {
    bool taken[kNumKnobParams] = {};
    for (int32_t slot : slots) {
        if (slot < 0 || slot >= kNumKnobParams || taken[slot]) return false;
        taken[slot] = true;
    }
    return true;
}

}  // namespace

// Both tables follow one rule from the same start, so the half-period table
// is the full one's beginning, entry for entry: one array serves both.
TremoloPanner::TremoloPanner() : table(sineTable()) {}

TremoloPanner::~TremoloPanner() = default;

void TremoloPanner::setValue(int32_t index, float value) {
    static_assert(eachKnobHasASlotOfItsOwn(kSlot));
    static_assert(kSlot[kTremoloDepth] == 0 && kSlot[kPannerDepth] == 1 && kSlot[kMix] == 2 &&
                      kSampleValues == 3,
                  "the vector loop reads tremolo depth, panner depth and mix as one block");
    if (index < 0 || index >= kNumKnobParams) return;
    std::atomic<float>& slot = values[kSlot[index]];
    // A speed's new bits, or a depth across 0, change the way a block
    // takes: counted after the value is in place.
    const bool speed = index == kTremoloSpeed || index == kPannerSpeed;
    const bool depth = index == kTremoloDepth || index == kPannerDepth;
    if (!speed && !depth) {
        slot.store(value, relaxed);
        return;
    }
    const float old = slot.exchange(value, relaxed);
    const bool changes = speed ? std::bit_cast<uint32_t>(old) != std::bit_cast<uint32_t>(value)
                               : (old > 0.0f) != (value > 0.0f);
    if (changes) courseChanges.fetch_add(1, std::memory_order_release);
}

float TremoloPanner::value(int32_t index) const {
    if (index < 0 || index >= kNumKnobParams) return 0.0f;
    return knob(index).load(relaxed);
}

void TremoloPanner::setSync(Stage stage, int32_t noteValue) {
    if (noteValue < 0 || noteValue >= kNumNoteValues) noteValue = kNoteValueFree;
    (stage == kTremoloStage ? tremoloSync : pannerSync).store(noteValue, relaxed);
}

double TremoloPanner::speedInHertz(int32_t parameter, float speed, float rateFactor,
                                   double sampleRate) {
    // The processing's steps per sample: (speed x 10) x factor, in floats.
    float increment = (speed * 10.0f) * rateFactor;
    double length = parameter == kTremoloSpeed ? kTremoloTableSize : kPannerTableSize;
    return static_cast<double>(increment) * sampleRate / length;
}

void TremoloPanner::placeOscillators(float tremoloPhase, float pannerPhase) {
    forgetCourse();
    tremolo.place(tremoloPhase);
    panner.place(pannerPhase);
}

void TremoloPanner::restartOscillators() { placeOscillators(0.0f, 0.0f); }
