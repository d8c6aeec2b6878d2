// The seam between the toolkit's core and a platform. The core owns views,
// images, mouse routing and the one drawing path: a display pass draws a
// window's marked area into the window's image surface and then hands that
// surface to the window's NativeWindow to present. A backend adds only what
// a platform has: screens, native windows, foreign parent handles and an
// event source. It never draws views itself.
//
// Which backend runs: the first toolkit call that needs one takes the
// platform's (makeX11Backend(), when the build has toolkit/x11/ and the
// backend can run, e.g. a display opens), else the offscreen one
// (offscreen.h). Tests and tools pick one outright with setBackend().
//
// Handles: the toolkit issues window references (Window::windowRef) and view
// handles (handleForView) and keeps a registry of the live ones, so that
// initWithWindowRef and viewForHandle recognise exactly those and never
// dereference anything else. A handle the registry does not know goes to the
// backend's adoptForeignParent, which must not dereference it either (an X11
// window id is a number, not an address).
//
// Everything here runs on the user-interface thread.
#pragma once

#include "face/toolkit/toolkit.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tk {

// The platform's side of one toolkit window, made when the window is made and
// dropped when it closes.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;

    // The window's frame changed (screen coordinates, origin lower-left,
    // title bar included).
    virtual void setFrame(Rect frame) = 0;
    virtual void show() = 0;  // makeKeyAndOrderFront
    virtual void hide() = 0;  // orderOut
    virtual void setLevel(int32_t level) = 0;
    // Window::setBackingScale changed the pixels per point: a window of ours
    // takes the new pixel size; one that is the platform's keeps its pixels
    // and hands the toolkit its frame in the new points
    // (Backend::takeFrameFromPlatform).
    virtual void setBackingScale(double scale) { (void)scale; }
    // The platform's id of the window (Window::nativeId); 0 when it has none.
    virtual uintptr_t nativeId() const { return 0; }
    virtual void setTitle(const std::string& title) { (void)title; }
    // A display pass drew `dirty` (content points, origin lower-left) into
    // `surface`, an ARGB image of the whole content at the window's
    // backingScale(). The surface stays the core's; take a reference to keep it.
    virtual void present(cairo_surface_t* surface, Rect dirty) = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual std::vector<ScreenPtr> screens() = 0;
    // Screen::resourceScaleFactor.
    virtual std::optional<double> resourceScaleFactor() { return std::nullopt; }
    // The backing scale a window starts with.
    virtual double initialBackingScale() const { return 1.0; }
    // Called from Window's constructor: the window is not complete yet, so
    // keep the reference and call nothing virtual on it.
    virtual std::unique_ptr<NativeWindow> createNativeWindow(Window& window) = 0;
    // A host's handle that the toolkit did not issue: a view standing for
    // that native window, or null when the backend cannot take it.
    virtual ViewPtr adoptForeignParent(void* handle) {
        (void)handle;
        return nullptr;
    }
    // The same for childViewForNativeParent: a window of ours of a fixed
    // content size inside that native window, which is left as it is.
    virtual ViewPtr adoptForeignParentWithSize(void* handle, Size size) {
        (void)handle;
        (void)size;
        return nullptr;
    }
    // Delivers the input that is waiting, through Window::sendMouseEvent,
    // and marks exposed content with setNeedsDisplay. Never blocks.
    virtual void dispatchEvents() {}
    // What holdEventSource (toolkit.h) answers.
    virtual std::shared_ptr<void> holdEventSource(int* descriptor) {
        *descriptor = -1;
        return nullptr;
    }

protected:
    // For adoptForeignParent: a window whose native side is given (e.g. the
    // host's own window) instead of made by createNativeWindow.
    static WindowPtr makeWindowWithNative(Rect contentRect, uint32_t styleMask,
                                          std::unique_ptr<NativeWindow> native);
    // The platform moved or resized the window itself (the user, a window
    // manager): take the new frame without telling the native side again.
    static void takeFrameFromPlatform(Window& window, Rect frame);
};

// The backend in use (chosen at the first call, see above).
Backend& backend();
// Makes `b` the backend for everything made from now on. Windows made
// before keep the native windows of the backend they were made with, which
// stays alive for them.
void setBackend(std::unique_ptr<Backend> b);

// Defined by toolkit/x11/ when it is there: null when the platform cannot
// run here (no display).
std::unique_ptr<Backend> makeX11Backend();

}  // namespace tk
