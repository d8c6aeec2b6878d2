#include "face/toolkit/x11/Connection.h"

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
    static Bool take(Display* display, XErrorEvent* event, xError* wire);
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
    : displayPtr(display),
      screenValue(DefaultScreen(display)),
      rootValue(RootWindow(display, screenValue)),
      visualPtr(DefaultVisual(display, screenValue)),
      depthValue(DefaultDepth(display, screenValue)) {
    {
        std::lock_guard lock(gRegistryMutex);
        registry()[displayPtr] = this;
    }
    // Every error of this connection, whatever its code, goes through the
    // connection's own error table before Xlib's global handler: ours takes
    // it there and answers "ignore", so the host's handler never sees it.
    // (A per-connection extension error hook would not do: Xlib consults it
    // only for errors of requests that wait for a reply, not for the errors
    // it reads while flushing or polling.)
    for (int code = 1; code < 256; ++code) XESetWireToError(displayPtr, code, &ErrorHook::take);

    wmProtocols = XInternAtom(displayPtr, "WM_PROTOCOLS", False);
    wmDeleteWindow = XInternAtom(displayPtr, "WM_DELETE_WINDOW", False);
    netWmState = XInternAtom(displayPtr, "_NET_WM_STATE", False);
    netWmStateAbove = XInternAtom(displayPtr, "_NET_WM_STATE_ABOVE", False);
}

Connection::~Connection() {
    // Out of the registry before the display is freed: another thread's
    // XOpenDisplay may be given the same address as soon as it is, and its
    // entry must not be the one erased. Errors read while closing then find
    // no connection and are dropped, as they would be after.
    {
        std::lock_guard lock(gRegistryMutex);
        auto it = registry().find(displayPtr);
        if (it != registry().end() && it->second == this) registry().erase(it);
    }
    // Closing the connection frees every window, pixmap and context that we
    // still hold on the server.
    XCloseDisplay(displayPtr);
}

Bool ErrorHook::take(Display* display, XErrorEvent* event, xError* wire) {
    Connection* self = nullptr;
    {
        std::lock_guard lock(gRegistryMutex);
        auto it = registry().find(display);
        if (it != registry().end()) self = it->second;
    }
    if (self) {
        ++self->errorCountValue;
        self->lastErrorValue = {event->serial, wire->errorCode, wire->majorCode, wire->resourceID};
    }
    // Not passed on; a request that waited for a reply then fails (returns 0).
    return False;
}

void Connection::addTarget(::Window id, EventTarget* target) { targets[id] = target; }

void Connection::removeTarget(::Window id, EventTarget* target) {
    auto it = targets.find(id);
    if (it != targets.end() && it->second == target) targets.erase(it);
}

Connection::EventTarget* Connection::target(::Window id) const {
    auto it = targets.find(id);
    return it == targets.end() ? nullptr : it->second;
}

bool Connection::failedSince(uint64_t errorCountBefore) {
    XSync(displayPtr, False);
    return errorCountValue != errorCountBefore;
}

}  // namespace tk::x11
