// Our own connection to the X server, for the user-interface thread.
//
// A host hands us its window id, and sometimes its own Display*; we never use
// the host's connection (it may live on another thread, and we never call
// XInitThreads: that is the host's decision). Each user-interface thread
// gets one lazily opened connection, shared by every X11 object on that thread
// and closed when the last of them lets go, so that closing the connection also
// takes every server resource of ours with it.
//
// Errors: the server answers a request about a window that is already gone
// (the host destroyed its parent first) with BadWindow. Xlib's error handler is
// process-wide and belongs to the host, so we install none: the connection's
// own error table takes every error of our connection, counts it and keeps
// the last one, and nothing else in the process sees it. Errors of other
// connections never pass through it.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace tk::x11 {

struct XErrorRecord {
    unsigned long serial = 0;
    uint8_t errorCode = 0;    // BadWindow, BadDrawable, ...
    uint8_t requestCode = 0;  // the protocol request that failed
    unsigned long resource = 0;
};

class Connection {
public:
    // The connection of the calling thread, opened now if it has none: null
    // when no server can be reached (no DISPLAY, or it does not answer).
    static std::shared_ptr<Connection> shared();
    // The calling thread's connection if one is open, else null; opens none.
    static std::shared_ptr<Connection> current();

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* display() const { return displayPtr; }
    int screen() const { return screenValue; }
    ::Window root() const { return rootValue; }
    Visual* visual() const { return visualPtr; }
    int depth() const { return depthValue; }

    // Errors our hook has taken so far, and the last of them.
    uint64_t errorCount() const { return errorCountValue; }
    XErrorRecord lastError() const { return lastErrorValue; }

    // Waits for the server to have answered everything sent so far, then tells
    // whether any request since `errorCountBefore` failed. A round trip: only
    // for the rare calls that must know (adopting a host's window).
    bool failedSince(uint64_t errorCountBefore);

    // Our windows on this connection, by X window id, for the event pump:
    // an event for an id that is no longer here belongs to an object that is
    // gone and is dropped.
    class EventTarget {
    public:
        virtual void handleEvent(XEvent& event) = 0;
        // After the queue is drained: repaint what the exposures uncovered.
        virtual void finishDrain() = 0;

    protected:
        ~EventTarget() = default;
    };
    void addTarget(::Window id, EventTarget* target);
    void removeTarget(::Window id, EventTarget* target);
    EventTarget* target(::Window id) const;

    Atom wmProtocols;
    Atom wmDeleteWindow;
    Atom netWmState;
    Atom netWmStateAbove;

private:
    explicit Connection(Display* display);
    friend struct ErrorHook;

    Display* displayPtr;
    int screenValue;
    ::Window rootValue;
    Visual* visualPtr;
    int depthValue;
    std::unordered_map<::Window, EventTarget*> targets;
    uint64_t errorCountValue = 0;
    XErrorRecord lastErrorValue;
};

using ConnectionPtr = std::shared_ptr<Connection>;

}  // namespace tk::x11
