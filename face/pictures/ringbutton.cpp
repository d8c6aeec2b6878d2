// The sample-rate buttons: an unlit grey ring, or the same ring lit amber
// with a glowing centre. Transparent around the ring: they are blended over
// the face.
#include "look.h"
#include "pictures.h"

#include <cmath>

using namespace look;

namespace pictures {

// Nothing is painted as a ground: cairo starts a new ARGB surface fully transparent, and the area
// outside the shapes stays so.
cairo_surface_t* ringButton(bool on) {
    const int px = int(kButtonSize * kPixelsPerPoint);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px, px);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, kPixelsPerPoint, kPixelsPerPoint);
    const double c = kButtonSize / 2;

    if (on) {
        // Drawn first, so the opaque well and the ring cover its middle; only the part from about
        // 5.55 to 6.5 points remains as a halo.
        cairo_pattern_t* glow = cairo_pattern_create_radial(c, c, 2, c, c, 6.5);
        cairo_pattern_add_color_stop_rgba(glow, 0, kAccent.r, kAccent.g, kAccent.b, 0.45);
        cairo_pattern_add_color_stop_rgba(glow, 1, kAccent.r, kAccent.g, kAccent.b, 0);
        cairo_arc(cr, c, c, 6.5, 0, 2 * M_PI);
        cairo_set_source(cr, glow);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    }

    // The well behind the ring.
    cairo_arc(cr, c, c, 5.2, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0x14 / 255.0, 0x16 / 255.0, 0x19 / 255.0, 1);
    cairo_fill(cr);

    // The stroke spans 4.25 to 5.55 points from the centre, so it hides the well's edge at 5.2.
    cairo_arc(cr, c, c, 4.9, 0, 2 * M_PI);
    cairo_set_line_width(cr, 1.3);
    if (on)
        setSource(cr, kAccent);
    else
        cairo_set_source_rgb(cr, 0x5c / 255.0, 0x63 / 255.0, 0x6d / 255.0);
    cairo_stroke(cr);

    if (on) {
        // The bright end sits up and to the left of the centre, like a highlight. The gradient
        // ends at 2.9, just beyond the dot's 2.7, so the rim stays slightly lighter than the plain
        // accent.
        cairo_pattern_t* dot = cairo_pattern_create_radial(c - 0.7, c - 0.7, 0.3, c, c, 2.9);
        cairo_pattern_add_color_stop_rgb(dot, 0, 1, 0.93, 0.78);
        cairo_pattern_add_color_stop_rgb(dot, 1, kAccent.r, kAccent.g, kAccent.b);
        cairo_arc(cr, c, c, 2.7, 0, 2 * M_PI);
        cairo_set_source(cr, dot);
        cairo_fill(cr);
    } else {
        // The unlit centre is flat and smaller than the lit one, 2.2 against 2.7.
        cairo_arc(cr, c, c, 2.2, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0x2c / 255.0, 0x30 / 255.0, 0x36 / 255.0);
        cairo_fill(cr);
    }

    cairo_destroy(cr);
    return s;
}

}  // namespace pictures
