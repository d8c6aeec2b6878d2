// The editor's look, shared by the pictures: colours, type, and where the
// controls sit on the face (from the controller's layout, in points from the
// face's top-left corner, which is how cairo draws). The knob frames are
// drawn by copy over the face, so their corners carry the face colour
// exactly: the face stays flat wherever a knob stands.
#pragma once

#include <cairo.h>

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

inline constexpr double kFaceWidth = 253;
inline constexpr double kFaceHeight = 400;
inline constexpr double kPixelsPerPoint = 2;  // the pictures stay sharp at 2x
inline constexpr double kKnobSize = 48;
inline constexpr double kButtonSize = 13;
inline constexpr int kKnobFrames = 128;

// A control's place: left edge and top edge (distance from the face's top).
struct Place {
    double x, top, size;
    double centreX() const { return x + size / 2; }
    double centreY() const { return top + size / 2; }
    double bottom() const { return top + size; }
};

inline constexpr Place kTremoloDepth{48, 150, kKnobSize};
inline constexpr Place kPannerDepth{154, 150, kKnobSize};
inline constexpr Place kTremoloSpeed{45, 224, kKnobSize};
inline constexpr Place kPannerSpeed{156, 224, kKnobSize};
inline constexpr Place kMix{104, 275, kKnobSize};
inline constexpr Place kRate44{48, 341, kButtonSize};
inline constexpr Place kRate48{78, 341, kButtonSize};
inline constexpr Place kRate88{160, 341, kButtonSize};
inline constexpr Place kRate96{190, 341, kButtonSize};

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
