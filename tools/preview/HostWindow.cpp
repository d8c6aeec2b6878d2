/*
 * Opens an X connection of its own, maps one window on it and returns from the constructor only
 * when the server reports that window mapped. Later calls ask the server about the window or drain
 * the connection's event queue without blocking. A window_ of 0 marks the window as destroyed,
 * while the connection lives until the destructor.
 */
#include "tools/preview/HostWindow.h"

#include <X11/Xutil.h>

#include <stdexcept>

HostWindow::HostWindow(int x, int y, int width, int height, const std::string& title)
    : display_(XOpenDisplay(nullptr)), window_(0) {
    if (!display_) throw std::runtime_error("cannot open the X display");
    int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), x, y, width, height, 0,
                                  BlackPixel(display_, screen), WhitePixel(display_, screen));
    XStoreName(display_, window_, title.c_str());
    deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display_, window_, &deleteWindow_, 1);
    // Must come before XMapWindow: without this mask no MapNotify would arrive and the loop below
    // would wait forever.
    XSelectInput(display_, window_, StructureNotifyMask);
    XMapWindow(display_, window_);
    // A host shows its window before it opens the editor into it.
    XEvent event;
    do {
        XWindowEvent(display_, window_, StructureNotifyMask, &event);
    } while (event.type != MapNotify);
}

HostWindow::~HostWindow() {
    destroy();
    XCloseDisplay(display_);
}

void HostWindow::size(int* width, int* height) {
    ::Window root;
    int x, y;
    unsigned w = 0, h = 0, border, depth;
    XGetGeometry(display_, window_, &root, &x, &y, &w, &h, &border, &depth);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
}

int HostWindow::childCount() {
    ::Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, window_, &root, &parent, &children, &count)) return 0;
    // Xlib allocates the list of children, and only the count is wanted.
    if (children) XFree(children);
    return static_cast<int>(count);
}

void HostWindow::destroy() {
    if (!window_) return;
    XDestroyWindow(display_, window_);
    // Waits until the server has carried out the destruction, so other clients find the window
    // gone once this returns.
    XSync(display_, False);
    window_ = 0;
}

bool HostWindow::closeRequested() {
    bool requested = false;
    // Events of other kinds are read and dropped here, which keeps the queue from growing.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == ClientMessage &&
            static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_)
            requested = true;
    }
    return requested;
}
