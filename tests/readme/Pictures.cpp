/*
 * Loads two PNGs and counts the pixels whose used bits differ. The count is reached only when both
 * files load and agree in size and format; otherwise problem says why and differingPixels stays 0.
 * A caller must therefore look at problem before trusting a count of 0.
 */
#include "tests/readme/Pictures.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface load(const std::string& path, std::string* problem) {
    Surface surface(cairo_image_surface_create_from_png(path.c_str()), &cairo_surface_destroy);
    // On failure cairo returns an error surface, not null, so the status is what tells.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        *problem = path + ": " + cairo_status_to_string(cairo_surface_status(surface.get()));
    }
    return surface;
}

}  // namespace

PictureDifference comparePictures(const std::string& expected, const std::string& actual) {
    PictureDifference result;
    Surface want = load(expected, &result.problem);
    if (!result.problem.empty()) return result;
    Surface got = load(actual, &result.problem);
    if (!result.problem.empty()) return result;

    result.width = cairo_image_surface_get_width(want.get());
    result.height = cairo_image_surface_get_height(want.get());
    if (cairo_image_surface_get_width(got.get()) != result.width ||
        cairo_image_surface_get_height(got.get()) != result.height ||
        cairo_image_surface_get_format(got.get()) != cairo_image_surface_get_format(want.get())) {
        result.problem = "the pictures differ in size or format";
        return result;
    }
    // Four bytes a pixel in both formats cairo reads PNGs into; in RGB24 the
    // top byte is unused.
    const uint32_t used =
        cairo_image_surface_get_format(want.get()) == CAIRO_FORMAT_RGB24 ? 0x00ffffffu : ~0u;
    // Rows may be padded, and each surface has its own stride, so offsets use it instead of 4 *
    // width.
    const int wantStride = cairo_image_surface_get_stride(want.get());
    const int gotStride = cairo_image_surface_get_stride(got.get());
    const unsigned char* wantData = cairo_image_surface_get_data(want.get());
    const unsigned char* gotData = cairo_image_surface_get_data(got.get());
    for (int y = 0; y < result.height; ++y) {
        for (int x = 0; x < result.width; ++x) {
            uint32_t a, b;
            std::memcpy(&a, wantData + y * wantStride + 4 * x, 4);
            std::memcpy(&b, gotData + y * gotStride + 4 * x, 4);
            // A pixel counts once however many channels differ. 0xff102030 against 0x00102030 is
            // equal in RGB24 but differs in ARGB32.
            if ((a ^ b) & used) ++result.differingPixels;
        }
    }
    return result;
}
