// What a control asks of its controller, and nothing more. Each control talks
// to its controller through one message over a plain, non-owning pointer; the
// controller (KnobDelegate10) implements these interfaces, and tests put a
// small recorder in its place to watch what a control reports.
//
// A knob's control point calls knobUpdatedWithIndex once for every change of
// its value during a drag, with
//   index  - the new value (0..N),
//   value  - the entry at that position of the control point's value list
//            (ControlPoint10::data(); the controller gives the numbers 0..99),
//   object - the knob (the control point's superview).
// A wheel notch moves the value one step and is reported the same way.
// Around a drag, from its mouse-down to its mouse-up, and around each notch
// that moves the value, the control point calls knobGestureBegan and
// knobGestureEnded with the knob, so that an edition whose host records
// automation can tell it when the user took hold of the knob and let it go.
// knobShowsValue(knob, true) says that the knob is held or the pointer rests
// on it, and (knob, false) that neither is so any more; knobDoubleClicked
// that the second press of a double-click came (that press is no drag).
// A sample-rate button calls updateGroupButtons with its own button type on
// every mouse-down, whether it is on or off; the controller sets the state of
// every button of the group and asks each to redraw.
//
// A note-value selector (SyncSelector) calls syncPicked with itself and the
// note value the user picked, once for each change; the controller makes it
// one gesture on that sync's parameter.
//
// All are called on the user-interface thread, from inside mouse handling.
#pragma once

#include <cstdint>

namespace tk {
class View;
}

struct KnobDelegate {
    virtual void knobUpdatedWithIndex(int32_t index, int32_t value, tk::View* object) = 0;
    virtual void knobGestureBegan(tk::View* /*object*/) {}
    virtual void knobGestureEnded(tk::View* /*object*/) {}
    virtual void knobShowsValue(tk::View* /*object*/, bool /*shows*/) {}
    virtual void knobDoubleClicked(tk::View* /*object*/) {}

protected:
    ~KnobDelegate() = default;
};

class SyncSelector;

struct SyncSelectorDelegate {
    virtual void syncPicked(SyncSelector* selector, int32_t noteValue) = 0;

protected:
    ~SyncSelectorDelegate() = default;
};

struct GroupButtonDelegate {
    virtual void updateGroupButtons(int32_t code) = 0;

protected:
    ~GroupButtonDelegate() = default;
};
