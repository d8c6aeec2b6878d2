// FaceHost: the face as an edition's editor shows it. It builds the main
// view for an effect, picks the scale, and shows the face one of two ways:
//   embedded - in a child window of ours at the face's fixed size, at the
//              top-left of the host's window (an X window id); the child
//              says its size in its hints, in pixels, before the host maps
//              it; a second call moves the face to the new parent;
//   floating - in a top-level window of its own, centred on the main screen
//              on whole points of the scale; made anew when shown after the
//              user closed it.
// Its destructor tears down what it built: the face is cut off from the
// effect and leaves its window, our child goes with it, a floating window
// closes. The LV2 and CLAP editors hold one each; the VST 2 editor, whose
// windows are its own (vossenCustomWindow10, the host's resized window),
// builds its faces with buildFace. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "face/VossenUiView10.h"
#include "face/toolkit/toolkit.h"

class EditedEffect;

class FaceHost {
public:
    // The floating window's style: a title bar with close and minimise.
    static constexpr uint32_t kFloatingStyle =
        tk::WindowStyleTitled | tk::WindowStyleClosable | tk::WindowStyleMiniaturizable;

    // A new face, 253 x 400 points, editing `effect`, its controls awake.
    static std::shared_ptr<VossenUiView10> buildFace(EditedEffect* effect);

    // The face built, the scale picked from the host's factor
    // (face/FaceScale.h); nothing shown yet.
    FaceHost(EditedEffect* effect, std::optional<double> hostFactor);
    ~FaceHost();
    FaceHost(const FaceHost&) = delete;
    FaceHost& operator=(const FaceHost&) = delete;

    VossenUiView10* face() const { return mainView.get(); }
    // Pixels per point: 1 or 2.
    int scale() const { return faceScale; }
    // Picks the scale again; false (and the scale kept) while the face shows.
    bool repickScale(std::optional<double> hostFactor);

    // Embedded: false when the parent is no window the toolkit can reach.
    bool embedIn(void* nativeParent);
    // Floating: the window shown, made first when there is none or the user
    // closed it; false when no screen or window can be had.
    bool showFloating(const std::string& title);
    // The window that shows the face (our child, or the floating one), or null.
    tk::Window* shownWindow() const;
    tk::Window* floatingWindow() const { return window.get(); }
    // The floating window, after the user closed it.
    bool floatingClosed() const { return window && window->isClosed(); }
    // Forgets a floating window the user closed.
    void dropClosedWindow();
    bool shows() const { return hostParent || (window && !window->isClosed()); }

private:
    std::shared_ptr<VossenUiView10> mainView;
    int faceScale = 1;
    // Embedded: the content of our child window in the host's window.
    tk::ViewPtr hostParent;
    // Floating: the window of its own.
    tk::WindowPtr window;
};
