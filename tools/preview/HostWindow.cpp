/*
 * Holds an X connection of its own with one top-level window on it. The constructor returns once
 * the server has reported the window mapped, so its id can go to an editor at once. A window id of
 * 0 marks the window as destroyed; the connection lives on until the destructor, but size and
 * childCount need the window to exist.
 */
#include "tools/preview/HostWindow.h"

#include <X11/Xutil.h>

#include <stdexcept>

HostWindow::HostWindow(int x, int y, int width, int height, const std::string& title)
    : displayPtr(XOpenDisplay(nullptr)), window(0) {
    if (!displayPtr) throw std::runtime_error("cannot open the X display");
    int screen = DefaultScreen(displayPtr);
    window = XCreateSimpleWindow(displayPtr, RootWindow(displayPtr, screen), x, y, width, height, 0,
                                 BlackPixel(displayPtr, screen), WhitePixel(displayPtr, screen));
    XStoreName(displayPtr, window, title.c_str());
    deleteWindow = XInternAtom(displayPtr, "WM_DELETE_WINDOW", False);
    // Makes the window manager send a ClientMessage, which closeRequested looks for, instead of
    // cutting the connection.
    XSetWMProtocols(displayPtr, window, &deleteWindow, 1);
    // Has to come before the mapping, or the MapNotify awaited below might never be delivered.
    XSelectInput(displayPtr, window, StructureNotifyMask);
    XMapWindow(displayPtr, window);
    // A host shows its window before it opens the editor into it.
    XEvent event;
    do {
        XWindowEvent(displayPtr, window, StructureNotifyMask, &event);
    } while (event.type != MapNotify);
}

HostWindow::~HostWindow() {
    destroy();
    XCloseDisplay(displayPtr);
}

void HostWindow::size(int* width, int* height) {
    ::Window root;
    int x, y;
    unsigned w = 0, h = 0, border, depth;
    XGetGeometry(displayPtr, window, &root, &x, &y, &w, &h, &border, &depth);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
}

int HostWindow::childCount() {
    ::Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(displayPtr, window, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    return static_cast<int>(count);
}

void HostWindow::destroy() {
    if (!window) return;
    XDestroyWindow(displayPtr, window);
    // Waits until the server has carried out the destruction, so that other connections find the
    // window gone on return.
    XSync(displayPtr, False);
    window = 0;
}

bool HostWindow::closeRequested() {
    bool requested = false;
    // Empties the queue and drops unrelated events. The close message is used up too, so only the
    // call that reads it returns true.
    while (XPending(displayPtr) > 0) {
        XEvent event;
        XNextEvent(displayPtr, &event);
        if (event.type == ClientMessage &&
            static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow)
            requested = true;
    }
    return requested;
}
