/*
 * Builds a knob together with the control point that covers it, and paints the frame that belongs
 * to the control point's value. The knob keeps no value of its own: drawRect asks the control
 * point each time, and the control point's own drawRect calls back into this one.
 */
#include "face/controls/FlatKnob10.h"

#include <cmath>

FlatKnob10::FlatKnob10(tk::Rect frame) : tk::View(frame) {}

std::shared_ptr<FlatKnob10> FlatKnob10::initWithFrame(tk::Rect frame, int32_t insets,
                                                      int32_t controlPointDiameter, tk::Color,
                                                      tk::Color knobColor, tk::Color,
                                                      std::shared_ptr<ImageArray> pointerToArray) {
    if (!(std::isfinite(frame.x) && std::isfinite(frame.y) && std::isfinite(frame.width) &&
          std::isfinite(frame.height) && frame.width >= 0 && frame.height >= 0))
        return nullptr;
    auto knob = std::make_shared<FlatKnob10>(frame);
    knob->_animationImages = std::move(pointerToArray);
    knob->_backgroundColor = tk::Color::clearColor();
    knob->_knobColor = knobColor;
    knob->_insets = insets;
    knob->setWantsLayer(true);
    knob->layer()->setBackgroundColor(tk::Color::clearColor());
    knob->layer()->setCornerRadius(15);
    // Position 1 starts the control point at value 50 and 85 degrees, which shows frame 63 (50 x
    // 1.27 = 63.5) until setIntValue is called.
    auto cp = ControlPoint10::initWithFrame({0, 0, frame.width, frame.height}, knob->_insets,
                                            controlPointDiameter, tk::Color::clearColor(), 1);
    knob->_controlPoint = cp;
    knob->addSubview(cp);
    return knob;
}

// Value 99, the highest a drag reaches with the controller's list, gives 125.73 and so frame 125
// of 128.
int32_t FlatKnob10::frameForValue(int32_t v, size_t frameCount) {
    if (frameCount == 0) return -1;
    double f = double(v) * 1.27;
    // A value outside 0..100 (a parameter outside 0..1) shows the nearer end.
    if (!(f > 0)) return 0;
    double last = double(frameCount - 1);
    if (f >= last) return int32_t(frameCount - 1);
    return int32_t(f);
}

void FlatKnob10::setDimmed(bool dimmed) {
    // The controller calls this at every sync update, so an unchanged state asks for no redraw.
    if (dimmed == isDimmed) return;
    isDimmed = dimmed;
    setNeedsDisplay(true);
}

void FlatKnob10::drawRect(tk::Rect dirtyRect) {
    if (_controlPoint && _animationImages) {
        int32_t frame = frameForValue(_controlPoint->ReturnValue(), _animationImages->size());
        if (frame >= 0) {
            const tk::ImagePtr& image = (*_animationImages)[size_t(frame)];
            // An empty slot in the sequence paints nothing for that value.
            if (image)
                image->drawInRect({0, 0, dirtyRect.width, dirtyRect.height}, tk::ZeroRect,
                                  tk::CompositingOperation::Copy, isDimmed ? kDimmedOpacity : 1.0f);
        }
    }
    setNeedsDisplay(true);
    if (tk::View* parent = superview()) parent->setNeedsDisplay(true);
}
