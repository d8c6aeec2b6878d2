// A window as a Linux host makes one for a plug-in's editor: a top-level X
// window on the host's own connection, whose id goes to effEditOpen. The host
// keeps its connection apart from the plug-in's, as real hosts do.
#pragma once

#include <X11/Xlib.h>

#include <string>

class HostWindow {
public:
    // Opens the host's connection to $DISPLAY and maps a window of the given
    // size at (x, y); throws std::runtime_error when there is no server.
    HostWindow(int x, int y, int width, int height, const std::string& title);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    Display* display() const { return displayPtr; }
    ::Window id() const { return window; }
    // The handle effEditOpen takes.
    void* handle() const { return reinterpret_cast<void*>(window); }

    // The window's size as the server has it now (a round trip).
    void size(int* width, int* height);
    // How many windows the plug-in has put into ours.
    int childCount();
    // Destroys the window now, as a host closing its window may before it
    // closes the editor. Safe to call twice.
    void destroy();
    bool destroyed() const { return window == 0; }
    // True once the window manager (or the user) asked the window to close.
    bool closeRequested();

private:
    Display* displayPtr;
    ::Window window;
    Atom deleteWindow;
};
