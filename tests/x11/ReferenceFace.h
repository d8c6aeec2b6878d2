// The face as the toolkit's offscreen backend draws it for given parameter
// values: the reference a screenshot of the real X11 editor is held against.
// It builds its own effect and face inside the test program (the plug-in
// module loaded beside it keeps its own toolkit), with the bundle's images.
#pragma once

#include <cairo.h>

#include "vst2/format/aeffect.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// A knob's caption strip reading a text given by the test, not by the face.
struct ShownReadout {
    int parameter;  // 0..4
    std::string text;
};

// The face of the editions that follow the song's tempo: the note values
// its selectors show and the tempo its synced readouts read.
struct ReferenceSyncs {
    int32_t noteValues[2] = {0, 0};
    double tempo = 120.0;
};

// Values of parameters 0..4 as the effect holds them, and 5 as the rate code
// the face shows (7..10; any other code lights no button); each also
// reaches the face through the effect-to-controls path, as the host's
// changes do. At
// `scale` pixels per point, with one knob's readout showing if asked; the
// VST 2 edition's face unless `syncs` asks for the syncing editions'.
cairo_surface_t* renderReferenceFace(const std::array<float, 6>& parameters, double scale = 1.0,
                                     const std::optional<ShownReadout>& readout = std::nullopt,
                                     const std::optional<ReferenceSyncs>& syncs = std::nullopt);

// The rate code a VST 2 effect holds, for the face above: its display text
// of parameter 5 (the value a host reads of it is a step in 0..1).
float shownRateCode(AEffect* effect);

// Where knob `parameter`'s caption strip lies on the face, in pixels at
// `scale` from the face's top-left corner.
struct PixelBox {
    int x, y, width, height;
};
PixelBox readoutStrip(int parameter, int scale);
