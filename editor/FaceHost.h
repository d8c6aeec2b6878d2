// The face as a plug-in's editor shows it inside a host (the CLAP and VST 3
// editions): our connection to the X server held open for as long as the
// editor lives (so that a descriptor a host watches stays ours), the main
// view over an EditedEffect at the scale chosen (editor/FaceScale.h), and
// the view put into the host's X window, at its top-left corner, in a child
// window of ours at the face's fixed size. Main thread only; the host's
// timer or descriptor watch calls pump.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "toolkit/toolkit.h"

class EditedEffect;
class VossenUiView10;

class FaceHost {
public:
    // Null when no X server can be reached. The scale is chosen from the
    // host's factor (none: PULSEWANE_SCALE, then Xft.dpi) now that the
    // connection is open. The face's pictures come from the toolkit's
    // bundle: an edition that carries them elsewhere says so first.
    static std::unique_ptr<FaceHost> open(EditedEffect& effect, std::optional<double> hostFactor);
    // The face out of the host's window, then the connection closed.
    ~FaceHost();
    FaceHost(const FaceHost&) = delete;
    FaceHost& operator=(const FaceHost&) = delete;

    int descriptor() const { return connectionDescriptor; }
    // Pixels per point (1 or 2), and the face's size in pixels at it.
    int scale() const { return faceScale; }
    uint32_t pixelWidth() const;
    uint32_t pixelHeight() const;
    // The scale chosen again for a new host factor; the face keeps the one
    // it shows at (then false). `shows` says whether the caller shows it
    // elsewhere (a floating window).
    bool chooseScaleAgain(std::optional<double> hostFactor, bool shows);

    // Into the host's window (an X window id); a second call moves it.
    bool embedIn(unsigned long window);
    bool embedded() const { return hostParent != nullptr; }

    const std::shared_ptr<VossenUiView10>& face() const { return mainView; }
    // The toolkit's pass over the X events and the windows to redraw.
    void pump();
    // A value the face shows (a knob 0..4, or the rate code at 5).
    void show(int32_t index, float value);

private:
    FaceHost() = default;

    std::shared_ptr<void> connection;
    int connectionDescriptor = -1;
    int faceScale = 1;
    std::shared_ptr<VossenUiView10> mainView;
    tk::ViewPtr hostParent;
};
