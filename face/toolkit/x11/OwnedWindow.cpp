#include "face/toolkit/x11/OwnedWindow.h"

#include <cmath>
#include <cstdlib>

namespace tk::x11 {

OwnedWindow::OwnedWindow(ConnectionPtr connection, ::Window id, Visual* visual, int width,
                         int height)
    : connection_(std::move(connection)),
      id_(id),
      presenter_(std::make_unique<Presenter>(connection_->display(), id, visual, width, height)) {
    connection_->addTarget(id_, this);
}

OwnedWindow::~OwnedWindow() {
    connection_->removeTarget(id_, this);
    // cairo's server objects for the window go before the window.
    presenter_.reset();
    if (!gone_) XDestroyWindow(display(), id_);
    XFlush(display());
}

void OwnedWindow::resizeBuffer(int width, int height) { presenter_->resize(width, height); }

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
    float height = window_ ? window_->contentRect().height : 0;
    auto s = static_cast<float>(scale());
    return {(static_cast<float>(x) + 0.5f) / s, height - (static_cast<float>(y) + 0.5f) / s};
}

void OwnedWindow::send(EventType type, int x, int y, unsigned state, int32_t clickCount,
                       float scrollingDeltaY) {
    window_->sendEvent(Event(type, contentPoint(x, y), window_, modifiersOf(state), clickCount,
                             scrollingDeltaY));
}

int32_t OwnedWindow::countClick(const XButtonEvent& press) {
    bool inRun = clickCount_ > 0 && press.time - lastPressTime_ <= kDoubleClickMilliseconds &&
                 std::abs(press.x - lastPressX_) <= kDoubleClickPixels &&
                 std::abs(press.y - lastPressY_) <= kDoubleClickPixels;
    clickCount_ = inRun ? clickCount_ + 1 : 1;
    lastPressTime_ = press.time;
    lastPressX_ = press.x;
    lastPressY_ = press.y;
    return clickCount_;
}

void OwnedWindow::leaveClickRunIfMoved(int x, int y) {
    // A press that became a drag is no click: the next press starts anew.
    if (std::abs(x - lastPressX_) > kDoubleClickPixels ||
        std::abs(y - lastPressY_) > kDoubleClickPixels)
        clickCount_ = 0;
}

void OwnedWindow::present(cairo_surface_t* surface, Rect dirty) {
    if (gone_ || !surface || !window_) return;
    float height = window_->contentRect().height;
    double scale = this->scale();
    int surfaceWidth = cairo_image_surface_get_width(surface);
    int surfaceHeight = cairo_image_surface_get_height(surface);
    if (surfaceWidth != presenter_->width() || surfaceHeight != presenter_->height())
        presenter_->resize(surfaceWidth, surfaceHeight);
    int x0 = static_cast<int>(std::floor(dirty.x * scale));
    int x1 = static_cast<int>(std::ceil((dirty.x + dirty.width) * scale));
    int y0 = static_cast<int>(std::floor((height - (dirty.y + dirty.height)) * scale));
    int y1 = static_cast<int>(std::ceil((height - dirty.y) * scale));
    presenter_->present(surface, {x0, y0, x1 - x0, y1 - y0});
}

void OwnedWindow::handleEvent(XEvent& event) {
    switch (event.type) {
    case Expose:
        exposed_ = exposed_.united(
            {event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height});
        return;
    case DestroyNotify:
        if (event.xdestroywindow.window == id_) gone_ = true;
        return;
    case ButtonPress: {
        if (!window_) return;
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
        if (!window_) return;
        // Only where the pointer is now matters: skip to the last of a run
        // of motions, but never past a press or a release.
        XEvent next;
        while (XEventsQueued(display(), QueuedAlready) > 0) {
            XPeekEvent(display(), &next);
            if (next.type != MotionNotify || next.xmotion.window != id_) break;
            XNextEvent(display(), &event);
        }
        const XMotionEvent& m = event.xmotion;
        if (m.state & Button1Mask) leaveClickRunIfMoved(m.x, m.y);
        send((m.state & Button1Mask) ? EventType::MouseDragged : EventType::MouseMoved, m.x, m.y,
             m.state);
        return;
    }
    case ButtonRelease:
        if (event.xbutton.button != Button1 || !window_) return;
        leaveClickRunIfMoved(event.xbutton.x, event.xbutton.y);
        send(EventType::MouseUp, event.xbutton.x, event.xbutton.y, event.xbutton.state);
        return;
    case LeaveNotify:
        // Into a window of ours inside this one is no leaving.
        if (!window_ || event.xcrossing.detail == NotifyInferior) return;
        send(EventType::MouseExited, event.xcrossing.x, event.xcrossing.y, event.xcrossing.state);
        return;
    default:
        return;
    }
}

void OwnedWindow::finishDrain() {
    if (exposed_.isEmpty()) return;
    PixelRect area = exposed_;
    exposed_ = {};
    if (gone_) return;
    if (presenter_->hasContent()) {
        presenter_->repaint(area);
    } else if (window_ && window_->contentView()) {
        // Nothing drawn yet: the next display pass draws it all.
        window_->contentView()->setNeedsDisplay(true);
    }
}

}  // namespace tk::x11
