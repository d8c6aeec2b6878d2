// How large the face is drawn: 1 or 2 pixels per point, the same choice in
// every edition. The face itself is always 253 x 400 points; at 2 its window
// is 506 x 800 pixels and every image, line and letter is drawn at that
// density (the pictures exist at 2x).
//
// Where the factor comes from, the first that applies:
//   1. the host's value (VST 2: effVendorSpecific 'PreS' 'AeCs' with the
//      factor in opt; LV2: the option ui:scaleFactor; CLAP: gui.set_scale);
//   2. the environment variable PULSEWANE_SCALE;
//   3. the X resource Xft.dpi over 96 (Screen::resourceScaleFactor);
// a value applies when it is a number above 0. A factor of 1.5 or more draws
// at 2, anything below at 1; with none at all, 1.
//
// An edition picks the scale when it opens its editor, sets it on the window
// that shows the face (tk::Window::setBackingScale) before the face shows,
// and answers the host the face's size in pixels at that scale.
#pragma once

#include "face/FaceLayout.h"
#include "face/toolkit/toolkit.h"

#include <optional>

// The face's size in points.
inline constexpr float kFacePointWidth = layout::kFaceWidth;
inline constexpr float kFacePointHeight = layout::kFaceHeight;

// 2 for a factor of 1.5 or more, else 1; 0 for a factor that does not
// apply (not a number above 0).
int faceScaleForFactor(double factor);

// The rule above over given sources: the host's factor, the text of
// PULSEWANE_SCALE (null when unset), the resources' factor.
int chooseFaceScale(std::optional<double> hostFactor, const char* environmentValue,
                    std::optional<double> resourceFactor);

// The rule above with this process's environment and the display's
// resources (which costs a round trip to the X server when there is one).
int chooseFaceScale(std::optional<double> hostFactor);

// The face's size in pixels at a scale: 253 x 400 times it.
tk::Size faceSizeInPixels(int scale);
