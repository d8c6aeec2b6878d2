/*
 * Reads pixels from cairo image surfaces and from the live screen as 32-bit words, and counts how
 * far two surfaces differ. compareArea hands the whole reference to compareRect, which does the
 * work. Nothing is kept between calls, and surfaces passed in stay the caller's.
 */
#include "tests/x11/Pixels.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

uint32_t pixelAt(cairo_surface_t* s, int x, int y) {
    const unsigned char* data = cairo_image_surface_get_data(s);
    // The stride is in bytes and may include padding, so the row is found on the byte pointer
    // before the cast to 32-bit pixels.
    int stride = cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(data + y * stride)[x];
}

}  // namespace

PixelDifference compareRect(cairo_surface_t* screenshot, int x, int y, cairo_surface_t* reference,
                            int rx, int ry, int width, int height, int tolerance) {
    PixelDifference d;
    // Cairo asks for a flush before a surface's memory is read directly, or pending drawing may be
    // missed.
    cairo_surface_flush(screenshot);
    cairo_surface_flush(reference);
    int sw = cairo_image_surface_get_width(screenshot);
    int sh = cairo_image_surface_get_height(screenshot);
    for (int j = ry; j < ry + height; ++j) {
        for (int i = rx; i < rx + width; ++i) {
            ++d.compared;
            int px = x + i, py = y + j;
            // Only the screenshot is bounds-checked, so the rectangle must lie inside the
            // reference. A pixel off the screenshot counts as differing but leaves the largest
            // difference as it was.
            if (px < 0 || py < 0 || px >= sw || py >= sh) {
                ++d.differing;
                continue;
            }
            uint32_t a = pixelAt(screenshot, px, py), b = pixelAt(reference, i, j);
            int worst = 0;
            // Blue, green and red in turn; the top byte is skipped. 0x102030 against 0x102530
            // gives a worst of 5, which differs at tolerance 4 but not at 5.
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
            d.largest = std::max(d.largest, worst);
            if (worst > tolerance) ++d.differing;
        }
    }
    return d;
}

PixelDifference compareArea(cairo_surface_t* screenshot, int x, int y, cairo_surface_t* reference,
                            int tolerance) {
    return compareRect(screenshot, x, y, reference, 0, 0, cairo_image_surface_get_width(reference),
                       cairo_image_surface_get_height(reference), tolerance);
}

cairo_surface_t* readPNG(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports failure through an error surface, not a null pointer, and that one must be
    // released too. On success the caller owns the surface.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

std::vector<uint32_t> screenPixels(Display* display, int x, int y, int width, int height) {
    XSync(display, False);
    // The rectangle must lie wholly on the screen, or the server answers with a BadMatch error.
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, width, height, AllPlanes, ZPixmap);
    std::vector<uint32_t> out;
    if (!image) return out;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) out.push_back(static_cast<uint32_t>(XGetPixel(image, i, j)) & 0xffffff);
    XDestroyImage(image);
    return out;
}
