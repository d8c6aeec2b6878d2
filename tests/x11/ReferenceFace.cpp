/*
 * Draws the plug-in's face without a window, from an effect built for that one call. The
 * parameters go into the effect first and then into the face's controls, with a wrapper adding
 * note values and tempo when they are given. The finished drawing outlives the effect and the
 * face. Two helpers supply what a test needs around it: the rate code read back from an effect,
 * and the place of a readout, measured on a face that has no effect.
 */
#include "tests/x11/ReferenceFace.h"

#include "face/controls/KnobDelegate10.h"
#include "face/controls/ValueReadout.h"
#include "face/VossenUiView10.h"
#include "vst2/VstEditedEffect.h"
#include "vst2/VstXSynth.h"
#include "face/toolkit/offscreen.h"
#include "face/toolkit/toolkit.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

intptr_t hostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    // The effect is told it runs in a VST 2.4 host; every other request gets 0.
    return opcode == audioMasterVersion ? 2400 : 0;
}

// The VST 2 effect's values with the syncs of an edition that has them.
class SyncingEffect final : public EditedEffect {
public:
    // The effect is held by reference and must outlive this object, while the syncs are copied.
    SyncingEffect(EditedEffect& values, const ReferenceSyncs& syncs)
        : values(values), given(syncs) {}
    float getParameter(int32_t index) override { return values.getParameter(index); }
    void setParameter(int32_t index, float value) override { values.setParameter(index, value); }
    void beginGesture(int32_t) override {}
    void endGesture(int32_t) override {}
    bool syncs() const override { return true; }
    int32_t syncValue(int32_t sync) override { return given.noteValues[sync]; }
    double hostTempo() override { return given.tempo; }

private:
    EditedEffect& values;
    ReferenceSyncs given;
};

}  // namespace

cairo_surface_t* renderReferenceFace(const std::array<float, 6>& parameters, double scale,
                                     const std::optional<ShownReadout>& readout,
                                     const std::optional<ReferenceSyncs>& syncs) {
    tk::offscreen::use();
    tk::Bundle::setBundleForClassOverride(PULSEWANE_BUNDLE_DIR);
    auto synth = std::make_unique<VstXSynth>(hostCallback);
    for (int i = 0; i < 6; ++i) synth->setParameter(i, parameters[i]);
    VstEditedEffect vst2(synth.get());
    std::optional<SyncingEffect> syncing;
    if (syncs) syncing.emplace(vst2, *syncs);
    // The face gets a plain pointer to one of two locals, so both must stay in place until the
    // drawing is done.
    EditedEffect* edited = syncing ? static_cast<EditedEffect*>(&*syncing) : &vst2;
    auto face = VossenUiView10::initWithFrame({0, 0, 253, 400}, edited);
    face->awakeFromNib();
    for (int i = 0; i < 6; ++i) face->updateView(i, parameters[i]);
    if (readout) face->knobView()->readoutForParameter(readout->parameter)->setText(readout->text);
    cairo_surface_t* pixels = tk::renderView(*face, scale);
    // The effect objects end with this call, so the face lets go of them first. The surface passes
    // to the caller, who destroys it.
    face->setEffect(nullptr);
    return pixels;
}

float shownRateCode(AEffect* effect) {
    char text[256] = "";
    // The display text is parsed from its leading number; a text that does not start with one
    // gives 0.
    effect->dispatcher(effect, effGetParamDisplay, 5, 0, text, 0.0f);
    return std::strtof(text, nullptr);
}

PixelBox readoutStrip(int parameter, int scale) {
    auto face = VossenUiView10::initWithFrame({0, 0, 253, 400}, nullptr);
    face->awakeFromNib();
    tk::Rect f = face->knobView()->readoutForParameter(parameter)->frame();
    auto px = [scale](float points) { return static_cast<int>(std::lround(points * scale)); };
    // The frame's y counts up from the bottom of the 400-point face, pixels count down from the
    // top. A strip at y 100, 20 high, starts 280 points down, which is pixel 560 at 2x.
    return {px(f.x), px(400 - (f.y + f.height)), px(f.width), px(f.height)};
}
