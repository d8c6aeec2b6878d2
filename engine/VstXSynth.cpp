// Construction and destruction of the effect, and the two sine tables.
#include "engine/VstXSynth.h"

#include <cmath>

#include "editor/vseditor10.h"
#include "engine/factory_bank.h"

namespace {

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

VstXSynth::VstXSynth(HostCallback audioMaster)
    : AudioEffectX(audioMaster, kNumPrograms, kNumParams) {
    editorUpdating.store(false, std::memory_order_relaxed);
    rateCode.store(7, std::memory_order_relaxed);
    // 44100 over 44100, 48000, 88200 and 96000: one speed setting gives the
    // same oscillator frequency at each rate the code can name.
    rateFactors[0] = 1.0f;
    rateFactors[1] = 0.91875f;
    rateFactors[2] = 0.5f;
    rateFactors[3] = 0.459375f;

    programs = std::make_unique<ProgramRecord[]>(kNumPrograms);
    for (int32_t i = 0; i < kNumPrograms; ++i) writeDefaultRecord(programs[i]);
    writeFactoryBank(programs.get(), kNumPrograms);

    mix.store(0.0f, std::memory_order_relaxed);
    tremoloPhase = 0.0f;
    pannerPhase = 0.0f;
    pannerDepth.store(0.0f, std::memory_order_relaxed);
    tremoloSpeed.store(0.0f, std::memory_order_relaxed);
    pannerSpeed.store(0.0f, std::memory_order_relaxed);
    tremoloDepth.store(0.0f, std::memory_order_relaxed);

    // Both tables follow one rule from the same start, so the half-period
    // table is the full one's beginning, entry for entry: one array serves
    // both, which keeps creation quick and the processing's reads in one
    // place. Neither is written after this.
    pannerTable = std::make_unique<float[]>(kPannerTableSize);
    fillSineTable(pannerTable.get(), kPannerTableSize);
    tremoloTable = pannerTable.get();

    tremoloIndex = 0;
    pannerIndex = 0;

    setProgram(0);

    setNumInputs(2);
    setNumOutputs(2);
    setUniqueID(fourCharCode('P', 'L', 'S', 'W'));

    // The editor object is created here, last of all, once the effect it
    // reads its starting values from is complete. Constructing it registers
    // it (setEditor), which also sets effFlagsHasEditor.
    auto* gui = new vseditor10(this);
    gui->setSynth(this);

    resume();
}

// The bank and the tables go with the members; the base then deletes the
// editor.
VstXSynth::~VstXSynth() = default;
