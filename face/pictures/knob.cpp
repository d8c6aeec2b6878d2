// One knob frame: a track from 225 degrees round to -45, lit from the start
// up to the pointer, and a dark cap with a light pointer. The square is
// filled with the face colour, since the knob replaces what lies beneath it.
#include "look.h"
#include "pictures.h"

#include <cmath>

using namespace look;

namespace {

// cairo measures angles clockwise on screen; the knob's degrees go
// counter-clockwise from the right.
double screenAngle(double degrees) { return -degrees * M_PI / 180.0; }

}  // namespace

namespace pictures {

cairo_surface_t* knobFrame(int k) {
    const int px = int(kKnobSize * kPixelsPerPoint);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px, px);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, kPixelsPerPoint, kPixelsPerPoint);
    setSource(cr, kFace);
    cairo_paint(cr);

    const double c = kKnobSize / 2;
    const double pointer = 225.0 - 270.0 * k / (kKnobFrames - 1);
    const double trackRadius = 20.5;

    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 2.4);
    setSource(cr, kTrack);
    cairo_arc(cr, c, c, trackRadius, screenAngle(225), screenAngle(-45));
    cairo_stroke(cr);
    if (k > 0) {
        setSource(cr, kAccent);
        cairo_arc(cr, c, c, trackRadius, screenAngle(225), screenAngle(pointer));
        cairo_stroke(cr);
    }

    // The cap: a soft shadow, a body lit from above, a fine rim.
    cairo_arc(cr, c, c + 0.8, 16.2, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, c - 15, 0, c + 15);
    cairo_pattern_add_color_stop_rgb(body, 0, 0x45 / 255.0, 0x4a / 255.0, 0x53 / 255.0);
    cairo_pattern_add_color_stop_rgb(body, 1, 0x22 / 255.0, 0x25 / 255.0, 0x2a / 255.0);
    cairo_arc(cr, c, c, 15, 0, 2 * M_PI);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.10);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);

    double a = screenAngle(pointer);
    cairo_set_line_width(cr, 2.2);
    cairo_set_source_rgb(cr, 0xf4 / 255.0, 0xf1 / 255.0, 0xea / 255.0);
    cairo_move_to(cr, c + 5.5 * std::cos(a), c + 5.5 * std::sin(a));
    cairo_line_to(cr, c + 12.5 * std::cos(a), c + 12.5 * std::sin(a));
    cairo_stroke(cr);

    cairo_destroy(cr);
    return s;
}

}  // namespace pictures
