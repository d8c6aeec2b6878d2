// The screen against the reference face (ReferenceFace.h): a screenshot,
// kept as NAME.png in the screenshot folder for a person to look at, of the
// face whose top-left corner is at (x, y) on the screen, held against the
// offscreen face of the same values within the colour tolerance of 2.
#pragma once

#include "tests/x11/Pixels.h"
#include "tests/x11/ReferenceFace.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

// `compared` is 0 when the screenshot or the reference could not be had.
PixelDifference screenAgainstReference(const std::string& name, int x, int y,
                                       const std::array<float, 6>& values, int scale,
                                       const std::optional<ReferenceSyncs>& syncs,
                                       const std::function<void()>& idle);
