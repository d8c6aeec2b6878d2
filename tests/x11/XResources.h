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
    explicit XResources(const std::string& resources) : display_(XOpenDisplay(nullptr)) {
        if (!display_) throw std::runtime_error("cannot open the X display");
        XChangeProperty(display_, DefaultRootWindow(display_), XA_RESOURCE_MANAGER, XA_STRING, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                        static_cast<int>(resources.size()));
        XSync(display_, False);
    }
    ~XResources() {
        XDeleteProperty(display_, DefaultRootWindow(display_), XA_RESOURCE_MANAGER);
        XSync(display_, False);
        XCloseDisplay(display_);
    }
    XResources(const XResources&) = delete;
    XResources& operator=(const XResources&) = delete;

private:
    Display* display_;
};
