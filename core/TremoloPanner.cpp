// Construction of the processing and its sine table, and the values.
#include "core/TremoloPanner.h"

#include <cmath>

#include "core/note_values.h"
#include "core/parameters.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// Sine of an angle in degrees that advances by 0.01 per entry. The angle is
// kept in single precision on purpose: its drift is part of the tables (the
// half-period table ends just short of 180 degrees, the full one runs a
// little past 360), and the processing's sound depends on it.
void fillSineTable(float* table, int32_t size) {
    constexpr double kRadiansPerDegree = 3.14159265358 / 180.0;
    float angle = 0.0f;
    for (int32_t n = 0; n < size; ++n) {
        table[n] = static_cast<float>(std::sin(static_cast<double>(angle) * kRadiansPerDegree));
        angle = static_cast<float>(static_cast<double>(angle) + 0.01);
    }
}

}  // namespace

TremoloPanner::TremoloPanner() {
    // Both tables follow one rule from the same start, so the half-period
    // table is the full one's beginning, entry for entry: one array serves
    // both, which keeps creation quick and the processing's reads in one
    // place. Neither is written after this.
    pannerTable = std::make_unique<float[]>(kPannerTableSize);
    fillSineTable(pannerTable.get(), kPannerTableSize);
    tremoloTable = pannerTable.get();
}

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

void TremoloPanner::restartOscillators() {
    tremoloPhase = 0.0f;
    tremoloIndex = 0;
    pannerPhase = 0.0f;
    pannerIndex = 0;
}
