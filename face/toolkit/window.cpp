// Windows: frame and content, showing and closing, and the routing of mouse
// events to the view that takes the press.
#include "face/toolkit/backend.h"
#include "face/toolkit/internal.h"
#include "face/toolkit/toolkit.h"

#include <algorithm>
#include <cmath>

namespace tk {

namespace {

// The height AppKit gives a standard title bar.
constexpr float kTitleBarHeight = 22;

// Turns a content height into a frame height: 300 of content in a titled window makes a frame of
// 322, and without the title bit the frame stays 300.
float titleHeight(uint32_t styleMask) {
    return (styleMask & WindowStyleTitled) ? kTitleBarHeight : 0;
}

// Shared by all windows here and not owning. orderOut() and the destructor clear it when it names
// their window, so it does not outlive its target.
Window* gKeyWindow = nullptr;

}  // namespace

namespace detail {

// Never destroyed, like the view registry (handles.cpp).
std::vector<Window*>& liveWindows() {
    static auto* windows = new std::vector<Window*>;
    return *windows;
}

// Compares addresses only and never reads through the handle, so a stale pointer from a host can
// be asked about.
bool isLiveWindow(const void* handle) {
    if (!handle) return false;
    auto& w = liveWindows();
    return std::find(w.begin(), w.end(), handle) != w.end();
}

Window* keyWindow() { return gKeyWindow; }
void setKeyWindow(Window* window) { gKeyWindow = window; }

}  // namespace detail

int32_t windowLevelForKey(int32_t key) {
    // CoreGraphics' levels for the keys the editor can ask for: normal 0,
    // floating 3, modal panel 8; anything else sits with the normal windows.
    switch (key) {
    case kFloatingWindowLevelKey:
        return 3;
    case 10:
        return 8;
    default:
        return 0;
    }
}

// Registers before the native window is created, so the backend receives a window that already has
// its scale and a content view.
Window::Window(Rect contentRect, uint32_t styleMask)
    : frame_{contentRect.x, contentRect.y, contentRect.width,
             contentRect.height + titleHeight(styleMask)},
      styleMask_(styleMask) {
    backingScale_ = backend().initialBackingScale();
    registerLive();
    native_ = backend().createNativeWindow(*this);
}

Window::Window(Rect contentRect, uint32_t styleMask, std::unique_ptr<NativeWindow> native)
    : frame_{contentRect.x, contentRect.y, contentRect.width,
             contentRect.height + titleHeight(styleMask)},
      styleMask_(styleMask),
      native_(std::move(native)) {
    registerLive();
}

// Every window starts with an empty content view. setContentView() sizes it again from
// contentRect(), so frame_ and styleMask_ must be set by now.
void Window::registerLive() {
    detail::liveWindows().push_back(this);
    auto content = std::make_shared<View>(Rect{0, 0, frame_.width, contentRect().height});
    setContentView(content);
}

Window::~Window() {
    auto& w = detail::liveWindows();
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
    if (gKeyWindow == this) gKeyWindow = nullptr;
    // The view is shared and may outlive the window, so its pointer back must not dangle.
    if (contentView_) contentView_->hostWindow_ = nullptr;
    native_.reset();
    if (surface_) cairo_surface_destroy(surface_);
}

std::shared_ptr<Window> Window::create(Rect contentRect, uint32_t styleMask, int32_t, bool,
                                       ScreenPtr) {
    return std::shared_ptr<Window>(new Window(contentRect, styleMask));
}

// The cast waits until the address is found in the live list. The result shares ownership with the
// existing owners; it is null for an unknown or closed window, or once the last owner has let go.
std::shared_ptr<Window> Window::initWithWindowRef(void* handle) {
    if (!detail::isLiveWindow(handle)) return nullptr;
    auto* window = static_cast<Window*>(handle);
    if (window->closed_) return nullptr;
    return window->weak_from_this().lock();
}

void* Window::windowRef() { return this; }

uintptr_t Window::nativeId() const { return native_ ? native_->nativeId() : 0; }

void Window::setTitle(const std::string& title) {
    title_ = title;
    if (native_) native_->setTitle(title_);
}

// The title bar comes off the height alone, as the origin is the lower-left corner. A titled frame
// 322 high gives 300, and one 10 high gives 0, not -12.
Rect Window::contentRect() const {
    float title = titleHeight(styleMask_);
    float h = frame_.height > title ? frame_.height - title : 0;
    return {frame_.x, frame_.y, frame_.width, h};
}

void Window::setFrame(Rect frame, bool display, bool) {
    frame_ = frame;
    Rect content = contentRect();
    if (contentView_) {
        contentView_->setFrame({0, 0, content.width, content.height});
        contentView_->setNeedsDisplay(true);
    }
    if (native_) native_->setFrame(frame_);
    if (display) this->display();
}

void Window::setContentView(ViewPtr view) {
    // Runs before the new view is attached, so passing the current content view again is fine: its
    // host is set back below.
    if (contentView_) contentView_->hostWindow_ = nullptr;
    // A view is the content of one window at a time.
    if (view && view->hostWindow_ && view->hostWindow_ != this) view->hostWindow_->contentView_.reset();
    contentView_ = std::move(view);
    // The old hover view is forgotten without a mouseExited.
    hoverView_.reset();
    if (!contentView_) return;
    // View::window() climbs to the root to find the host, so a content view must have no
    // superview.
    contentView_->removeFromSuperview();
    Rect content = contentRect();
    contentView_->setFrame({0, 0, content.width, content.height});
    contentView_->hostWindow_ = this;
    contentView_->setNeedsDisplay(true);
}

void Window::setLevel(int32_t level) {
    level_ = level;
    if (native_) native_->setLevel(level);
}

void Window::setBackgroundColor(Color c) {
    background_ = c;
    if (contentView_) contentView_->setNeedsDisplay(true);
}

void Window::setOpaque(bool opaque) { opaque_ = opaque; }

void Window::display() {
    if (!closed_) detail::displayWindow(*this);
}

void Window::makeKeyAndOrderFront(void*) {
    if (closed_) return;
    visible_ = true;
    gKeyWindow = this;
    if (native_) native_->show();
}

void Window::orderOut(void*) {
    visible_ = false;
    if (gKeyWindow == this) gKeyWindow = nullptr;
    if (native_) native_->hide();
}

// Hides first, while native_ still exists to take the call. The object stays in the live list
// until destroyed, with native_ null, which is why other methods test both native_ and closed_.
void Window::close() {
    if (closed_) return;
    orderOut(nullptr);
    closed_ = true;
    mouseOwner_.reset();
    hoverView_.reset();
    native_.reset();
}

void Window::setBackingScale(double scale) {
    // Written as a negation so that NaN is refused along with zero and negative scales.
    if (!(scale > 0) || !std::isfinite(scale) || scale == backingScale_) return;
    backingScale_ = scale;
    if (native_) native_->setBackingScale(scale);
    if (contentView_) contentView_->setNeedsDisplay(true);
}

bool Window::isKeyWindow() const { return gKeyWindow == this; }

void Window::sendMouseEvent(EventType type, Point locationInWindow) {
    sendEvent(Event(type, locationInWindow, this));
}

void Window::sendEvent(const Event& received) {
    if (closed_) return;
    // A view may close the window, or drop it, while it handles the event.
    auto self = weak_from_this().lock();
    // Rebuilt so that views see this window as the event's window, whatever the sender put there.
    const Event event(received.type(), received.locationInWindow(), this,
                      received.modifierFlags(), received.clickCount(), received.scrollingDeltaY());
    const Point where = event.locationInWindow();
    switch (event.type()) {
    case EventType::MouseDown: {
        moveHover(event);
        mouseOwner_.reset();
        View* hit = contentView_ ? contentView_->hitTest(where) : nullptr;
        bool wasKey = isKeyWindow();
        // The press makes the window key even if it hits no view.
        gKeyWindow = this;
        if (!hit) return;
        // The first press on a window that was not key only activates it, unless the view accepts
        // it. mouseOwner_ is then empty, so the drags and release that follow reach no view.
        if (!wasKey && !hit->acceptsFirstMouse(&event)) return;
        // The view may go while it handles the press; the drag then ends.
        mouseOwner_ = hit->weak_from_this();
        hit->mouseDown(event);
        return;
    }
    case EventType::MouseDragged:
        moveHover(event);
        // Drags follow the view that took the press, even when the pointer has left it.
        if (auto owner = mouseOwner_.lock()) owner->mouseDragged(event);
        return;
    case EventType::MouseUp:
        if (auto owner = mouseOwner_.lock()) {
            // Cleared before the call, so a new press started inside the handler keeps its own
            // owner.
            mouseOwner_.reset();
            owner->mouseUp(event);
        }
        // What is under the pointer once the button is up.
        if (!closed_) moveHover(event);
        return;
    case EventType::MouseMoved:
    case EventType::MouseExited:
        moveHover(event);
        return;
    case EventType::ScrollWheel: {
        moveHover(event);
        View* hit = contentView_ ? contentView_->hitTest(where) : nullptr;
        if (!hit) return;
        // Holds the view until its handler returns, even if that removes it from the tree.
        auto keep = hit->weak_from_this().lock();
        hit->scrollWheel(event);
        return;
    }
    }
}

void Window::moveHover(const Event& event) {
    View* under = nullptr;
    if (event.type() != EventType::MouseExited && contentView_)
        under = contentView_->hitTest(event.locationInWindow());
    auto before = hoverView_.lock();
    if (before.get() == under) return;
    auto now = under ? under->weak_from_this().lock() : nullptr;
    // Stored before any handler runs, so a nested event compares against the new view and does not
    // send the same exit twice.
    hoverView_ = now;
    if (before) before->mouseExited(event);
    // The exit handler may have closed the window or moved the hover on; then this view is not
    // entered.
    if (now && hoverView_.lock() == now) now->mouseEntered(event);
}

WindowPtr Backend::makeWindowWithNative(Rect contentRect, uint32_t styleMask,
                                        std::unique_ptr<NativeWindow> native) {
    return std::shared_ptr<Window>(new Window(contentRect, styleMask, std::move(native)));
}

// Like setFrame(), but native_ is not told: the size came from the platform, and sending it back
// would ask for another resize. It only marks the content for redrawing.
void Backend::takeFrameFromPlatform(Window& window, Rect frame) {
    window.frame_ = frame;
    Rect content = window.contentRect();
    if (window.contentView_) {
        window.contentView_->setFrame({0, 0, content.width, content.height});
        window.contentView_->setNeedsDisplay(true);
    }
}

}  // namespace tk
