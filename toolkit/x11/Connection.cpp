#include "toolkit/x11/Connection.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>

// Last: it defines min and max as macros.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace tk::x11 {

namespace {

thread_local std::weak_ptr<Connection> tCurrent;

// The hook is a plain function that Xlib calls with the display only: it
// finds its Connection here. Guarded, because several user-interface threads
// (one per host thread) may each own a connection.
std::mutex gRegistryMutex;
std::unordered_map<Display*, Connection*>& registry() {
    static std::unordered_map<Display*, Connection*> map;
    return map;
}

}  // namespace

struct ErrorHook {
    static int take(Display* display, xError* error, XExtCodes* codes, int* ret);
};

std::shared_ptr<Connection> Connection::current() { return tCurrent.lock(); }

std::shared_ptr<Connection> Connection::shared() {
    if (auto existing = tCurrent.lock()) return existing;
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return nullptr;
    Display* display = XOpenDisplay(name);
    if (!display) return nullptr;
    std::shared_ptr<Connection> connection(new Connection(display));
    tCurrent = connection;
    return connection;
}

Connection::Connection(Display* display)
    : display_(display),
      screen_(DefaultScreen(display)),
      root_(RootWindow(display, screen_)),
      visual_(DefaultVisual(display, screen_)),
      depth_(DefaultDepth(display, screen_)) {
    {
        std::lock_guard lock(gRegistryMutex);
        registry()[display_] = this;
    }
    // An extension record of our own on this connection only: its error hook
    // sees each error of this connection before Xlib's global handler would,
    // and answering "handled" keeps it from the host's handler.
    XExtCodes* codes = XAddExtension(display_);
    XESetError(display_, codes->extension, &ErrorHook::take);

    wmProtocols = XInternAtom(display_, "WM_PROTOCOLS", False);
    wmDeleteWindow = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    netWmState = XInternAtom(display_, "_NET_WM_STATE", False);
    netWmStateAbove = XInternAtom(display_, "_NET_WM_STATE_ABOVE", False);
}

Connection::~Connection() {
    // Closing the connection frees every window, pixmap and context that we
    // still hold on the server.
    XCloseDisplay(display_);
    std::lock_guard lock(gRegistryMutex);
    registry().erase(display_);
}

int ErrorHook::take(Display* display, xError* error, XExtCodes*, int* ret) {
    Connection* self = nullptr;
    {
        std::lock_guard lock(gRegistryMutex);
        auto it = registry().find(display);
        if (it != registry().end()) self = it->second;
    }
    if (self) {
        ++self->errorCount_;
        self->lastError_ = {error->sequenceNumber, error->errorCode, error->majorCode,
                            error->resourceID};
    }
    // The request that waited for a reply then fails (returns 0).
    *ret = 0;
    return 1;
}

void Connection::addTarget(::Window id, EventTarget* target) { targets_[id] = target; }

void Connection::removeTarget(::Window id, EventTarget* target) {
    auto it = targets_.find(id);
    if (it != targets_.end() && it->second == target) targets_.erase(it);
}

Connection::EventTarget* Connection::target(::Window id) const {
    auto it = targets_.find(id);
    return it == targets_.end() ? nullptr : it->second;
}

bool Connection::failedSince(uint64_t errorCountBefore) {
    XSync(display_, False);
    return errorCount_ != errorCountBefore;
}

}  // namespace tk::x11
