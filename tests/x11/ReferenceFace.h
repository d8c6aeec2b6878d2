// The face as the toolkit's offscreen backend draws it for given parameter
// values: the reference a screenshot of the real X11 editor is held against.
// It builds its own effect and face inside the test program (the plug-in
// module loaded beside it keeps its own toolkit), with the bundle's images.
#pragma once

#include <cairo.h>

#include <array>

// Values of parameters 0..5 as the effect holds them; each also reaches the
// face through the effect-to-controls path, as the host's changes do.
cairo_surface_t* renderReferenceFace(const std::array<float, 6>& parameters);
