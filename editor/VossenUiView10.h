// VossenUiView10: the editor's face, 253 by 400 points, and the one junction
// between the controls and the effect. It draws nothing itself; the
// controller it owns (KnobDelegate10) fills it with the background panel,
// the knobs and the sample-rate buttons.
//
// Two ways through it:
//   updateParameters - a control changed: the value goes to the effect with
//                      editorUpdating set, so the effect does not hand it
//                      back to the editor, and the host is not told.
//   updateView       - the effect reported a change: the value goes to the
//                      controller, which sets a knob or the rate buttons.
//
// The effect is not owned (the effect owns the editor, which builds this
// view) and may be empty; the editor empties it when it goes, so that a view
// that outlives the effect reaches nothing. User-interface thread only.
#pragma once

#include "toolkit/toolkit.h"

#include <cstdint>
#include <memory>

class KnobDelegate10;
class VstXSynth;

class VossenUiView10 : public tk::View {
public:
    // initWithFrame:andEffect:
    static std::shared_ptr<VossenUiView10> initWithFrame(tk::Rect frame, VstXSynth* effect);
    VossenUiView10(tk::Rect frame, VstXSynth* effect);
    ~VossenUiView10() override;

    // Builds the whole content: the controller and, through it, every control.
    void awakeFromNib();

    // From the controls to the effect.
    void updateParameters(int32_t index, float value);
    // From the effect to the controls.
    void updateView(int32_t index, float value);

    VstXSynth* getEffect() const { return _effect; }
    void setEffect(VstXSynth* effect) { _effect = effect; }

    KnobDelegate10* knobView() const { return KnobView.get(); }

private:
    std::unique_ptr<KnobDelegate10> KnobView;
    VstXSynth* _effect = nullptr;
};
