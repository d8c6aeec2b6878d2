#include "face/controls/ControlPoint10.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Truncation toward zero, saturated at the ends of the integer range so that
// an angle far outside the sweep (a value set from outside far beyond N)
// cannot overflow. Within range it is the plain truncation.
int32_t truncToInt(double x) {
    if (std::isnan(x)) return 0;
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    return int32_t(std::clamp(x, lo, hi));
}

bool validFrame(tk::Rect f) {
    return std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.width) &&
           std::isfinite(f.height) && f.width >= 0 && f.height >= 0;
}

}  // namespace

ControlPoint10::ControlPoint10(tk::Rect frame) : tk::View(frame) {}

std::shared_ptr<ControlPoint10> ControlPoint10::initWithFrame(tk::Rect frame, int32_t insets,
                                                              int32_t controlPointDiameter,
                                                              tk::Color, int32_t position) {
    if (!validFrame(frame)) return nullptr;
    auto cp = std::make_shared<ControlPoint10>(frame);
    cp->_insets = insets;
    cp->_controlPointDiameter = controlPointDiameter;
    cp->_controlPointColor = tk::Color::clearColor();
    if (position == 1) {
        cp->_currentAngle = 85;
        cp->_currentDraggedAngle = 85.0f;
        cp->_previousValue = 50;
        cp->_value = 50;
    }
    return cp;
}

uint32_t ControlPoint10::maxValue() const { return uint32_t(_data.size()) - 1u; }

float ControlPoint10::angleForValue(int32_t v) const {
    // Without a range (fewer than two entries) every value sits at the start.
    if (_data.size() < 2) return 225.0f;
    return float(double(v) * (-270.0 / double(maxValue())) + 225.0);
}

void ControlPoint10::setIntValue(int32_t v) {
    _value = v;
    _currentDraggedAngle = angleForValue(v);
    setNeedsDisplay(true);
}

void ControlPoint10::drawRect(tk::Rect dirtyRect) {
    if (tk::View* knob = superview()) knob->drawRect(dirtyRect);
}

void ControlPoint10::mouseDown(const tk::Event& event) {
    // Set on every press: a release that never came leaves nothing behind.
    doubleClickPress = event.clickCount() >= 2;
    if (doubleClickPress) {
        if (_delegate) _delegate->knobDoubleClicked(superview());
        return;
    }
    tk::Point p = convertPointFromWindow(event.locationInWindow());
    _mouseDownPosition = truncToInt(p.y);
    _currentAngle = truncToInt(_currentDraggedAngle);
    fineDrag = (event.modifierFlags() & tk::EventModifierShift) != 0;
    lastDragPosition = _mouseDownPosition;
    dragging = true;
    if (_delegate) _delegate->knobGestureBegan(superview());
    updateShowsValue();
}

void ControlPoint10::mouseDragged(const tk::Event& event) {
    if (doubleClickPress) return;
    updateWithYcoord(event);
}

void ControlPoint10::mouseUp(const tk::Event&) {
    if (doubleClickPress) {
        doubleClickPress = false;
        return;
    }
    _currentAngle = truncToInt(_currentDraggedAngle);
    dragging = false;
    if (_delegate) _delegate->knobGestureEnded(superview());
    updateShowsValue();
}

void ControlPoint10::mouseEntered(const tk::Event&) {
    hovered = true;
    updateShowsValue();
}

void ControlPoint10::mouseExited(const tk::Event&) {
    hovered = false;
    updateShowsValue();
}

void ControlPoint10::updateShowsValue() {
    bool shows = dragging || hovered;
    if (shows == showsValue) return;
    showsValue = shows;
    if (_delegate) _delegate->knobShowsValue(superview(), shows);
}

void ControlPoint10::scrollWheel(const tk::Event& event) {
    float delta = event.scrollingDeltaY();
    if (dragging || doubleClickPress || _data.size() < 2 || !(delta > 0 || delta < 0)) return;
    // One step a notch, within 0..N; a value beyond the ends set from
    // outside moves only back towards the range.
    const int64_t top = maxValue();
    int64_t v = _value;
    if (delta > 0 && v >= top) return;
    if (delta < 0 && v <= 0) return;
    auto next = static_cast<int32_t>(std::clamp<int64_t>(v + (delta > 0 ? 1 : -1), 0, top));
    if (_delegate) _delegate->knobGestureBegan(superview());
    _value = next;
    _previousValue = next;
    _currentDraggedAngle = angleForValue(next);
    if (_delegate) _delegate->knobUpdatedWithIndex(next, _data[size_t(next)], superview());
    if (_delegate) _delegate->knobGestureEnded(superview());
    setNeedsDisplay(true);
}

bool ControlPoint10::acceptsFirstMouse(const tk::Event*) { return true; }

bool ControlPoint10::mouseDownCanMoveWindow() const { return false; }

void ControlPoint10::updateWithYcoord(const tk::Event& event) {
    // A value list of fewer than two entries has no range to move in.
    if (_data.size() < 2) return;
    int32_t y = truncToInt(convertPointFromWindow(event.locationInWindow()).y);
    bool fine = (event.modifierFlags() & tk::EventModifierShift) != 0;
    if (fine != fineDrag) {
        // Shift went down or up since the last event: the drag counts on
        // from there, as if the mouse had gone down at that place.
        fineDrag = fine;
        _mouseDownPosition = lastDragPosition;
        _currentAngle = truncToInt(_currentDraggedAngle);
    }
    lastDragPosition = y;
    float raw;
    if (fine) {
        // Five points of travel a degree.
        raw = float(_currentAngle) + float(int64_t(_mouseDownPosition) - int64_t(y)) / 5.0f;
    } else {
        // Integer arithmetic; 64 bits only so that far-off pointers cannot overflow.
        int64_t travel = int64_t(_currentAngle) + int64_t(_mouseDownPosition) - int64_t(y);
        raw = float(travel);
    }
    float a = std::min(225.0f, raw);
    a = std::max(-45.0f, a);
    _currentDraggedAngle = a;
    float fromStart = 225.0f - a;
    int32_t v = int32_t(double(maxValue()) * (double(fromStart) / 270.0));
    _value = v;
    if (v == _previousValue) return;
    _previousValue = v;
    if (_delegate) _delegate->knobUpdatedWithIndex(v, _data[size_t(v)], superview());
    _currentDraggedAngle = angleForValue(v);
    setNeedsDisplay(true);
}
