// The compact note-value selector beside a speed knob, in the editions that
// follow the song's tempo: a small rounded box that reads "FREE" (dim) or
// the note value its oscillator follows ("1/8 T", in the accent colour,
// the parameters' own texts: core/note_values.h).
//
// The mouse, each change reported once to the delegate, which makes it one
// gesture:
//   - a click steps to the next entry, after the last (1/32) back to Free,
//     so one button reaches every entry; Shift-click steps back;
//   - a wheel notch steps one entry, away from the user towards 1/32,
//     towards the user towards Free, stopping at the ends;
//   - the second press of a double-click returns to Free (the first press
//     was a click and stepped; the value ends on Free all the same).
// Clicks rather than a pop-up list: a list would need a window of its own
// over the host's, which embedded editors cannot count on in every host;
// a step is one plain event in any of them.
//
// setNoteValue is from outside (the host moved the parameter): the box
// shows it and reports nothing.
#pragma once

#include "face/controls/ControlDelegates.h"
#include "face/toolkit/toolkit.h"

#include <cstdint>
#include <string>

class SyncSelector : public tk::View {
public:
    SyncSelector(tk::Rect frame, int32_t sync);

    int32_t sync() const { return syncIndex; }
    int32_t noteValue() const { return shown; }
    // A value outside the list shows Free.
    void setNoteValue(int32_t noteValue);
    // "FREE" or the note value's text.
    std::string text() const;

    void setDelegate(SyncSelectorDelegate* delegate) { selectorDelegate = delegate; }

    void drawRect(tk::Rect dirtyRect) override;
    void mouseDown(const tk::Event& event) override;
    void scrollWheel(const tk::Event& event) override;
    bool acceptsFirstMouse(const tk::Event* event) override;
    bool mouseDownCanMoveWindow() const override;

private:
    // The user's pick: shown, then reported (nothing when it is the value shown).
    void pick(int32_t noteValue);

    int32_t syncIndex;
    int32_t shown = 0;
    SyncSelectorDelegate* selectorDelegate = nullptr;
};
