// Images made by reference to a file. The file is decoded at the first draw;
// the image then keeps a copy scaled to the size in pixels it was last drawn
// at, so that drawing a knob frame at every pass costs a plain copy of
// pixels instead of a filtered scale.
#include "face/toolkit/toolkit.h"

#include <cmath>

namespace tk {

struct Image::Decoded {
    bool tried = false;
    cairo_surface_t* original = nullptr;
    cairo_surface_t* scaled = nullptr;
    int scaledWidth = 0;
    int scaledHeight = 0;

    ~Decoded() {
        if (scaled) cairo_surface_destroy(scaled);
        if (original) cairo_surface_destroy(original);
    }

    cairo_surface_t* atSize(int w, int h) {
        int ow = cairo_image_surface_get_width(original);
        int oh = cairo_image_surface_get_height(original);
        if (w == ow && h == oh) return original;
        if (scaled && scaledWidth == w && scaledHeight == h) return scaled;
        if (scaled) cairo_surface_destroy(scaled);
        scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(scaled);
        cairo_scale(cr, double(w) / ow, double(h) / oh);
        cairo_set_source_surface(cr, original, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(scaled);
        scaledWidth = w;
        scaledHeight = h;
        return scaled;
    }
};

Image::Image(std::string path) : pathString(std::move(path)) {}
Image::~Image() = default;

std::shared_ptr<Image> Image::initByReferencingFile(const std::string& path) {
    return std::shared_ptr<Image>(new Image(path));
}

bool Image::isValid() const {
    if (!decoded) decoded = std::make_unique<Decoded>();
    Decoded& d = *decoded;
    if (!d.tried) {
        d.tried = true;
        if (!pathString.empty()) {
            cairo_surface_t* s = cairo_image_surface_create_from_png(pathString.c_str());
            if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
                cairo_image_surface_get_width(s) > 0 && cairo_image_surface_get_height(s) > 0)
                d.original = s;
            else
                cairo_surface_destroy(s);
        }
    }
    return d.original != nullptr;
}

Size Image::pixelSize() const {
    if (!isValid()) return {};
    return {float(cairo_image_surface_get_width(decoded->original)),
            float(cairo_image_surface_get_height(decoded->original))};
}

void Image::drawInRect(Rect dst, Rect src, CompositingOperation op, float fraction) const {
    cairo_t* cr = currentContext();
    if (!cr || dst.isEmpty() || !isValid()) return;
    Size px = pixelSize();
    // The source in the image's own coordinates (pixels, origin lower-left);
    // the zero rectangle, or one that covers the image, is the whole image.
    bool whole = src == ZeroRect ||
                 (src.x <= 0 && src.y <= 0 && src.width >= px.width && src.height >= px.height);
    if (!whole && src.isEmpty()) return;

    cairo_surface_t* pixels = decoded->original;
    double sw = px.width, sh = px.height, sx = 0, sy = 0;
    if (whole) {
        double dw = dst.width, dh = dst.height;
        cairo_user_to_device_distance(cr, &dw, &dh);
        int w = std::max(1, int(std::lround(std::fabs(dw))));
        int h = std::max(1, int(std::lround(std::fabs(dh))));
        pixels = decoded->atSize(w, h);
        sw = w;
        sh = h;
    } else {
        sx = src.x;
        sy = px.height - (src.y + src.height);  // cairo's rows run downward
        sw = src.width;
        sh = src.height;
    }

    cairo_save(cr);
    cairo_rectangle(cr, dst.x, dst.y, dst.width, dst.height);
    cairo_clip(cr);
    // Rows of the image run downward: flip so that it stands upright in the
    // view's upward y.
    cairo_translate(cr, dst.x, dst.y + dst.height);
    cairo_scale(cr, dst.width / sw, -dst.height / sh);
    cairo_set_source_surface(cr, pixels, -sx, -sy);
    cairo_pattern_set_filter(cairo_get_source(cr), whole ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, op == CompositingOperation::Copy ? CAIRO_OPERATOR_SOURCE
                                                            : CAIRO_OPERATOR_OVER);
    if (fraction >= 1.0f)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, std::max(0.0f, fraction));
    cairo_restore(cr);
}

}  // namespace tk
