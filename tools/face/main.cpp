// pulsewane-face --program NAME [--scale 1|2] [--edition vst2|lv2|clap|vst3]
//                [--tremolo-sync NOTE] [--panner-sync NOTE] [--tempo BPM] OUT.png
//
// Builds the editor offscreen for a fresh effect with the named factory
// program and writes its face at the scale: twice the point size (506 x 800
// pixels) unless --scale 1 asks for the point size itself (253 x 400).
// The VST 2 edition's face is its own editor's, for a real effect; the
// other editions' is the face every edition builds (FaceHost) for an effect
// that follows the song's tempo, with the syncs and the tempo given
// (PictureEffect.h). The images come from the bundle beside the tool
// (Pulsewane.vst), so the face is the one a host would show. Exit status:
// 0 written, 1 the file could not be written, 2 a wrong command line or an
// unknown program.
#include "FaceOptions.h"
#include "PictureEffect.h"

#include "face/FaceHost.h"

#include "vst2/vseditor10.h"
#include "vst2/VstXSynth.h"
#include "face/toolkit/offscreen.h"

#include <cairo.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace {

intptr_t host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

std::string bundleBesideTool() {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "Pulsewane.vst";
    std::string path(self, size_t(n));
    return path.substr(0, path.rfind('/') + 1) + "Pulsewane.vst";
}

int writeFace(VossenUiView10& view, const FaceOptions& options) {
    cairo_surface_t* face = tk::renderView(view, options.scale);
    cairo_status_t status = cairo_surface_write_to_png(face, options.output.c_str());
    cairo_surface_destroy(face);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "pulsewane-face: cannot write %s: %s\n", options.output.c_str(),
                     cairo_status_to_string(status));
        return 1;
    }
    return 0;
}

int findProgram(VstXSynth& synth, const std::string& name) {
    char text[64];
    for (int32_t p = 0; p < kNumPrograms; ++p) {
        text[0] = 0;
        if (synth.getProgramNameIndexed(0, p, text) && name == text) return p;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = parseFaceOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "pulsewane-face: %s\n", error.c_str());
        return 2;
    }

    tk::offscreen::use();
    tk::Bundle::setBundleForClassOverride(bundleBesideTool());

    VstXSynth synth(host);
    int program = findProgram(synth, options->program);
    if (program < 0) {
        std::fprintf(stderr, "pulsewane-face: no program \"%s\"; the programs are:\n",
                     options->program.c_str());
        char text[64];
        for (int32_t p = 0; p < kNumPrograms; ++p)
            if (synth.getProgramNameIndexed(0, p, text)) std::fprintf(stderr, "  %s\n", text);
        return 2;
    }
    if (options->edition != FaceEdition::vst2) {
        PictureEffect effect(kFactoryPrograms[program], options->syncs, options->tempo);
        std::shared_ptr<VossenUiView10> view = FaceHost::buildFace(&effect);
        int status = writeFace(*view, *options);
        view->setEffect(nullptr);
        return status;
    }
    synth.setProgram(program);

    auto& editor = *static_cast<vseditor10*>(synth.getEditor());
    editor.open(nullptr);
    int status = writeFace(*editor.getMainView(), *options);
    editor.close();
    return status;
}
