/*
 * Connects one X window to the toolkit window drawn in it. Construction registers the object under
 * its window id, and handleEvent passes button 1 input on at once but only collects exposures.
 * finishDrain serves those in a single repaint, so it must run after a batch of events. Rendered
 * surfaces go the other way, through present to the presenter. Once a DestroyNotify for the window
 * has set gone_, both drawing paths stop.
 */
#include "toolkit/x11/OwnedWindow.h"

#include <cmath>

namespace tk::x11 {

// The presenter takes the display from connection_ because the parameter has been moved from by
// then, so connection_ must stay declared before presenter_.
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
    // Once the server has destroyed the window its id is invalid, and destroying it again would
    // raise BadWindow.
    if (!gone_) XDestroyWindow(display(), id_);
    XFlush(display());
}

void OwnedWindow::resizeBuffer(int width, int height) { presenter_->resize(width, height); }

Point OwnedWindow::contentPoint(int x, int y) const {
    // A pixel's centre, so that a pixel belongs to exactly the view it shows.
    float height = window_ ? window_->contentRect().height : 0;
    return {static_cast<float>(x) + 0.5f, height - (static_cast<float>(y) + 0.5f)};
}

void OwnedWindow::present(cairo_surface_t* surface, Rect dirty) {
    if (gone_ || !surface || !window_) return;
    float height = window_->contentRect().height;
    double scale = backingScale();
    int surfaceWidth = cairo_image_surface_get_width(surface);
    int surfaceHeight = cairo_image_surface_get_height(surface);
    if (surfaceWidth != presenter_->width() || surfaceHeight != presenter_->height())
        presenter_->resize(surfaceWidth, surfaceHeight);
    // Points with y upwards become pixels with y downwards, rounded outwards so that partly
    // covered pixels are included. With height 400 and scale 2, a dirty y of 10 and height of
    // 20.25 give rows 739 to 780.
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
    case ButtonPress:
        if (event.xbutton.button != Button1 || !window_) return;
        window_->sendMouseEvent(EventType::MouseDown,
                                contentPoint(event.xbutton.x, event.xbutton.y));
        return;
    case MotionNotify: {
        if (!(event.xmotion.state & Button1Mask) || !window_) return;
        // Only where the pointer is now matters to a drag: skip to the last
        // of a run of motions, but never past a press or a release.
        XEvent next;
        // QueuedAlready counts only events Xlib has already read, so the loop never waits, and the
        // check keeps XPeekEvent from blocking on an empty queue.
        while (XEventsQueued(display(), QueuedAlready) > 0) {
            XPeekEvent(display(), &next);
            if (next.type != MotionNotify || next.xmotion.window != id_) break;
            XNextEvent(display(), &event);
        }
        window_->sendMouseEvent(EventType::MouseDragged,
                                contentPoint(event.xmotion.x, event.xmotion.y));
        return;
    }
    case ButtonRelease:
        if (event.xbutton.button != Button1 || !window_) return;
        window_->sendMouseEvent(EventType::MouseUp,
                                contentPoint(event.xbutton.x, event.xbutton.y));
        return;
    default:
        return;
    }
}

void OwnedWindow::finishDrain() {
    if (exposed_.isEmpty()) return;
    PixelRect area = exposed_;
    // Cleared even when the window is gone, so an old area cannot join the next batch.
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
