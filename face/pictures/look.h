// The editor's look, shared by the pictures: colours, type, and where the
// controls sit on the face (face/FaceLayout.h, turned into points from the
// face's top-left corner, which is how cairo draws). The knob frames are
// drawn by copy over the face, so their corners carry the face colour
// exactly: the face stays flat wherever a knob stands.
#pragma once

#include <cairo.h>

#include "face/FaceLayout.h"

namespace look {

struct Rgb {
    double r, g, b;
};

inline constexpr Rgb kFace{0x1f / 255.0, 0x22 / 255.0, 0x27 / 255.0};
inline constexpr Rgb kHeaderTop{0x2b / 255.0, 0x2f / 255.0, 0x36 / 255.0};
inline constexpr Rgb kTitle{0xe2 / 255.0, 0xe5 / 255.0, 0xea / 255.0};
inline constexpr Rgb kCaption{0xa7 / 255.0, 0xad / 255.0, 0xb6 / 255.0};
inline constexpr Rgb kDim{0x6e / 255.0, 0x75 / 255.0, 0x7f / 255.0};
inline constexpr Rgb kAccent{0xf2 / 255.0, 0xa3 / 255.0, 0x3a / 255.0};
inline constexpr Rgb kTrack{0x39 / 255.0, 0x3e / 255.0, 0x46 / 255.0};

inline constexpr double kFaceWidth = layout::kFaceWidth;
inline constexpr double kFaceHeight = layout::kFaceHeight;
inline constexpr double kPixelsPerPoint = 2;  // the pictures stay sharp at 2x
inline constexpr double kKnobSize = layout::kKnobSize;
inline constexpr double kButtonSize = layout::kButtonSize;
inline constexpr int kKnobFrames = 128;

// A control's place: left edge and top edge (distance from the face's top).
struct Place {
    double x, top, size;
    double centreX() const { return x + size / 2; }
    double centreY() const { return top + size / 2; }
    double bottom() const { return top + size; }
};

// A square of the layout, y turned down.
constexpr Place placeOf(layout::Square s) { return {s.x, kFaceHeight - s.y - s.size, s.size}; }

inline constexpr Place kTremoloDepth = placeOf(layout::knobPlace(::kTremoloDepth).square);
inline constexpr Place kPannerDepth = placeOf(layout::knobPlace(::kPannerDepth).square);
inline constexpr Place kTremoloSpeed = placeOf(layout::knobPlace(::kTremoloSpeed).square);
inline constexpr Place kPannerSpeed = placeOf(layout::knobPlace(::kPannerSpeed).square);
inline constexpr Place kMix = placeOf(layout::knobPlace(::kMix).square);
inline constexpr Place kRate44 = placeOf(layout::buttonSquare(7));
inline constexpr Place kRate48 = placeOf(layout::buttonSquare(8));
inline constexpr Place kRate88 = placeOf(layout::buttonSquare(9));
inline constexpr Place kRate96 = placeOf(layout::buttonSquare(10));

inline void setSource(cairo_t* cr, Rgb c, double alpha = 1) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

enum class Weight { Regular, Bold };

// Text with extra space between the letters, its left edge at x or centred
// on x; returns the width drawn.
double textWidth(cairo_t* cr, const char* text, double size, Weight w, double tracking);
void drawText(cairo_t* cr, const char* text, double x, double baseline, double size, Weight w,
              double tracking);
void drawTextCentred(cairo_t* cr, const char* text, double centreX, double baseline,
                     double size, Weight w, double tracking);

}  // namespace look
