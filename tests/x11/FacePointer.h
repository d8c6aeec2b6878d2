// A real pointer on a face at its scale: xdotool moves, presses, turns the
// wheel and holds Shift over the X window that shows the face, with places
// given in the face's points from its top-left corner (the control layout's
// x and top), so that the same test reads the same at 1x and 2x. Every
// action runs while the host idles its editor, and the pointer is left
// where the action ends.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

struct FaceSpot {
    float x;
    float top;
};

// The knobs' middles: x + 24 and top + 24 of the layout.
inline constexpr FaceSpot kTremoloDepthKnob{72, 174};
inline constexpr FaceSpot kPannerDepthKnob{178, 174};
inline constexpr FaceSpot kTremoloSpeedKnob{69, 248};
inline constexpr FaceSpot kPannerSpeedKnob{180, 248};
inline constexpr FaceSpot kMixKnob{128, 299};
// The note-value selectors' middles (the syncing editions' faces), by sync.
inline constexpr FaceSpot kSyncSelectorSpots[2] = {{25, 247.5f}, {224, 247.5f}};

class FacePointer {
public:
    // `window`: the X window whose top-left corner is the face's.
    FacePointer(::Window window, int scale, std::function<void()> idle);

    void moveTo(FaceSpot spot);
    // Press at `from`, move straight up by `up` points (down when negative)
    // in one motion, release there; with Shift held from before the press.
    void drag(FaceSpot from, float up, bool shift = false);
    // Wheel notches at `at`: up (away from the user) when positive.
    void wheel(FaceSpot at, int notches);
    void doubleClick(FaceSpot at);
    // One click, with Shift held around it when asked.
    void click(FaceSpot at, bool shift = false);
    // Off the face: the bottom-right corner of the screen.
    void park();

private:
    std::vector<std::string> moveArgs(FaceSpot spot) const;
    void run(std::vector<std::string> args);

    std::string window;
    int scale;
    std::function<void()> idle;
};
