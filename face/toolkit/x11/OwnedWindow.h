// An X window of ours that shows one toolkit window's content: the common
// part of the child window we put into a host's window and of our own
// top-level window.
//
// It shows the toolkit's display passes through a Presenter, turns the
// pointer into the window's mouse events (X's pixels, top-left and y down,
// become content points, lower-left and y up, divided by the window's
// backing scale): button 1's press, drag and release, with the Shift key
// and a count of quick presses at about the same place that are no drags
// (a double-click);
// motion with no button; the pointer leaving; buttons 4 and 5, the wheel's
// notches. It collects exposures, which it repaints once after the queue is
// drained. The server may destroy the window under us (with the host's
// parent); from then on nothing is sent about it.
#pragma once

#include "face/toolkit/backend.h"
#include "face/toolkit/x11/Connection.h"
#include "face/toolkit/x11/Presenter.h"

#include <memory>

namespace tk::x11 {

class OwnedWindow : public NativeWindow, protected Connection::EventTarget {
public:
    ~OwnedWindow() override;

    // The toolkit window this one shows; set once, before any event.
    void attach(tk::Window* window) { this->window = window; }

    void present(cairo_surface_t* surface, Rect dirty) override;
    uintptr_t nativeId() const override { return gone ? 0 : idValue; }

    ::Window id() const { return idValue; }
    bool isGone() const { return gone; }

protected:
    OwnedWindow(ConnectionPtr connection, ::Window id, Visual* visual, int width, int height);

    // The events of our own window. May end with a call into the toolkit
    // window that destroys this object: nothing may follow such a call.
    void handleEvent(XEvent& event) override;
    void finishDrain() override;

    void resizeBuffer(int width, int height);
    Display* display() const { return connection->display(); }

    ConnectionPtr connection;
    ::Window idValue;
    tk::Window* window = nullptr;
    bool gone = false;  // the server destroyed the window (DestroyNotify)

    double scale() const { return window ? window->backingScale() : 1.0; }

private:
    Point contentPoint(int x, int y) const;
    void send(EventType type, int x, int y, unsigned state, int32_t clickCount = 1,
              float scrollingDeltaY = 0);
    // The press's place in a run of quick presses (1, 2, ...) at about the
    // same place, none of which moved away before its release.
    int32_t countClick(const XButtonEvent& press);
    void leaveClickRunIfMoved(int x, int y);

    std::unique_ptr<Presenter> presenter;
    PixelRect exposed;
    Time lastPressTime = 0;
    int lastPressX = 0;
    int lastPressY = 0;
    int32_t clicksInRun = 0;
};

// The events every window of ours listens to.
inline constexpr long kOwnedWindowEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                                           PointerMotionMask | LeaveWindowMask |
                                           StructureNotifyMask;

}  // namespace tk::x11
