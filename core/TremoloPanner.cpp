// Construction of the processing, and the values.
#include "core/TremoloPanner.h"

#include <cmath>

#include "core/note_values.h"
#include "core/parameters.h"
#include "core/sine_table.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

}  // namespace

// Both tables follow one rule from the same start, so the half-period table
// is the full one's beginning, entry for entry: one array serves both.
TremoloPanner::TremoloPanner() : table(sineTable()) {}

TremoloPanner::~TremoloPanner() = default;

void TremoloPanner::setValue(int32_t index, float value) {
    switch (index) {
        case kTremoloDepth: tremoloDepth.store(value, relaxed); break;
        case kTremoloSpeed: tremoloSpeed.store(value, relaxed); break;
        case kPannerDepth: pannerDepth.store(value, relaxed); break;
        case kPannerSpeed: pannerSpeed.store(value, relaxed); break;
        case kMix: mix.store(value, relaxed); break;
        default: break;
    }
}

float TremoloPanner::value(int32_t index) const {
    switch (index) {
        case kTremoloDepth: return tremoloDepth.load(relaxed);
        case kTremoloSpeed: return tremoloSpeed.load(relaxed);
        case kPannerDepth: return pannerDepth.load(relaxed);
        case kPannerSpeed: return pannerSpeed.load(relaxed);
        case kMix: return mix.load(relaxed);
        default: return 0.0f;
    }
}

void TremoloPanner::setSync(Stage stage, int32_t noteValue) {
    if (noteValue < 0 || noteValue >= kNumNoteValues) noteValue = kNoteValueFree;
    (stage == kTremoloStage ? tremoloSync : pannerSync).store(noteValue, relaxed);
}

int32_t TremoloPanner::sync(Stage stage) const {
    return (stage == kTremoloStage ? tremoloSync : pannerSync).load(relaxed);
}

double TremoloPanner::speedInHertz(int32_t parameter, float speed, float rateFactor,
                                   double sampleRate) {
    // The processing's steps per sample: (speed x 10) x factor, in floats.
    float increment = (speed * 10.0f) * rateFactor;
    double length = parameter == kTremoloSpeed ? kTremoloTableSize : kPannerTableSize;
    return static_cast<double>(increment) * sampleRate / length;
}

void TremoloPanner::placeOscillators(float tremoloPhase, float pannerPhase) {
    tremolo.place(tremoloPhase);
    panner.place(pannerPhase);
}

void TremoloPanner::restartOscillators() { placeOscillators(0.0f, 0.0f); }
