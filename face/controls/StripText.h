// One line of letter-spaced text centred in a strip of the face, drawn live
// at the window's scale in DejaVu Sans Bold, the captions' type: letter by
// letter (a character of several bytes, the middle dot, stays whole), with
// `tracking` points between letters, or in the condensed cut. A text wider
// than the strip may be fitted into it: drawn smaller until it fits, so
// that nothing is drawn past the strip's sides.
#pragma once

#include "face/pictures/look.h"

#include <cairo.h>

#include <string>

struct StripText {
    double size;      // in points
    double tracking;  // points between letters
    double baseline;  // from the strip's bottom edge, in points
    bool condensed;   // DejaVu Sans Condensed Bold
    bool fit;         // fitted into the strip when wider than it
};

// Draws `text` into the strip (0, 0, width, height) of a context whose y
// grows upward, as the toolkit's do.
void drawStripText(cairo_t* cr, double width, double height, const std::string& text,
                   look::Rgb colour, const StripText& style);
