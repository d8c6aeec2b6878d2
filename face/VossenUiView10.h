// VossenUiView10: the editor's face, 253 by 400 points, and the one junction
// between the controls and the effect. It draws nothing itself; the
// controller it owns (KnobDelegate10) fills it with the background panel,
// the knobs and the sample-rate buttons.
//
// Two ways through it:
//   updateParameters - a control changed: the value goes to the effect
//                      (EditedEffect: in VST 2 the effect does not hand it
//                      back to the editor, and the host is not told), and
//                      likewise a knob's move and a gesture's beginning and
//                      end.
//   updateView       - the effect reported a change: the value goes to the
//                      controller, which sets a knob or the rate buttons
//                      (updateSync a note-value selector, tempoChanged the
//                      synced readouts).
//
// The effect is not owned (the edition's editor object owns it and builds
// this view) and may be empty; the editor empties it when it goes, so that a view
// that outlives the effect reaches nothing. User-interface thread only.
#pragma once

#include "core/parameters.h"
#include "face/toolkit/toolkit.h"

#include <array>
#include <cstdint>
#include <memory>

class KnobDelegate10;
class EditedEffect;

class VossenUiView10 : public tk::View {
public:
    // initWithFrame:andEffect:
    static std::shared_ptr<VossenUiView10> initWithFrame(tk::Rect frame, EditedEffect* effect);
    VossenUiView10(tk::Rect frame, EditedEffect* effect);
    ~VossenUiView10() override;

    // Builds the whole content: the controller and, through it, every control.
    void awakeFromNib();

    // From the controls to the effect.
    void updateParameters(int32_t index, float value);
    void knobMoved(int32_t index, const std::array<float, kNumKnobParams>& knobs);
    void beginGesture(int32_t index);
    void endGesture(int32_t index);
    // The user picked a note value for sync 0 (tremolo) or 1 (panner).
    void pickSync(int32_t sync, int32_t noteValue);
    // From the effect to the controls.
    void updateView(int32_t index, float value);
    // A sync's note value, and the host's tempo, which synced readouts read
    // from the effect (EditedEffect::hostTempo).
    void updateSync(int32_t sync, int32_t noteValue);
    void tempoChanged();

    EditedEffect* getEffect() const { return _effect; }
    void setEffect(EditedEffect* effect) { _effect = effect; }

    KnobDelegate10* knobView() const { return KnobView.get(); }

private:
    std::unique_ptr<KnobDelegate10> KnobView;
    EditedEffect* _effect = nullptr;
};
