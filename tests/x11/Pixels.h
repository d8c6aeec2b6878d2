// Comparing a screenshot of the X display with the toolkit's offscreen
// rendering of the same face, pixel by pixel on the colour channels (the
// window has no alpha: a premultiplied pixel shows as laid on black).
#pragma once

#include <X11/Xlib.h>
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

struct PixelDifference {
    int differing = 0;  // pixels with a channel further apart than the tolerance
    int largest = 0;    // the largest channel difference seen
    int compared = 0;
};

// The screenshot's area at (x, y) of the reference's size against the
// reference (ARGB32 or RGB24). A screenshot too small counts every pixel.
PixelDifference compareArea(cairo_surface_t* screenshot, int x, int y, cairo_surface_t* reference,
                            int tolerance);

// The same for a rectangle of both, given in the reference's pixels.
PixelDifference compareRect(cairo_surface_t* screenshot, int x, int y, cairo_surface_t* reference,
                            int rx, int ry, int width, int height, int tolerance);

// A PNG read into an image surface (null when it cannot be read).
cairo_surface_t* readPNG(const std::string& path);

// The screen's pixels in a rectangle of the root window, as the server has
// them now (after a sync), 0xRRGGBB row by row; empty when it cannot be had.
std::vector<uint32_t> screenPixels(Display* display, int x, int y, int width, int height);
