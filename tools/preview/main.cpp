// pulsewane-preview: shows the plug-in's editor in a real X11 window, the
// way a Linux host does, for a person to look at and play with.
//
//   pulsewane-preview [--scale 1|2] [--seconds N] [PLUGIN]   host-like:
//       loads the module (default: the bundle beside this program), makes a
//       host window and opens the editor into it by its X11 window id.
//   pulsewane-preview --floating [--scale 1|2] [--seconds N]   the floating
//       mode: the editor gets a toolkit window reference, which only the
//       plug-in's own toolkit can make, so this mode runs the plug-in linked
//       in rather than loaded (with the bundle beside this program for images).
//
// --scale: the display scale the host reports before it opens the editor,
// as Carla does (effVendorSpecific 'PreS' 'AeCs'); without it the plug-in
// goes by PULSEWANE_SCALE and the display's Xft.dpi.
//
// The editor idles at 25 Hz until its window is closed or N seconds pass.
#include "vst2/vseditor10.h"
#include "vst2/VstXSynth.h"
#include "face/toolkit/toolkit.h"
#include "tools/preview/EditorHost.h"
#include "tools/preview/HostWindow.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

constexpr auto kIdlePeriod = std::chrono::milliseconds(40);

std::string bundleBesideProgram() {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "Pulsewane.vst" : (self.parent_path() / "Pulsewane.vst").string();
}

intptr_t linkedHostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Idles until `stop` says so or the time is up (seconds <= 0: no limit).
template <typename Stop>
void idleUntil(EditorHost& host, double seconds, Stop stop) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!stop() && (seconds <= 0 || std::chrono::steady_clock::now() < end)) {
        host.idleEditor();
        std::this_thread::sleep_for(kIdlePeriod);
    }
}

int runEmbedded(const std::string& plugin, double seconds, float scale) {
    auto host = EditorHost::load(plugin);
    if (scale > 0) host->sendScaleFactor(scale);
    HostWindow window(100, 100, 300, 200, "Pulsewane preview");
    host->openEditor(window.handle(), window.display());
    idleUntil(*host, seconds, [&] { return window.closeRequested(); });
    host->closeEditor();
    return 0;
}

int runFloating(double seconds, float scale) {
    tk::Bundle::setBundleForClassOverride(bundleBesideProgram());
    auto* synth = new VstXSynth(linkedHostCallback);
    auto host = EditorHost::adopt(synth->getAeffect());
    auto* editor = static_cast<vseditor10*>(synth->getEditor());
    if (!editor) throw EditorHostError("the effect has no editor");
    if (scale > 0) host->sendScaleFactor(scale);
    // The host's own window, of the toolkit's kind: the editor hides and
    // closes it and floats its face in a window of its own.
    auto hostWindow =
        tk::Window::create({100, 100, 300, 200}, tk::WindowStyleTitled, tk::BackingStoreBuffered,
                           true, nullptr);
    hostWindow->makeKeyAndOrderFront(nullptr);
    host->openEditor(hostWindow->windowRef());
    idleUntil(*host, seconds, [&] { return !editor->editorOpen.load(); });
    host->closeEditor();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool floating = false;
    double seconds = 0;
    float scale = 0;  // none given
    std::string plugin;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--floating")) {
            floating = true;
        } else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc &&
                   (!std::strcmp(argv[i + 1], "1") || !std::strcmp(argv[i + 1], "2"))) {
            scale = std::atoi(argv[++i]);
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr,
                         "usage: pulsewane-preview [--floating] [--scale 1|2] [--seconds N] "
                         "[PLUGIN]\n");
            return 2;
        } else {
            plugin = argv[i];
        }
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "pulsewane-preview: no X display (DISPLAY is not set)\n");
        return 1;
    }
    try {
        return floating ? runFloating(seconds, scale)
                        : runEmbedded(plugin.empty() ? bundleBesideProgram() : plugin, seconds,
                                      scale);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pulsewane-preview: %s\n", e.what());
        return 1;
    }
}
