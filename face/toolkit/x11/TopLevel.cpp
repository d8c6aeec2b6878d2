/*
 * Turns the content rectangle of a toolkit window into a fixed-size X window and carries later
 * changes to the server. Creation, setFrame() and setBackingScale() share placement() and
 * setFixedSize(), so the size hints and the real size come from the same numbers. The public calls
 * stop once gone is set; placeAt() and applyAbove() do not check it and rely on their callers. The
 * mapped flag is set in show() and cleared in hide(), and decides which of two ways applyAbove()
 * takes. Requests are flushed at the end of each public call, since Xlib would otherwise keep them
 * in its buffer.
 */
#include "face/toolkit/x11/TopLevel.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>

namespace tk::x11 {

namespace {

struct Placement {
    int x, y, width, height;
};

// The content rectangle in screen points (origin lower-left) as X's
// top-left position and size on the screen, in pixels.
Placement placement(Display* display, int screen, Rect content, double scale) {
    int screenHeight = DisplayHeight(display, screen);
    auto pixels = [scale](float points) { return static_cast<int>(std::lround(points * scale)); };
    // X refuses a window with a zero side, so an empty content rectangle still gets one pixel.
    int width = std::max(pixels(content.width), 1);
    int height = std::max(pixels(content.height), 1);
    // X places a window by its top edge, so the height comes off as well. On a screen 2160 pixels
    // high at scale 2, content 253 x 400 at (100, 200) gives x 200, width 506, height 800 and y =
    // 2160 - 400 - 800 = 960.
    return {pixels(content.x), screenHeight - pixels(content.y) - height, width, height};
}

void setFixedSize(Display* display, ::Window id, const Placement& p) {
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PPosition | PMinSize | PMaxSize;
    hints->x = p.x;
    hints->y = p.y;
    hints->min_width = hints->max_width = p.width;
    hints->min_height = hints->max_height = p.height;
    XSetWMNormalHints(display, id, hints);
    XFree(hints);
}

}  // namespace

std::unique_ptr<TopLevel> TopLevel::create(ConnectionPtr connection, tk::Window& window) {
    Display* display = connection->display();
    Placement p =
        placement(display, connection->screen(), window.contentRect(), window.backingScale());
    XSetWindowAttributes set{};
    set.background_pixel = BlackPixel(display, connection->screen());
    // Selected at creation, so no event can fall between creating the window and asking for its
    // events.
    set.event_mask = kOwnedWindowEvents;
    ::Window id = XCreateWindow(display, connection->root(), p.x, p.y, p.width, p.height, 0,
                                connection->depth(), InputOutput, connection->visual(),
                                CWBackPixel | CWEventMask, &set);
    setFixedSize(display, id, p);
    // With this protocol announced, the window manager's close button sends a message that
    // handleEvent() takes; without it, the window manager may cut the whole connection.
    Atom protocols[] = {connection->wmDeleteWindow};
    XSetWMProtocols(display, id, protocols, 1);
    // The connection is moved from here on, so what needs it has to come earlier.
    auto topLevel =
        std::unique_ptr<TopLevel>(new TopLevel(std::move(connection), id, p.width, p.height));
    topLevel->attach(&window);
    return topLevel;
}

// The connection is copied to the base, not moved: the same argument list reads its visual, and
// the order of evaluation is not fixed.
TopLevel::TopLevel(ConnectionPtr connection, ::Window id, int width, int height)
    : OwnedWindow(connection, id, connection->visual(), width, height) {}

void TopLevel::placeAt(Rect content) {
    Placement p = placement(display(), connection->screen(), content, scale());
    // Hints before the resize: a window manager that still knows the old minimum and maximum may
    // hold the window to them.
    setFixedSize(display(), idValue, p);
    XMoveResizeWindow(display(), idValue, p.x, p.y, p.width, p.height);
    resizeBuffer(p.width, p.height);
}

// The argument is not used. The rectangle is read back from the window, which must already hold
// its new frame.
void TopLevel::setFrame(Rect) {
    if (gone || !window) return;
    placeAt(window->contentRect());
    XFlush(display());
}

void TopLevel::setBackingScale(double) {
    if (gone || !window) return;
    // Called once the window holds its new scale.
    placeAt(window->contentRect());
    XFlush(display());
}

void TopLevel::show() {
    if (gone) return;
    // Has to run while mapped is still false, so that the state is written as a property before
    // the window manager sees the map request.
    if (!mapped) applyAbove();
    XMapRaised(display(), idValue);
    mapped = true;
    XFlush(display());
}

void TopLevel::hide() {
    if (gone || !mapped) return;
    // Withdrawing also tells the window manager, which a plain unmap of an iconified window would
    // not. Window managers may clear the state property then, which is why show() writes it again.
    XWithdrawWindow(display(), idValue, connection->screen());
    mapped = false;
    XFlush(display());
}

void TopLevel::setLevel(int32_t level) {
    // Noted even when nothing can be sent. Levels above 0 all count the same; 0 and below mean not
    // above.
    above = level > 0;
    if (gone) return;
    applyAbove();
    XFlush(display());
}

void TopLevel::setTitle(const std::string& title) {
    if (gone) return;
    // Latin-1 for the old property; the window manager's own is UTF-8.
    XStoreName(display(), idValue, title.c_str());
    XChangeProperty(display(), idValue, XInternAtom(display(), "_NET_WM_NAME", False),
                    XInternAtom(display(), "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    XFlush(display());
}

void TopLevel::applyAbove() {
    if (!mapped) {
        // Before the window is mapped the window manager reads the property.
        if (above) {
            XChangeProperty(
                display(), idValue, connection->netWmState, XA_ATOM, 32, PropModeReplace,
                reinterpret_cast<const unsigned char*>(&connection->netWmStateAbove), 1);
        } else {
            XDeleteProperty(display(), idValue, connection->netWmState);
        }
        return;
    }
    // Once mapped, the window manager owns the property: ask it.
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = idValue;
    message.xclient.message_type = connection->netWmState;
    message.xclient.format = 32;
    message.xclient.data.l[0] = above ? 1 : 0;  // add or remove
    message.xclient.data.l[1] = static_cast<long>(connection->netWmStateAbove);
    message.xclient.data.l[3] = 1;  // a normal application
    // Sent to the root window with these masks because that is where the window manager listens
    // for such requests.
    XSendEvent(display(), connection->root(), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &message);
}

void TopLevel::handleEvent(XEvent& event) {
    if (event.type == ClientMessage && event.xclient.message_type == connection->wmProtocols &&
        static_cast<Atom>(event.xclient.data.l[0]) == connection->wmDeleteWindow) {
        if (!window) return;
        // close() ends this object (the window drops its native side); the
        // window itself is kept alive until its close has run.
        auto keep = window->weak_from_this().lock();
        window->close();
        // This object may be destroyed by now, so no member is touched and the base's handler is
        // not called.
        return;
    }
    OwnedWindow::handleEvent(event);
}

}  // namespace tk::x11
