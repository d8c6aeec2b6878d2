/*
 * Keeps one index into the note-value list, `shown`, and draws it as a boxed text. Mouse presses
 * and wheel notches go through pick, which stores the entry and tells the delegate; setNoteValue
 * stores an outside change without telling it. Both ask for a redraw only when the entry changes,
 * and drawRect takes text and colours from `shown` alone.
 */
#include "face/controls/SyncSelector.h"

#include "core/note_values.h"
#include "face/controls/StripText.h"
#include "face/pictures/look.h"

#include <cairo.h>

#include <cmath>

namespace {

constexpr double kTextSize = 6.8;  // a little under the captions' 7.2: a box holds it
constexpr double kTracking = 0.3;
constexpr double kBaseline = 4.2;  // from the box's bottom edge: the capitals centred
constexpr double kCorner = 3;
constexpr double kLine = 0.75;  // the outline, in points: a pixel and a half at 2x

bool inList(int32_t noteValue) { return noteValue >= 0 && noteValue < kNumNoteValues; }

}  // namespace

SyncSelector::SyncSelector(tk::Rect frame, int32_t sync) : tk::View(frame), syncIndex(sync) {}

// The value is brought into the list before the comparison, so a second bad value in a row counts
// as Free again and causes no redraw.
void SyncSelector::setNoteValue(int32_t noteValue) {
    int32_t value = inList(noteValue) ? noteValue : kNoteValueFree;
    if (value == shown) return;
    shown = value;
    setNeedsDisplay(true);
}

std::string SyncSelector::text() const {
    return shown == kNoteValueFree ? std::string("FREE") : std::string(noteValueText(shown));
}

// `shown` is set before the delegate is called, so a setNoteValue with the same value from inside
// that call returns at once.
void SyncSelector::pick(int32_t noteValue) {
    if (noteValue == shown) return;
    shown = noteValue;
    setNeedsDisplay(true);
    if (selectorDelegate) selectorDelegate->syncPicked(this, noteValue);
}

void SyncSelector::mouseDown(const tk::Event& event) {
    if (event.clickCount() >= 2) {
        pick(kNoteValueFree);
        return;
    }
    const bool back = (event.modifierFlags() & tk::EventModifierShift) != 0;
    // Adding the count less one steps back without a negative operand to %: from 0 it lands on the
    // last entry.
    pick((shown + (back ? kNumNoteValues - 1 : 1)) % kNumNoteValues);
}

// Only the sign of the delta counts: a large one still moves one entry, and zero moves none.
void SyncSelector::scrollWheel(const tk::Event& event) {
    float delta = event.scrollingDeltaY();
    if (delta > 0 && shown < kNumNoteValues - 1) pick(shown + 1);
    if (delta < 0 && shown > kNoteValueFree) pick(shown - 1);
}

bool SyncSelector::acceptsFirstMouse(const tk::Event*) { return true; }

bool SyncSelector::mouseDownCanMoveWindow() const { return false; }

void SyncSelector::drawRect(tk::Rect) {
    cairo_t* cr = tk::currentContext();
    if (!cr) return;
    tk::Rect b = bounds();
    const bool synced = shown != kNoteValueFree;
    cairo_save(cr);
    // The box, inside the frame by half its outline so the line stays in it.
    const double inset = kLine / 2;
    const double x0 = inset, y0 = inset, x1 = b.width - inset, y1 = b.height - inset;
    // Starts a fresh path, so no line runs in from an earlier point; cairo_arc itself joins the
    // corners with the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - kCorner, y1 - kCorner, kCorner, 0, M_PI / 2);
    cairo_arc(cr, x0 + kCorner, y1 - kCorner, kCorner, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + kCorner, y0 + kCorner, kCorner, M_PI, 3 * M_PI / 2);
    cairo_arc(cr, x1 - kCorner, y0 + kCorner, kCorner, 3 * M_PI / 2, 2 * M_PI);
    cairo_close_path(cr);
    look::setSource(cr, look::kHeaderTop);
    cairo_fill_preserve(cr);
    look::setSource(cr, synced ? look::kAccent : look::kTrack);
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
    drawStripText(cr, b.width, b.height, text(), synced ? look::kAccent : look::kDim,
                  {kTextSize, kTracking, kBaseline, false, true});
    cairo_restore(cr);
}
