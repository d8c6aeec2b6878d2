// A rotary knob: a square view that shows one frame of a shared 128-frame
// image sequence, picked by its control point's value (frame = value x 1.27).
// The control point, its only child, covers it exactly and takes the mouse.
// Drawing marks the knob and its superview again, so a knob on screen is
// drawn at every display pass of its window. A dimmed knob (a speed whose
// oscillator follows the song's tempo) shows its frame faded into the face:
// it still turns, its value kept for when it drives the oscillator again.
#pragma once

#include "face/controls/ControlPoint10.h"
#include "face/toolkit/toolkit.h"

#include <cstdint>
#include <memory>
#include <vector>

// The knob frames, in order; one array shared by every knob of an editor.
using ImageArray = std::vector<tk::ImagePtr>;

class FlatKnob10 : public tk::View {
public:
    // initWithFrame:withInsets:withControlPointDiameter:withControlPointColor:
    // withKnobColor:withBackgroundColor:pointerToArray:. Null when the view
    // cannot have the frame (a negative or non-finite size).
    static std::shared_ptr<FlatKnob10> initWithFrame(tk::Rect frame, int32_t insets,
                                                     int32_t controlPointDiameter,
                                                     tk::Color controlPointColor,
                                                     tk::Color knobColor,
                                                     tk::Color backgroundColor,
                                                     std::shared_ptr<ImageArray> pointerToArray);
    explicit FlatKnob10(tk::Rect frame);

    ControlPoint10* controlPoint() const { return _controlPoint.get(); }
    void setControlPoint(std::shared_ptr<ControlPoint10> controlPoint) {
        _controlPoint = std::move(controlPoint);
    }

    void drawRect(tk::Rect dirtyRect) override;

    void setDimmed(bool dimmed);
    bool dimmed() const { return isDimmed; }
    // The opacity a dimmed knob's frame is drawn at.
    static constexpr float kDimmedOpacity = 0.35f;

    // The frame a value shows: v x 1.27 truncated, kept within the sequence
    // (-1 for an empty sequence).
    static int32_t frameForValue(int32_t v, size_t frameCount);

    int32_t insets() const { return _insets; }
    tk::Color knobColor() const { return _knobColor; }
    tk::Color backgroundColor() const { return _backgroundColor; }
    const std::shared_ptr<ImageArray>& animationImages() const { return _animationImages; }

private:
    int32_t _insets = 0;
    tk::Color _backgroundColor = tk::Color::clearColor();
    tk::Color _knobColor = tk::Color::clearColor();
    std::shared_ptr<ImageArray> _animationImages;
    std::shared_ptr<ControlPoint10> _controlPoint;
    bool isDimmed = false;
};
