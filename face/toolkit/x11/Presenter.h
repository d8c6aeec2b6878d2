// The cairo side of one X window of ours: a front buffer that holds what the
// window shows, and a cairo Xlib surface to copy it onto the window.
//
// The toolkit's display pass draws into its own image surface (the back
// buffer); present() takes the dirty part of it into the front buffer and
// sends the front buffer to the server only when a pixel really changed. A
// knob redraws itself and the whole face at every pass, so an editor at rest
// redraws everything 25 times a second and changes nothing: comparing here is
// what keeps it from streaming the face to the server. An exposure is
// repainted from the front buffer without a display pass. What is sent is
// always the whole buffer (through shared memory when the server is local):
// cairo 1.16 loses memory when it uploads part of a window that way.
//
// Pixel rectangles here are X's: origin at the top-left, y down.
#pragma once

#include <X11/Xlib.h>
#include <cairo.h>

#include <cstdint>

namespace tk::x11 {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    PixelRect united(PixelRect other) const;
    PixelRect clippedTo(int w, int h) const;
};

class Presenter {
public:
    Presenter(Display* display, Drawable drawable, Visual* visual, int width, int height);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // The drawable changed size; what the front buffer held is kept where it fits.
    void resize(int width, int height);
    int width() const { return widthValue; }
    int height() const { return heightValue; }
    // False until the first present().
    bool hasContent() const { return hasContentFlag; }

    // Takes `area` of `source` (an ARGB32 image, row 0 at the top, at least
    // as large as the area) and shows it if anything in it changed. Returns
    // the bounding box of the change (empty when nothing changed).
    PixelRect present(cairo_surface_t* source, PixelRect area);
    // Shows the front buffer again (after an exposure of `area`).
    void repaint(PixelRect area);

private:
    void send();

    Display* display;
    int widthValue;
    int heightValue;
    cairo_surface_t* window;  // the Xlib surface of the drawable
    cairo_surface_t* front;   // an image surface: what the window shows
    bool hasContentFlag = false;
};

}  // namespace tk::x11
