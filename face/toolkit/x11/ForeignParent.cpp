#include "face/toolkit/x11/ForeignParent.h"

#include "face/toolkit/x11/X11Backend.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>

namespace tk::x11 {

std::unique_ptr<ForeignParent> ForeignParent::adopt(ConnectionPtr connection, ::Window parent,
                                                    Rect* screenFrame) {
    return create(std::move(connection), parent, 0, 0, screenFrame);
}

std::unique_ptr<ForeignParent> ForeignParent::adoptWithFixedSize(ConnectionPtr connection,
                                                                 ::Window parent, int width,
                                                                 int height, Rect* screenFrame) {
    return create(std::move(connection), parent, std::max(width, 1), std::max(height, 1),
                  screenFrame);
}

std::unique_ptr<ForeignParent> ForeignParent::create(ConnectionPtr connection, ::Window parent,
                                                     int fixedWidth, int fixedHeight,
                                                     Rect* screenFrame) {
    Display* display = connection->display();
    const uint64_t errorsBefore = connection->errorCount();
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, parent, &attributes)) return nullptr;
    int rootX = 0, rootY = 0;
    ::Window ignored;
    if (!XTranslateCoordinates(display, parent, attributes.root, 0, 0, &rootX, &rootY, &ignored))
        return nullptr;

    const bool fixed = fixedWidth > 0;
    const int width = fixed ? fixedWidth : std::max(attributes.width, 1);
    const int height = fixed ? fixedHeight : std::max(attributes.height, 1);
    // The child takes the parent's depth and visual, whatever the host chose.
    XSetWindowAttributes set{};
    set.background_pixmap = None;  // no flash of background before our first copy
    set.event_mask = kOwnedWindowEvents;
    ::Window child = XCreateWindow(display, parent, 0, 0, width, height, 0, CopyFromParent,
                                   InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &set);
    XSelectInput(display, parent, StructureNotifyMask);
    // The parent may have gone between our questions and the creation.
    if (connection->failedSince(errorsBefore)) {
        XDestroyWindow(display, child);
        XFlush(display);
        return nullptr;
    }

    int screenHeight = HeightOfScreen(attributes.screen);
    *screenFrame = {static_cast<float>(rootX), static_cast<float>(screenHeight - (rootY + height)),
                    static_cast<float>(width), static_cast<float>(height)};
    auto adopted = std::unique_ptr<ForeignParent>(new ForeignParent(
        std::move(connection), parent, child, attributes.visual, width, height, fixed));
    // Before the child is mapped: a host reads the hints as soon as it sees
    // it, on its own connection, so they are on the server when we return.
    if (fixed) {
        adopted->setFixedSizeHints();
        XSync(display, False);
    }
    return adopted;
}

ForeignParent::ForeignParent(ConnectionPtr connection, ::Window parent, ::Window child,
                             Visual* visual, int width, int height, bool fixed)
    : OwnedWindow(std::move(connection), child, visual, width, height),
      parentValue(parent),
      childWidth(width),
      childHeight(height),
      fixed(fixed) {
    this->connection->addTarget(parentValue, this);
}

void ForeignParent::setFixedSizeHints() {
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PMinSize | PMaxSize | PBaseSize;
    hints->min_width = hints->max_width = hints->base_width = childWidth;
    hints->min_height = hints->max_height = hints->base_height = childHeight;
    XSetWMNormalHints(display(), idValue, hints);
    XFree(hints);
}

ForeignParent::~ForeignParent() {
    connection->removeTarget(parentValue, this);
    // The host's window stays the host's: only our interest in it ends,
    // unless a later open took the same window and still listens to it.
    if (!gone && !connection->target(parentValue))
        XSelectInput(display(), parentValue, NoEventMask);
}

void ForeignParent::setBackingScale(double scale) {
    const double before = scaleValue;
    scaleValue = scale;
    if (!window) return;
    Rect frame = window->frame();
    auto points = [scale](double pixels) { return static_cast<float>(pixels / scale); };
    if (!fixed) {
        // The host's pixels stay; the frame's points follow them.
        X11Backend::platformResized(*window, {points(frame.x * before), points(frame.y * before),
                                              points(childWidth), points(childHeight)});
        return;
    }
    // Our child keeps its points and takes the new pixels, its top edge
    // where it was (the frame's origin is its lower-left corner).
    const double top = frame.y * before + childHeight;
    childWidth = std::max(static_cast<int>(std::lround(frame.width * scale)), 1);
    childHeight = std::max(static_cast<int>(std::lround(frame.height * scale)), 1);
    if (!gone) {
        setFixedSizeHints();
        XResizeWindow(display(), idValue, childWidth, childHeight);
        // A round trip, not a flush: the host asks the server for our size
        // and hints as soon as we hand it the child, on its own connection,
        // and must find the new ones there.
        XSync(display(), False);
    }
    resizeBuffer(childWidth, childHeight);
    X11Backend::platformResized(
        *window, {points(frame.x * before), points(top - childHeight), frame.width, frame.height});
}

void ForeignParent::setFrame(Rect frame) {
    if (gone) return;
    int width = std::max(static_cast<int>(std::lround(frame.width * scaleValue)), 1);
    int height = std::max(static_cast<int>(std::lround(frame.height * scaleValue)), 1);
    if (width == childWidth && height == childHeight) return;
    childWidth = width;
    childHeight = height;
    if (fixed) {
        setFixedSizeHints();
    } else {
        XResizeWindow(display(), parentValue, width, height);
    }
    XResizeWindow(display(), idValue, width, height);
    resizeBuffer(width, height);
    XFlush(display());
}

void ForeignParent::show() {
    if (gone) return;
    XMapWindow(display(), idValue);
    XFlush(display());
}

void ForeignParent::hide() {
    if (gone) return;
    XUnmapWindow(display(), idValue);
    XFlush(display());
}

void ForeignParent::handleEvent(XEvent& event) {
    if (event.xany.window != parentValue) {
        OwnedWindow::handleEvent(event);
        return;
    }
    // Of the host's window only its end matters. Its size does not: ours is
    // ours to set, whatever the host does with its window, since a host that
    // answers our window's size by resizing its own (Ardour does, with a
    // margin) would otherwise resize us again, for ever.
    if (event.type == DestroyNotify && event.xdestroywindow.window == parentValue) gone = true;
}

}  // namespace tk::x11
