#include "face/controls/ValueReadout.h"

#include "face/controls/StripText.h"
#include "face/pictures/look.h"

#include <cairo.h>

namespace {

constexpr float kStripWidth = 52;   // clear of the mix knob beside the panner speed
constexpr float kStripHeight = 11;  // the caption's letters with room above and below
constexpr float kBaseline = 3;      // from the strip's bottom edge
constexpr double kTextSize = 7.2;   // the captions' size
constexpr double kTracking = 0.5;
constexpr double kCondensedTracking = 0;

}  // namespace

tk::Rect ValueReadout::frameBelowKnob(tk::Rect knob, float captionGap) {
    return frameBelowKnob(knob, captionGap, kStripWidth);
}

tk::Rect ValueReadout::frameBelowKnob(tk::Rect knob, float captionGap, float width) {
    float baseline = knob.y - captionGap;
    return {knob.x + knob.width / 2 - width / 2, baseline - kBaseline, width, kStripHeight};
}

ValueReadout::ValueReadout(tk::Rect frame) : tk::View(frame) {}

void ValueReadout::setText(std::string text) {
    if (text == textString) return;
    textString = std::move(text);
    setNeedsDisplay(true);
}

void ValueReadout::setFitsText(bool fits) {
    if (fits == fitsText) return;
    fitsText = fits;
    setNeedsDisplay(true);
}

void ValueReadout::drawRect(tk::Rect) {
    cairo_t* cr = tk::currentContext();
    if (!cr || textString.empty()) return;
    cairo_save(cr);
    tk::Rect b = bounds();
    look::setSource(cr, look::kFace);
    cairo_rectangle(cr, 0, 0, b.width, b.height);
    cairo_fill(cr);
    // Letter by letter, with a little space between them, like the captions;
    // a strip that fits its longer texts draws them condensed.
    drawStripText(cr, b.width, b.height, textString, look::kAccent,
                  fitsText ? StripText{kTextSize, kCondensedTracking, kBaseline, true, true}
                           : StripText{kTextSize, kTracking, kBaseline, false, false});
    cairo_restore(cr);
}
