// The effect the face tool draws the LV2, CLAP and VST 3 editions' face
// for: a factory program's knobs, the sync values and the tempo the command
// line gave, a host at 44.1 kHz (rate code 7, which the host picks: the
// buttons show it and take no clicks). It edits nothing: the tool only draws.
#pragma once

#include "face/EditedEffect.h"

#include "core/sync_parameters.h"

#include <cstdint>

class PictureEffect final : public EditedEffect {
public:
    PictureEffect(const FactoryProgram& program, const int32_t syncs[kNumSyncParams], double tempo)
        : program(program), tempo(tempo), noteValues{syncs[0], syncs[1]} {}

    float getParameter(int32_t index) override {
        if (index == kFaceRateCode) return 7.0f;
        return index >= 0 && index < kNumKnobParams ? program.value(index) : 0.0f;
    }
    void setParameter(int32_t, float) override {}
    void beginGesture(int32_t) override {}
    void endGesture(int32_t) override {}
    bool canPickRate() const override { return false; }

    bool syncs() const override { return true; }
    int32_t syncValue(int32_t sync) override {
        return sync >= 0 && sync < kNumSyncParams ? noteValues[sync] : kNoteValueFree;
    }
    double hostTempo() override { return tempo; }

private:
    const FactoryProgram& program;
    double tempo;
    int32_t noteValues[kNumSyncParams];
};
