// Where everything sits on the face, in points from its bottom-left corner
// (y up, as the toolkit has it). The controls are built from this table and
// the face's pictures are drawn from it (face/pictures/look.h turns it y
// down, as cairo draws), so a knob and its picture cannot part. Plain data:
// the pictures' build-time program reads it without the toolkit.
#pragma once

#include <cstdint>

#include "core/parameters.h"

namespace layout {

inline constexpr float kFaceWidth = 253;
inline constexpr float kFaceHeight = 400;
inline constexpr float kKnobSize = 48;
inline constexpr float kButtonSize = 13;

// A square control: its left edge, its bottom edge and its side.
struct Square {
    float x, y, size;
};

struct KnobPlace {
    int32_t parameter;
    Square square;
    float captionGap;  // from the knob's bottom edge down to its caption's baseline
};

// Building order and stacking order: the depth knobs, the speed knobs, mix.
inline constexpr KnobPlace kKnobs[kNumKnobParams] = {
    {kTremoloDepth, {48, 202, kKnobSize}, 11}, {kPannerDepth, {154, 202, kKnobSize}, 11},
    {kTremoloSpeed, {45, 128, kKnobSize}, 11}, {kPannerSpeed, {156, 128, kKnobSize}, 11},
    {kMix, {104, 77, kKnobSize}, 10},
};

struct ButtonPlace {
    int32_t code;  // the rate code the button picks
    Square square;
};

inline constexpr ButtonPlace kRateButtons[] = {
    {7, {48, 46, kButtonSize}},
    {8, {78, 46, kButtonSize}},
    {9, {160, 46, kButtonSize}},
    {10, {190, 46, kButtonSize}},
};

// A rectangle: its left edge, its bottom edge, its width and its height.
struct Box {
    float x, y, width, height;
};

// The note-value selectors of the editions that follow the song's tempo:
// beside each speed knob, on the face's outer side, centred on the knob's
// height. The VST 2 edition has none.
struct SelectorPlace {
    int32_t sync;            // core/sync_parameters.h
    int32_t speedParameter;  // the knob beside it
    Box box;
};

inline constexpr SelectorPlace kSyncSelectors[] = {
    {0, kTremoloSpeed, {8, 146, 34, 13}},
    {1, kPannerSpeed, {207, 146, 34, 13}},
};

// How wide a synced speed's readout may be ("1/16 T · 12.00 Hz"), centred
// under its own knob: the panner's still clear of the mix knob's square.
inline constexpr float kSyncedReadoutWidth = 56;

// The place of the knob of `parameter` (a knob parameter).
constexpr const KnobPlace& knobPlace(int32_t parameter) {
    for (const KnobPlace& place : kKnobs)
        if (place.parameter == parameter) return place;
    return kKnobs[0];
}

// The square of the button of `code` (7..10).
constexpr Square buttonSquare(int32_t code) {
    for (const ButtonPlace& place : kRateButtons)
        if (place.code == code) return place.square;
    return kRateButtons[0].square;
}

}  // namespace layout
