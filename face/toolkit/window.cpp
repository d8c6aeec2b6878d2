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

float titleHeight(uint32_t styleMask) {
    return (styleMask & WindowStyleTitled) ? kTitleBarHeight : 0;
}

// A plain pointer that owns nothing; orderOut() and the destructor clear it, so it does not
// outlive its window.
Window* gKeyWindow = nullptr;

}  // namespace

namespace detail {

// Never destroyed, like the view registry (handles.cpp).
std::vector<Window*>& liveWindows() {
    static auto* windows = new std::vector<Window*>;
    return *windows;
}

// Compares addresses only, so a handle of unknown origin can be tested without being dereferenced.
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

Window::Window(Rect contentRect, uint32_t styleMask)
    : frameRect{contentRect.x, contentRect.y, contentRect.width,
                contentRect.height + titleHeight(styleMask)},
      styleMaskValue(styleMask) {
    backingScaleValue = backend().initialBackingScale();
    // Runs before the native window is made, so createNativeWindow() receives a window that
    // already has its scale, frame and content view.
    registerLive();
    nativePtr = backend().createNativeWindow(*this);
}

Window::Window(Rect contentRect, uint32_t styleMask, std::unique_ptr<NativeWindow> native)
    : frameRect{contentRect.x, contentRect.y, contentRect.width,
                contentRect.height + titleHeight(styleMask)},
      styleMaskValue(styleMask),
      nativePtr(std::move(native)) {
    // The backend is not asked for a scale on this path: backingScaleValue stays at 1.0 until
    // setBackingScale() is called.
    registerLive();
}

void Window::registerLive() {
    detail::liveWindows().push_back(this);
    // contentRect() takes the title bar off again: a titled window asked for 400 by 300 has a
    // frame 322 high and a content view 300 high.
    auto content = std::make_shared<View>(Rect{0, 0, frameRect.width, contentRect().height});
    setContentView(content);
}

Window::~Window() {
    auto& w = detail::liveWindows();
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
    if (gKeyWindow == this) gKeyWindow = nullptr;
    // Others may still hold the content view; without this its window() would return a dangling
    // pointer.
    if (contentViewPtr) contentViewPtr->hostWindow = nullptr;
    nativePtr.reset();
    if (surface) cairo_surface_destroy(surface);
}

std::shared_ptr<Window> Window::create(Rect contentRect, uint32_t styleMask, int32_t, bool,
                                       ScreenPtr) {
    // The constructor is protected, out of reach of make_shared, hence the plain new.
    return std::shared_ptr<Window>(new Window(contentRect, styleMask));
}

std::shared_ptr<Window> Window::initWithWindowRef(void* handle) {
    if (!detail::isLiveWindow(handle)) return nullptr;
    auto* window = static_cast<Window*>(handle);
    if (window->closed) return nullptr;
    // Shares ownership with the existing holders, and gives null if the last of them has already
    // let go.
    return window->weak_from_this().lock();
}

void* Window::windowRef() { return this; }

uintptr_t Window::nativeId() const { return nativePtr ? nativePtr->nativeId() : 0; }

void Window::setTitle(const std::string& title) {
    titleString = title;
    if (nativePtr) nativePtr->setTitle(titleString);
}

Rect Window::contentRect() const {
    float title = titleHeight(styleMaskValue);
    // A frame lower than its title bar gives a content height of 0, not a negative one: 10 high
    // with a title of 22 yields 0.
    float h = frameRect.height > title ? frameRect.height - title : 0;
    return {frameRect.x, frameRect.y, frameRect.width, h};
}

void Window::setFrame(Rect frame, bool display, bool) {
    frameRect = frame;
    Rect content = contentRect();
    if (contentViewPtr) {
        contentViewPtr->setFrame({0, 0, content.width, content.height});
        contentViewPtr->setNeedsDisplay(true);
    }
    if (nativePtr) nativePtr->setFrame(frameRect);
    if (display) this->display();
}

void Window::setContentView(ViewPtr view) {
    // Setting the same view again also passes here; its hostWindow is cleared and then restored
    // below.
    if (contentViewPtr) contentViewPtr->hostWindow = nullptr;
    // A view is the content of one window at a time.
    if (view && view->hostWindow && view->hostWindow != this)
        view->hostWindow->contentViewPtr.reset();
    contentViewPtr = std::move(view);
    // The old hover view is forgotten without a mouseExited.
    hoverView.reset();
    if (!contentViewPtr) return;
    // View::window() reads hostWindow at the root of the tree, so a content view must have no
    // superview.
    contentViewPtr->removeFromSuperview();
    Rect content = contentRect();
    contentViewPtr->setFrame({0, 0, content.width, content.height});
    contentViewPtr->hostWindow = this;
    contentViewPtr->setNeedsDisplay(true);
}

void Window::setLevel(int32_t level) {
    levelValue = level;
    if (nativePtr) nativePtr->setLevel(level);
}

void Window::setBackgroundColor(Color c) {
    background = c;
    if (contentViewPtr) contentViewPtr->setNeedsDisplay(true);
}

void Window::setOpaque(bool opaque) { this->opaque = opaque; }

void Window::display() {
    if (!closed) detail::displayWindow(*this);
}

void Window::makeKeyAndOrderFront(void*) {
    if (closed) return;
    visible = true;
    gKeyWindow = this;
    if (nativePtr) nativePtr->show();
}

void Window::orderOut(void*) {
    visible = false;
    // No other window is made key in its place; keyWindow() is null until one is pressed or shown.
    if (gKeyWindow == this) gKeyWindow = nullptr;
    if (nativePtr) nativePtr->hide();
}

void Window::close() {
    if (closed) return;
    // Hiding comes first because it needs the native side, which is dropped at the end; from then
    // on nativeId() is 0.
    orderOut(nullptr);
    closed = true;
    mouseOwner.reset();
    hoverView.reset();
    nativePtr.reset();
}

void Window::setBackingScale(double scale) {
    // Written as !(scale > 0) so that NaN is refused along with zero and negative values; an
    // unchanged scale causes no redraw.
    if (!(scale > 0) || !std::isfinite(scale) || scale == backingScaleValue) return;
    backingScaleValue = scale;
    if (nativePtr) nativePtr->setBackingScale(scale);
    if (contentViewPtr) contentViewPtr->setNeedsDisplay(true);
}

bool Window::isKeyWindow() const { return gKeyWindow == this; }

void Window::sendMouseEvent(EventType type, Point locationInWindow) {
    sendEvent(Event(type, locationInWindow, this));
}

void Window::sendEvent(const Event& received) {
    if (closed) return;
    // A view may close the window, or drop it, while it handles the event.
    auto self = weak_from_this().lock();
    // Rebuilt so that event.window() is this window, whatever the sender put there.
    const Event event(received.type(), received.locationInWindow(), this,
                      received.modifierFlags(), received.clickCount(), received.scrollingDeltaY());
    const Point where = event.locationInWindow();
    switch (event.type()) {
    case EventType::MouseDown: {
        moveHover(event);
        // Drops an owner left from a press whose release never arrived.
        mouseOwner.reset();
        View* hit = contentViewPtr ? contentViewPtr->hitTest(where) : nullptr;
        // Must be read before the next line makes this window key. With a view that refuses the
        // first mouse, the first press only makes the window key: mouseOwner stays empty, so its
        // drag and release reach no view either. The second press is delivered.
        bool wasKey = isKeyWindow();
        gKeyWindow = this;
        if (!hit) return;
        if (!wasKey && !hit->acceptsFirstMouse(&event)) return;
        // The view may go while it handles the press; the drag then ends.
        mouseOwner = hit->weak_from_this();
        hit->mouseDown(event);
        return;
    }
    case EventType::MouseDragged:
        moveHover(event);
        if (auto owner = mouseOwner.lock()) owner->mouseDragged(event);
        return;
    case EventType::MouseUp:
        if (auto owner = mouseOwner.lock()) {
            // Cleared before the call, so the drag is already over for whatever mouseUp sets off;
            // the local owner keeps the view alive meanwhile.
            mouseOwner.reset();
            owner->mouseUp(event);
        }
        // What is under the pointer once the button is up.
        if (!closed) moveHover(event);
        return;
    case EventType::MouseMoved:
    case EventType::MouseExited:
        moveHover(event);
        return;
    case EventType::ScrollWheel: {
        moveHover(event);
        View* hit = contentViewPtr ? contentViewPtr->hitTest(where) : nullptr;
        if (!hit) return;
        // Holds the view while the handler runs, since it may remove itself from the tree.
        auto keep = hit->weak_from_this().lock();
        hit->scrollWheel(event);
        return;
    }
    }
}

// Compares the view now under the pointer with the remembered one and tells both only when they
// differ. MouseExited counts as no view at all, so it ends the hover wherever its point lies.
void Window::moveHover(const Event& event) {
    View* under = nullptr;
    if (event.type() != EventType::MouseExited && contentViewPtr)
        under = contentViewPtr->hitTest(event.locationInWindow());
    auto before = hoverView.lock();
    if (before.get() == under) return;
    auto now = under ? under->weak_from_this().lock() : nullptr;
    // Stored before the handlers run, so an event sent from inside one of them compares against
    // the new view.
    hoverView = now;
    if (before) before->mouseExited(event);
    // The mouseExited handler may have closed the window or moved the hover again; the view is
    // then not entered.
    if (now && hoverView.lock() == now) now->mouseEntered(event);
}

WindowPtr Backend::makeWindowWithNative(Rect contentRect, uint32_t styleMask,
                                        std::unique_ptr<NativeWindow> native) {
    return std::shared_ptr<Window>(new Window(contentRect, styleMask, std::move(native)));
}

// Does what setFrame() does except for telling the native side, so a frame that came from the
// platform is not sent back to it.
void Backend::takeFrameFromPlatform(Window& window, Rect frame) {
    window.frameRect = frame;
    Rect content = window.contentRect();
    if (window.contentViewPtr) {
        window.contentViewPtr->setFrame({0, 0, content.width, content.height});
        window.contentViewPtr->setNeedsDisplay(true);
    }
}

}  // namespace tk
