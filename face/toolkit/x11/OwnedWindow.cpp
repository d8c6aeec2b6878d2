#include "face/toolkit/x11/OwnedWindow.h"

#include <cmath>
#include <cstdlib>

namespace tk::x11 {

OwnedWindow::OwnedWindow(ConnectionPtr connection, ::Window id, Visual* visual, int width,
                         int height)
    : connection(std::move(connection)),
      idValue(id),
      presenter(
          std::make_unique<Presenter>(this->connection->display(), id, visual, width, height)) {
    this->connection->addTarget(idValue, this);
}

OwnedWindow::~OwnedWindow() {
    connection->removeTarget(idValue, this);
    // cairo's server objects for the window go before the window.
    presenter.reset();
    if (!gone) XDestroyWindow(display(), idValue);
    XFlush(display());
}

void OwnedWindow::resizeBuffer(int width, int height) { presenter->resize(width, height); }

namespace {

// Two presses of button 1 make a double-click when the second comes within
// this time of the first and this close to it (GTK's defaults).
constexpr Time kDoubleClickMilliseconds = 400;
constexpr int kDoubleClickPixels = 5;

uint32_t modifiersOf(unsigned state) {
    return (state & ShiftMask) ? uint32_t{EventModifierShift} : 0u;
}

}  // namespace

Point OwnedWindow::contentPoint(int x, int y) const {
    // A pixel's centre, so that a pixel belongs to exactly the view it shows.
    float height = window ? window->contentRect().height : 0;
    auto s = static_cast<float>(scale());
    return {(static_cast<float>(x) + 0.5f) / s, height - (static_cast<float>(y) + 0.5f) / s};
}

void OwnedWindow::send(EventType type, int x, int y, unsigned state, int32_t clickCount,
                       float scrollingDeltaY) {
    window->sendEvent(
        Event(type, contentPoint(x, y), window, modifiersOf(state), clickCount, scrollingDeltaY));
}

int32_t OwnedWindow::countClick(const XButtonEvent& press) {
    bool inRun = clicksInRun > 0 && press.time - lastPressTime <= kDoubleClickMilliseconds &&
                 std::abs(press.x - lastPressX) <= kDoubleClickPixels &&
                 std::abs(press.y - lastPressY) <= kDoubleClickPixels;
    clicksInRun = inRun ? clicksInRun + 1 : 1;
    lastPressTime = press.time;
    lastPressX = press.x;
    lastPressY = press.y;
    return clicksInRun;
}

void OwnedWindow::leaveClickRunIfMoved(int x, int y) {
    // A press that became a drag is no click: the next press starts anew.
    if (std::abs(x - lastPressX) > kDoubleClickPixels ||
        std::abs(y - lastPressY) > kDoubleClickPixels)
        clicksInRun = 0;
}

void OwnedWindow::present(cairo_surface_t* surface, Rect dirty) {
    if (gone || !surface || !window) return;
    float height = window->contentRect().height;
    double scale = this->scale();
    int surfaceWidth = cairo_image_surface_get_width(surface);
    int surfaceHeight = cairo_image_surface_get_height(surface);
    if (surfaceWidth != presenter->width() || surfaceHeight != presenter->height())
        presenter->resize(surfaceWidth, surfaceHeight);
    int x0 = static_cast<int>(std::floor(dirty.x * scale));
    int x1 = static_cast<int>(std::ceil((dirty.x + dirty.width) * scale));
    int y0 = static_cast<int>(std::floor((height - (dirty.y + dirty.height)) * scale));
    int y1 = static_cast<int>(std::ceil((height - dirty.y) * scale));
    presenter->present(surface, {x0, y0, x1 - x0, y1 - y0});
}

void OwnedWindow::handleEvent(XEvent& event) {
    switch (event.type) {
    case Expose:
        exposed = exposed.united(
            {event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height});
        return;
    case DestroyNotify:
        if (event.xdestroywindow.window == idValue) gone = true;
        return;
    case ButtonPress: {
        if (!window) return;
        const XButtonEvent& b = event.xbutton;
        if (b.button == Button4 || b.button == Button5) {
            send(EventType::ScrollWheel, b.x, b.y, b.state, 1, b.button == Button4 ? 1.0f : -1.0f);
            return;
        }
        if (b.button != Button1) return;
        send(EventType::MouseDown, b.x, b.y, b.state, countClick(b));
        return;
    }
    case MotionNotify: {
        if (!window) return;
        // Only where the pointer is now matters: skip to the last of a run
        // of motions, but never past a press or a release.
        XEvent next;
        while (XEventsQueued(display(), QueuedAlready) > 0) {
            XPeekEvent(display(), &next);
            if (next.type != MotionNotify || next.xmotion.window != idValue) break;
            XNextEvent(display(), &event);
        }
        const XMotionEvent& m = event.xmotion;
        if (m.state & Button1Mask) leaveClickRunIfMoved(m.x, m.y);
        send((m.state & Button1Mask) ? EventType::MouseDragged : EventType::MouseMoved, m.x, m.y,
             m.state);
        return;
    }
    case ButtonRelease:
        if (event.xbutton.button != Button1 || !window) return;
        leaveClickRunIfMoved(event.xbutton.x, event.xbutton.y);
        send(EventType::MouseUp, event.xbutton.x, event.xbutton.y, event.xbutton.state);
        return;
    case LeaveNotify:
        // Into a window of ours inside this one is no leaving.
        if (!window || event.xcrossing.detail == NotifyInferior) return;
        send(EventType::MouseExited, event.xcrossing.x, event.xcrossing.y, event.xcrossing.state);
        return;
    default:
        return;
    }
}

void OwnedWindow::finishDrain() {
    if (exposed.isEmpty()) return;
    PixelRect area = exposed;
    exposed = {};
    if (gone) return;
    if (presenter->hasContent()) {
        presenter->repaint(area);
    } else if (window && window->contentView()) {
        // Nothing drawn yet: the next display pass draws it all.
        window->contentView()->setNeedsDisplay(true);
    }
}

}  // namespace tk::x11
