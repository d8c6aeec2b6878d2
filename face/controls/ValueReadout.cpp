#include "face/controls/ValueReadout.h"

#include "face/pictures/look.h"

#include <cairo.h>

namespace {

constexpr float kStripWidth = 52;   // clear of the mix knob beside the panner speed
constexpr float kStripHeight = 11;  // the caption's letters with room above and below
constexpr float kBaseline = 3;      // from the strip's bottom edge
constexpr double kTextSize = 7.2;   // the captions' size
constexpr double kTracking = 0.5;

}  // namespace

tk::Rect ValueReadout::frameBelowKnob(tk::Rect knob, float captionGap) {
    float baseline = knob.y - captionGap;
    return {knob.x + knob.width / 2 - kStripWidth / 2, baseline - kBaseline, kStripWidth,
            kStripHeight};
}

ValueReadout::ValueReadout(tk::Rect frame) : tk::View(frame) {}

void ValueReadout::setText(std::string text) {
    if (text == textString) return;
    textString = std::move(text);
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

    // The context's y grows upward; text stands upright in a flipped one.
    cairo_translate(cr, 0, b.height);
    cairo_scale(cr, 1, -1);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, kTextSize);
    // Letter by letter, with a little space between them, like the captions.
    double width = 0;
    for (size_t i = 0; i < textString.size(); ++i) {
        char letter[2] = {textString[i], 0};
        cairo_text_extents_t e;
        cairo_text_extents(cr, letter, &e);
        width += e.x_advance + (i + 1 < textString.size() ? kTracking : 0);
    }
    double x = b.width / 2 - width / 2;
    look::setSource(cr, look::kAccent);
    for (char c : textString) {
        char letter[2] = {c, 0};
        cairo_text_extents_t e;
        cairo_text_extents(cr, letter, &e);
        cairo_move_to(cr, x, b.height - kBaseline);
        cairo_show_text(cr, letter);
        x += e.x_advance + kTracking;
    }
    cairo_restore(cr);
}
