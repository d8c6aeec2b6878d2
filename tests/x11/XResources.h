// The user's X resources on the test's server, as xrdb -merge leaves them:
// the root window's RESOURCE_MANAGER property, set for as long as the object
// lives and removed after, on a connection of the test's own.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdexcept>
#include <string>

class XResources {
public:
    explicit XResources(const std::string& resources) : display(XOpenDisplay(nullptr)) {
        if (!display) throw std::runtime_error("cannot open the X display");
        XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                        static_cast<int>(resources.size()));
        XSync(display, False);
    }
    ~XResources() {
        XDeleteProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER);
        XSync(display, False);
        XCloseDisplay(display);
    }
    XResources(const XResources&) = delete;
    XResources& operator=(const XResources&) = delete;

private:
    Display* display;
};
