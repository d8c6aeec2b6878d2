// The offscreen backend: plain screens, windows that keep their last image,
// and a queue of injected mouse input.
#include "face/toolkit/offscreen.h"

#include "face/toolkit/internal.h"
#include "face/toolkit/offscreen_backend.h"

namespace tk::offscreen {

namespace {

// Null when another backend is current. The call to backend() also chooses one if none has been
// chosen yet.
OffscreenBackend* active() { return dynamic_cast<OffscreenBackend*>(&backend()); }

// Looks at the window's own native side, not the current backend, so a window made before a switch
// still answers. Null for another backend's window, and the queries below then return null, 0, an
// empty rectangle or false.
const OffscreenWindow* nativeOf(const Window& window) {
    return dynamic_cast<const OffscreenWindow*>(window.native());
}

}  // namespace

OffscreenWindow::~OffscreenWindow() {
    if (last) cairo_surface_destroy(last);
}

void OffscreenWindow::present(cairo_surface_t* surface, Rect dirty) {
    // A display pass reuses its surface until the pixel size changes, so the pointer is usually
    // the same and the reference already held is enough.
    if (surface != last) {
        if (last) cairo_surface_destroy(last);
        last = cairo_surface_reference(surface);
    }
    ++presents;
    lastDirty = dirty;
}

std::unique_ptr<NativeWindow> OffscreenBackend::createNativeWindow(Window& window) {
    auto w = std::make_unique<OffscreenWindow>(window);
    w->frame = window.frame();
    return w;
}

void OffscreenBackend::dispatchEvents() {
    // Input injected while this runs waits for the next pump.
    std::deque<Input> pending;
    // The swap also keeps the loop valid: a handler that injects input would otherwise grow the
    // deque being walked.
    pending.swap(queue);
    for (auto& in : pending) {
        // Input for a window that has since gone is dropped; the lock keeps a living one alive
        // while its handlers run.
        auto w = in.window.lock();
        if (w) w->sendEvent(in.event);
    }
}

void use() {
    // An active offscreen backend is kept, with its screens, scale and queued input. The setters
    // call this first, so active() is not null after it.
    if (!active()) setBackend(std::make_unique<OffscreenBackend>());
}

void setScreens(std::vector<Rect> frames) {
    use();
    auto* b = active();
    b->screensList.clear();
    for (Rect f : frames) b->screensList.push_back(std::make_shared<Screen>(f));
}

void setMainScreenSize(float width, float height) { setScreens({Rect{0, 0, width, height}}); }

void setNoScreen() { setScreens({}); }

void setBackingScale(double scale) {
    use();
    // Zero or a negative scale leaves the previous one in place.
    if (scale > 0) active()->scale = scale;
}

void injectMouseEvent(Window& window, EventType type, Point locationInWindow) {
    injectEvent(window, Event(type, locationInWindow, &window));
}

void injectEvent(Window& window, const Event& event) {
    use();
    active()->queue.push_back({window.weak_from_this(), event});
}

void setResourceScaleFactor(std::optional<double> factor) {
    use();
    active()->resourceScale = factor;
}

cairo_surface_t* lastSurface(const Window& window) {
    const OffscreenWindow* n = nativeOf(window);
    return n ? n->last : nullptr;
}

int presentCount(const Window& window) {
    const OffscreenWindow* n = nativeOf(window);
    return n ? n->presents : 0;
}

Rect lastDirtyRect(const Window& window) {
    const OffscreenWindow* n = nativeOf(window);
    return n ? n->lastDirty : Rect{};
}

bool isShown(const Window& window) {
    const OffscreenWindow* n = nativeOf(window);
    return n && n->shown;
}

bool writePNG(const Window& window, const std::string& path) {
    cairo_surface_t* s = lastSurface(window);
    return s && cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace tk::offscreen
