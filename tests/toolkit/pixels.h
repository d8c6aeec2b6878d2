// Reading rendered pixels and writing small fixture pictures, for the
// toolkit's and the controls' tests.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace testpix {

// Premultiplied, as cairo keeps them.
struct Pixel {
    int a, r, g, b;
};

inline Pixel at(cairo_surface_t* s, int px, int py) {
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    uint32_t v = *reinterpret_cast<const uint32_t*>(data + py * stride + px * 4);
    return {int(v >> 24), int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff)};
}

// The pixel that covers the point square whose lower-left corner is (x, y)
// in a surface of `heightPoints` points drawn at `scale` (origin lower-left).
inline Pixel atPoint(cairo_surface_t* s, double scale, double heightPoints, double x, double y) {
    int px = int((x + 0.5) * scale);
    int py = int((heightPoints - (y + 0.5)) * scale);
    return at(s, px, py);
}

inline bool near(Pixel p, Pixel q, int tolerance = 2) {
    return std::abs(p.a - q.a) <= tolerance && std::abs(p.r - q.r) <= tolerance &&
           std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
}

// A PNG of w x h pixels filled with one colour (straight, not premultiplied,
// 0..1), its top `topRows` rows in a second colour.
inline void writePng(const std::string& path, int w, int h, double r, double g, double b,
                     double a, int topRows = 0, double tr = 0, double tg = 0, double tb = 0,
                     double ta = 1) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_paint(cr);
    if (topRows > 0) {
        cairo_set_source_rgba(cr, tr, tg, tb, ta);
        cairo_rectangle(cr, 0, 0, w, topRows);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
}

// A folder of its own for one test executable's fixtures.
inline std::filesystem::path scratchDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() /
               (std::string("pulsewane-") + name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace testpix
