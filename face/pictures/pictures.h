// The editor's pictures, each drawn into a new image surface at
// kPixelsPerPoint (the caller writes and destroys it).
#pragma once

#include <cairo.h>

namespace pictures {

cairo_surface_t* face();             // tremolobk: the face with its captions
cairo_surface_t* knobFrame(int k);   // knob<k>: the pointer at 225 - 270 k / 127 degrees
cairo_surface_t* ringButton(bool on);  // ringbutton1 (off), ringbutton2 (on)

}  // namespace pictures
