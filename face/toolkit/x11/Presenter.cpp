#include "face/toolkit/x11/Presenter.h"

#include <cairo-xlib.h>

#include <algorithm>
#include <cstring>

namespace tk::x11 {

PixelRect PixelRect::united(PixelRect o) const {
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    int x1 = std::max(x + width, o.x + o.width), y1 = std::max(y + height, o.y + o.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::clippedTo(int w, int h) const {
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + width, w), y1 = std::min(y + height, h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Presenter::Presenter(Display* display, Drawable drawable, Visual* visual, int width, int height)
    : display(display),
      widthValue(std::max(width, 1)),
      heightValue(std::max(height, 1)),
      window(cairo_xlib_surface_create(display, drawable, visual, widthValue, heightValue)),
      front(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, widthValue, heightValue)) {}

Presenter::~Presenter() {
    cairo_surface_destroy(front);
    // Frees the server-side objects cairo made for the drawable (a GC, a
    // picture); the drawable itself is its owner's.
    cairo_surface_finish(window);
    cairo_surface_destroy(window);
}

void Presenter::resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == widthValue && height == heightValue) return;
    cairo_xlib_surface_set_size(window, width, height);
    cairo_surface_t* resized = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(resized);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, front, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(front);
    front = resized;
    widthValue = width;
    heightValue = height;
}

PixelRect Presenter::present(cairo_surface_t* source, PixelRect area) {
    if (!source || cairo_surface_status(source) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_format(source) != CAIRO_FORMAT_ARGB32) {
        return {};
    }
    cairo_surface_flush(source);
    area = area.clippedTo(std::min(widthValue, cairo_image_surface_get_width(source)),
                          std::min(heightValue, cairo_image_surface_get_height(source)));
    if (area.isEmpty()) return {};

    cairo_surface_flush(front);
    const unsigned char* src = cairo_image_surface_get_data(source);
    const int srcStride = cairo_image_surface_get_stride(source);
    unsigned char* dst = cairo_image_surface_get_data(front);
    const int dstStride = cairo_image_surface_get_stride(front);

    const size_t rowBytes = static_cast<size_t>(area.width) * 4;
    PixelRect changed;
    if (!hasContentFlag) {
        // The window shows nothing of ours yet: all of the area counts.
        for (int y = area.y; y < area.y + area.height; ++y)
            std::memcpy(dst + y * dstStride + area.x * 4, src + y * srcStride + area.x * 4,
                        rowBytes);
        changed = area;
    } else {
        for (int y = area.y; y < area.y + area.height; ++y) {
            auto* s = reinterpret_cast<const uint32_t*>(src + y * srcStride) + area.x;
            auto* d = reinterpret_cast<uint32_t*>(dst + y * dstStride) + area.x;
            if (std::memcmp(s, d, rowBytes) == 0) continue;
            int first = 0;
            while (s[first] == d[first]) ++first;
            int last = area.width - 1;
            while (s[last] == d[last]) --last;
            std::memcpy(d + first, s + first, static_cast<size_t>(last - first + 1) * 4);
            changed = changed.united({area.x + first, y, last - first + 1, 1});
        }
    }
    cairo_surface_mark_dirty(front);
    hasContentFlag = true;
    if (!changed.isEmpty()) send();
    return changed;
}

void Presenter::repaint(PixelRect area) {
    if (!hasContentFlag) return;
    area = area.clippedTo(widthValue, heightValue);
    if (!area.isEmpty()) send();
}

void Presenter::send() {
    // Always the whole buffer: cairo 1.16 uploads part of a window through
    // shared memory in a way that loses a little memory with each
    // connection, the whole of it in a way that does not. What changed is
    // still what decides whether anything is sent; at rest nothing is.
    cairo_surface_flush(front);
    cairo_t* cr = cairo_create(window);
    // The window has no alpha: a premultiplied pixel shows as if laid on black.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, front, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(window);
    // Hand the requests to the server now, without waiting for it.
    XFlush(display);
}

}  // namespace tk::x11
