// The face: a calm dark panel with the name, the two sections and their
// captions printed where the controller puts each control.
#include "look.h"
#include "pictures.h"

#include <cmath>

using namespace look;

namespace {

// In points from the top edge; y grows downwards throughout the drawing code here.
constexpr double kHeaderBottom = 104;

void background(cairo_t* cr) {
    setSource(cr, kFace);
    cairo_paint(cr);
    // The header fades into the face colour before any knob begins.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kHeaderBottom);
    // The last stop is exactly kFace, so no seam shows where the gradient ends and the flat fill
    // goes on.
    cairo_pattern_add_color_stop_rgb(g, 0, kHeaderTop.r, kHeaderTop.g, kHeaderTop.b);
    cairo_pattern_add_color_stop_rgb(g, 1, kFace.r, kFace.g, kFace.b);
    cairo_rectangle(cr, 0, 0, kFaceWidth, kHeaderBottom);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);

    // A hairline frame just inside the edge.
    const double inset = 4.5, r = 7;
    double x0 = inset, y0 = inset, x1 = kFaceWidth - inset, y1 = kFaceHeight - inset;
    // Without a new sub-path, a leftover current point would be joined to the first arc. cairo_arc
    // itself adds the straight edges between the corners.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - r, y0 + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x1 - r, y1 - r, r, 0, M_PI / 2);
    cairo_arc(cr, x0 + r, y1 - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A few periods of a tremolo: a carrier whose loudness swells and fades,
// fading out at both ends.
void waveMark(cairo_t* cr, double y) {
    const double x0 = 58, x1 = kFaceWidth - 58;
    cairo_new_path(cr);
    for (int i = 0; i <= 400; ++i) {
        double t = i / 400.0;
        double x = x0 + (x1 - x0) * t;
        // Two swells across the mark: 0 at t = 0, 1 at t = 0.25, 0 again at t = 0.5, then the same
        // once more. Starting the sine at -90 degrees is what makes it begin silent.
        double envelope = 0.5 + 0.5 * std::sin(2 * M_PI * 2 * t - M_PI / 2);
        // Fourteen carrier periods over 400 steps give about 28 segments each, enough to look
        // smooth. With y = 84 the line stays between 77.5 and 90.5, inside the header.
        double y1 = y - 6.5 * envelope * std::sin(2 * M_PI * 14 * t);
        if (i == 0)
            cairo_move_to(cr, x, y1);
        else
            cairo_line_to(cr, x, y1);
    }
    // The gradient runs over the same x range as the path, so the line reaches zero opacity
    // exactly at its two ends.
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x1, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, kAccent.r, kAccent.g, kAccent.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.5, kAccent.r, kAccent.g, kAccent.b, 0.85);
    cairo_pattern_add_color_stop_rgba(g, 1, kAccent.r, kAccent.g, kAccent.b, 0);
    cairo_set_source(cr, g);
    cairo_set_line_width(cr, 0.9);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_pattern_destroy(g);
}

void header(cairo_t* cr) {
    setSource(cr, kTitle);
    drawTextCentred(cr, "PULSEWANE", kFaceWidth / 2, 44, 18, Weight::Bold, 3.2);
    setSource(cr, kDim);
    drawTextCentred(cr, "STEREO TREMOLO \u00B7 AUTO-PANNER", kFaceWidth / 2, 60, 6.8,
                    Weight::Regular, 1.4);
    waveMark(cr, 84);
}

// A section title over its column, with a short accent rule beneath.
void sectionTitle(cairo_t* cr, const char* title, double centreX) {
    setSource(cr, kTitle, 0.92);
    drawTextCentred(cr, title, centreX, 131, 7.4, Weight::Bold, 1.7);
    setSource(cr, kAccent, 0.9);
    cairo_rectangle(cr, centreX - 7, 136.5, 14, 1.2);
    cairo_fill(cr);
}

// Takes the parameter's index, not a Place, because the gap to the baseline comes from the layout
// along with the knob's square.
void caption(cairo_t* cr, const char* text, int32_t parameter) {
    const layout::KnobPlace& knob = layout::knobPlace(parameter);
    const Place place = placeOf(knob.square);
    setSource(cr, kCaption);
    drawTextCentred(cr, text, place.centreX(), place.bottom() + knob.captionGap, 7.2, Weight::Bold,
                    1.3);
}

// Only the number is centred under the button. The unit hangs to its right, so "96" lines up with
// its button just as the labels without a unit do.
void rateLabel(cairo_t* cr, const char* number, const Place& button, bool withUnit) {
    double baseline = button.bottom() + 10;
    setSource(cr, kCaption);
    drawTextCentred(cr, number, button.centreX(), baseline, 7, Weight::Regular, 0.4);
    if (withUnit) {
        // Must use the same size, weight and spacing as the number drawn above: the centred number
        // ends at centreX + w / 2, and the unit starts 2 points after that.
        double w = textWidth(cr, number, 7, Weight::Regular, 0.4);
        setSource(cr, kDim);
        drawText(cr, "kHz", button.centreX() + w / 2 + 2, baseline, 6, Weight::Regular, 0.3);
    }
}

void sections(cairo_t* cr) {
    double left = look::kTremoloDepth.centreX(), right = look::kPannerDepth.centreX();
    sectionTitle(cr, "TREMOLO", left);
    sectionTitle(cr, "STEREO PANNER", right);
    // The leading :: picks the parameter index. look has a Place of the same name, and with the
    // using directive the bare name would be ambiguous.
    caption(cr, "DEPTH", ::kTremoloDepth);
    caption(cr, "DEPTH", ::kPannerDepth);
    caption(cr, "SPEED", ::kTremoloSpeed);
    caption(cr, "SPEED", ::kPannerSpeed);
    caption(cr, "MIX", ::kMix);

    // The line between the two sections stops above the mix knob.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
    // Subtracting the starting 124 turns the end position into a height, so the line ends 14
    // points above the mix knob wherever the layout puts it.
    cairo_rectangle(cr, kFaceWidth / 2 - 0.5, 124, 1, look::kMix.top - 14 - 124);
    cairo_fill(cr);

    rateLabel(cr, "44.1", kRate44, false);
    rateLabel(cr, "48", kRate48, false);
    rateLabel(cr, "88.2", kRate88, false);
    rateLabel(cr, "96", kRate96, true);
    setSource(cr, kDim);
    // The baseline lies a little below the button's centre so that the capitals, which stand on
    // it, look level with the ring.
    drawTextCentred(cr, "SAMPLE RATE", kFaceWidth / 2, kRate44.centreY() + 2.2, 5.8,
                    Weight::Bold, 0.8);

    setSource(cr, kDim, 0.7);
    drawTextCentred(cr, "BRENNICK MUSIC", kFaceWidth / 2, kFaceHeight - 14, 5.6, Weight::Regular,
                    2.2);
}

}  // namespace

namespace pictures {

// The order matters: background paints the whole surface, so it must come before the header and
// the sections. After the scale call all drawing is in points. Destroying the context leaves the
// surface alive, since the caller holds its own reference to it.
cairo_surface_t* face() {
    cairo_surface_t* s = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, int(kFaceWidth * kPixelsPerPoint), int(kFaceHeight * kPixelsPerPoint));
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, kPixelsPerPoint, kPixelsPerPoint);
    background(cr);
    header(cr);
    sections(cr);
    cairo_destroy(cr);
    return s;
}

}  // namespace pictures
