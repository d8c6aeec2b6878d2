// The toolkit's backend on an X server.
//
// Made only when a connection can be opened (makeX11Backend() answers null
// otherwise, and the toolkit stays offscreen: the editor then opens as with
// a null handle and the plug-in goes on processing). It holds no connection
// of its own: its native windows do, so that once the last of them is gone
// (the editor closed, the effect destroyed) no X resource of ours is left on
// the server. A call that finds no server any more degrades to what the
// offscreen backend does: no screen, windows without a native side, no
// foreign parent.
//
// A host's handle the toolkit did not issue is taken as an X window id; a
// number that is no window of the display is refused without harm.
#pragma once

#include "face/toolkit/backend.h"

#include <optional>

namespace tk::x11 {

class X11Backend final : public Backend {
public:
    std::vector<ScreenPtr> screens() override;
    // Xft.dpi over 96, from the server's resource string.
    std::optional<double> resourceScaleFactor() override;
    std::unique_ptr<NativeWindow> createNativeWindow(Window& window) override;
    ViewPtr adoptForeignParent(void* handle) override;
    ViewPtr adoptForeignParentWithSize(void* handle, Size size) override;
    // Drains the calling thread's connection without blocking.
    void dispatchEvents() override;
    // The calling thread's connection (opened if need be) and its descriptor.
    std::shared_ptr<void> holdEventSource(int* descriptor) override;

    // For native windows: the platform changed a window's frame.
    static void platformResized(Window& window, Rect frame) { takeFrameFromPlatform(window, frame); }

private:
    // Without a size: the covering kind of ForeignParent.
    ViewPtr adopt(void* handle, std::optional<Size> fixedSize);
};

}  // namespace tk::x11
