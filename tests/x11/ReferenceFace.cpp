#include "tests/x11/ReferenceFace.h"

#include "editor/VossenUiView10.h"
#include "editor/VstEditedEffect.h"
#include "engine/VstXSynth.h"
#include "toolkit/offscreen.h"
#include "toolkit/toolkit.h"

#include <memory>

namespace {

intptr_t hostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

}  // namespace

cairo_surface_t* renderReferenceFace(const std::array<float, 6>& parameters) {
    tk::offscreen::use();
    tk::Bundle::setBundleForClassOverride(PULSEWANE_BUNDLE_DIR);
    auto synth = std::make_unique<VstXSynth>(hostCallback);
    for (int i = 0; i < 6; ++i) synth->setParameter(i, parameters[i]);
    VstEditedEffect edited(synth.get());
    auto face = VossenUiView10::initWithFrame({0, 0, 253, 400}, &edited);
    face->awakeFromNib();
    for (int i = 0; i < 6; ++i) face->updateView(i, parameters[i]);
    cairo_surface_t* pixels = tk::renderView(*face, 1.0);
    face->setEffect(nullptr);
    return pixels;
}
