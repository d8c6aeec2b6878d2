// Lv2Editor: the LV2 edition's editor, one per UI instance (ui:X11UI). It
// builds the same face as the VST 2 editor, editing the plug-in through
// Lv2EditedEffect, and shows it one of two ways:
//   ui:parent given - in a child window of ours inside the host's window
//                     (the host's window stays as the host made it): the
//                     child is the face's size in pixels and says so in its
//                     size hints (minimum = maximum = base), which suil
//                     reads, and its id is the widget the host embeds;
//   no ui:parent    - in a top-level window of its own, shown at once and
//                     centred on the screen; its id is the widget. When the
//                     user closes it, idle answers 1 until show() opens it
//                     again.
// When the host offers ui:resize it is told the face's size in pixels.
//
// The scale (face/FaceScale.h) is picked once, at instantiate: the host's
// ui:scaleFactor first, then PULSEWANE_SCALE, then Xft.dpi. Either window
// takes it before it shows; at 2 the face is 506 x 800 pixels, and every
// point of it (hit tests, the drag rule) stays where it was.
//
// Like the VST 2 editor it keeps its own X connection (never the host's,
// never XInitThreads) and the host's idle (ui:idleInterface, 20 to 60 Hz)
// pumps it. Every call comes on the host's user-interface thread, which
// LV2 makes the UI's one thread, so nothing is parked for another.
//
// Cleanup may come after the host destroyed its window: our child went
// with it, and what we still send about it fails on our connection alone
// (the toolkit's Connection keeps those errors from the host). A gesture
// still open is ended first.
#pragma once

#include "face/FaceHost.h"
#include "lv2/Lv2EditedEffect.h"
#include "lv2/Lv2UiFeatures.h"
#include "face/toolkit/toolkit.h"

#include <cstdint>
#include <memory>
#include <optional>

class Lv2Editor {
public:
    // Null when no window can show the face: no X server, or a parent that
    // is no window of it. The face's pictures come from bundlePath when it
    // holds them, else from the bundle that holds this code.
    static std::unique_ptr<Lv2Editor> create(const Lv2UiFeatures& features,
                                             LV2UI_Write_Function write,
                                             LV2UI_Controller controller, const char* bundlePath);
    ~Lv2Editor();

    Lv2Editor(const Lv2Editor&) = delete;
    Lv2Editor& operator=(const Lv2Editor&) = delete;

    // The X window id the host takes as the UI's widget.
    uintptr_t widget() const;

    // port_event: protocol 0 (one float) on a knob's port, a sync's, the
    // rate code port or the host_tempo port; anything else is ignored.
    void portEvent(uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);
    // ui:idleInterface: 1 once the user closed the window of its own, else 0.
    int idle();
    // ui:showInterface: map or unmap the window; show() reopens a closed
    // window of its own. 0: done.
    int show();
    int hide();

    // The host's ui:scaleFactor, as it was offered at instantiate.
    std::optional<float> hostScaleFactor() const { return hostScale; }
    // Pixels per point of the face: 1 or 2.
    int faceScale() const { return faceHost.scale(); }

private:
    Lv2Editor(const Lv2UiFeatures& features, LV2UI_Write_Function write,
              LV2UI_Controller controller);
    bool openOwnWindow();

    // Declared before the face, which points to it: it goes last.
    Lv2EditedEffect edited;
    std::optional<float> hostScale;
    FaceHost faceHost;
};
