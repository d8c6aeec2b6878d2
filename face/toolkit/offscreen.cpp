// The offscreen backend: plain screens, windows that keep their last image,
// and a queue of injected mouse input.
#include "face/toolkit/offscreen.h"

#include "face/toolkit/internal.h"
#include "face/toolkit/offscreen_backend.h"

namespace tk::offscreen {

namespace {

// Null when another kind of backend is installed, so the hooks that dereference the result call
// use() first.
OffscreenBackend* active() { return dynamic_cast<OffscreenBackend*>(&backend()); }

// Also null when the window has no native side; the queries below then answer null, 0, false or an
// empty rectangle.
const OffscreenWindow* nativeOf(const Window& window) {
    return dynamic_cast<const OffscreenWindow*>(window.native());
}

}  // namespace

OffscreenWindow::~OffscreenWindow() {
    if (last_) cairo_surface_destroy(last_);
}

// Takes its own reference, so the image survives when a resized window destroys its surface before
// the next present. Holding it also keeps the address from being reused, so an equal pointer means
// the same surface.
void OffscreenWindow::present(cairo_surface_t* surface, Rect dirty) {
    if (surface != last_) {
        if (last_) cairo_surface_destroy(last_);
        last_ = cairo_surface_reference(surface);
    }
    ++presents_;
    lastDirty_ = dirty;
}

std::unique_ptr<NativeWindow> OffscreenBackend::createNativeWindow(Window& window) {
    auto w = std::make_unique<OffscreenWindow>(window);
    w->frame_ = window.frame();
    return w;
}

void OffscreenBackend::dispatchEvents() {
    // Input injected while this runs waits for the next pump.
    std::deque<Input> pending;
    // A handler that injects input pushes onto queue_, which would invalidate the loop's iterators
    // if the loop walked that deque itself.
    pending.swap(queue_);
    for (auto& in : pending) {
        // Input for a window that has gone is dropped; otherwise the lock keeps the window alive
        // until sendEvent returns.
        auto w = in.window.lock();
        if (w) w->sendEvent(in.event);
    }
}

void use() {
    // Replacing an offscreen backend already in place would lose its screens, scale and queued
    // input.
    if (!active()) setBackend(std::make_unique<OffscreenBackend>());
}

void setScreens(std::vector<Rect> frames) {
    use();
    auto* b = active();
    b->screens_.clear();
    for (Rect f : frames) b->screens_.push_back(std::make_shared<Screen>(f));
}

void setMainScreenSize(float width, float height) { setScreens({Rect{0, 0, width, height}}); }

void setNoScreen() { setScreens({}); }

void setBackingScale(double scale) {
    use();
    // Zero or a negative scale is ignored and the earlier one stays.
    if (scale > 0) active()->scale_ = scale;
}

void injectMouseEvent(Window& window, EventType type, Point locationInWindow) {
    injectEvent(window, Event(type, locationInWindow, &window));
}

void injectEvent(Window& window, const Event& event) {
    use();
    // The window must be owned by a shared_ptr: otherwise the weak pointer is empty and the event
    // is dropped at dispatch.
    active()->queue_.push_back({window.weak_from_this(), event});
}

void setResourceScaleFactor(std::optional<double> factor) {
    use();
    active()->resourceScale_ = factor;
}

cairo_surface_t* lastSurface(const Window& window) {
    const OffscreenWindow* n = nativeOf(window);
    return n ? n->last_ : nullptr;
}

int presentCount(const Window& window) {
    const OffscreenWindow* n = nativeOf(window);
    return n ? n->presents_ : 0;
}

Rect lastDirtyRect(const Window& window) {
    const OffscreenWindow* n = nativeOf(window);
    return n ? n->lastDirty_ : Rect{};
}

bool isShown(const Window& window) {
    const OffscreenWindow* n = nativeOf(window);
    return n && n->shown_;
}

bool writePNG(const Window& window, const std::string& path) {
    cairo_surface_t* s = lastSurface(window);
    return s && cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace tk::offscreen
