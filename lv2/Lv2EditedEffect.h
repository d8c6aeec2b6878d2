// The LV2 plug-in as the face edits it. The face cannot reach the plug-in
// (it may run in another process): a change becomes a write to the knob's
// control port through the host's write function (protocol 0, one float;
// the ports are lv2/Lv2Ports.h's), and a gesture becomes the host's ui:touch
// on that port, when the host offered it.
//
// Two rules that make the face fit a host:
//   - The host tells the UI of every value (its initial ones, a preset, its
//     automation, and often an echo of our own write). While the user holds
//     a knob its host values are only noted, and a value equal to our last
//     write to that port is our own echo: neither moves the knob, which
//     follows the pointer alone (an echoed 0.53 would show as 52).
//   - A gesture still open when the UI goes is ended, so the host does not
//     keep writing automation for a knob nobody holds.
//
// The rate code is the plug-in's output: the face shows it and cannot pick
// it. The syncs are ports too: a picked note value is a write to its port
// inside a ui:touch of its own; the tempo the face reads is the plug-in's
// host_tempo output (120 BPM until the host tells it another). User-interface
// thread only.
#pragma once

#include "core/parameters.h"
#include "core/sync_parameters.h"
#include "face/EditedEffect.h"

#include <lv2/ui/ui.h>

#include <array>
#include <cstdint>
#include <optional>

class Lv2EditedEffect : public EditedEffect {
public:
    // touch may be null (the host offered no ui:touch).
    Lv2EditedEffect(LV2UI_Write_Function write, LV2UI_Controller controller,
                    const LV2UI_Touch* touch);
    ~Lv2EditedEffect() override;

    Lv2EditedEffect(const Lv2EditedEffect&) = delete;
    Lv2EditedEffect& operator=(const Lv2EditedEffect&) = delete;

    // EditedEffect. Before the host has said anything, the knobs hold the
    // parameter table's defaults (the plug-in's port defaults) and the rate
    // code is 0 (no button lit).
    float getParameter(int32_t index) override;
    void setParameter(int32_t index, float value) override;
    void beginGesture(int32_t index) override;
    void endGesture(int32_t index) override;
    bool canPickRate() const override { return false; }
    bool syncs() const override { return true; }
    int32_t syncValue(int32_t sync) override;
    void pickSync(int32_t sync, int32_t noteValue) override;
    double hostTempo() override { return tempo; }

    // A value the host reported for parameter 0..5 (5: the rate code).
    // True when the face is to show it.
    bool takeHostValue(int32_t index, float value);
    // A value the host reported for a sync's port: the note value the face
    // is to show.
    int32_t takeHostSync(int32_t sync, float value);
    // The host_tempo port: true when the face is to read it again (a tempo
    // the processing could follow, and a new one).
    bool takeHostTempo(float value);
    // Ends every gesture still open (the UI is going).
    void endOpenGestures();

private:
    void touch(int32_t index, bool grabbed);

    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Touch* touchFeature;
    std::array<float, kFaceValues> values{};
    std::array<std::optional<float>, kNumKnobParams> lastWritten{};
    std::array<bool, kNumKnobParams> held{};
    std::array<int32_t, kNumSyncParams> syncValues{};
    double tempo = TransportFollower::kDefaultTempo;
};
