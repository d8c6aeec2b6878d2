// The invisible view laid over a knob that takes its mouse events. A vertical
// drag turns into an angle (one point of travel is one degree, 225 degrees at
// value 0 down to -45 at value N) and the angle into an integer value 0..N,
// N being the value list's count less one. Every change of value is reported
// once to the delegate. The drag is relative: it counts from the angle shown
// when the mouse went down. The arithmetic keeps the original mix of integer,
// single and double precision on purpose: it decides which value a given
// pointer travel lands on. Two guards the original lacks: a value list of
// fewer than two entries has no range, so drags leave the value alone; and
// an angle far outside the sweep (a value set far beyond N) saturates when
// it is truncated instead of overflowing.
//
// Beside the drag, which stays as it is:
//   - Shift held during a drag makes five points of travel one degree, for
//     fine settings; pressing or letting go of Shift in the middle of a drag
//     carries on from the angle shown at the drag's last event, as if the
//     mouse had gone down there;
//   - each wheel notch moves the value one step (0..N), reported as a drag's
//     change is, inside a gesture of its own; none while a drag goes on;
//   - the second press of a double-click is told to the delegate
//     (knobDoubleClicked) and is no drag;
//   - while the knob is held or the pointer rests on it, the delegate hears
//     knobShowsValue(true), and (false) when neither is so any more.
#pragma once

#include "face/controls/ControlDelegates.h"
#include "face/toolkit/toolkit.h"

#include <cstdint>
#include <memory>
#include <vector>

class ControlPoint10 : public tk::View {
public:
    // initWithFrame:withInsets:withControlPointDiameter:withControlPointColor:withPosition:
    // Null when no view can have the frame (a negative or non-finite size).
    static std::shared_ptr<ControlPoint10> initWithFrame(tk::Rect frame, int32_t insets,
                                                         int32_t controlPointDiameter,
                                                         tk::Color controlPointColor,
                                                         int32_t position);
    explicit ControlPoint10(tk::Rect frame);

    // From outside (the controller): shows v at its angle; the next drag starts there.
    void setIntValue(int32_t v);
    int32_t ReturnValue() const { return _value; }
    int32_t value() const { return _value; }
    void setValue(int32_t v) { _value = v; }

    void setData(std::vector<int32_t> data) { _data = std::move(data); }
    const std::vector<int32_t>& data() const { return _data; }
    void setDelegate(KnobDelegate* delegate) { _delegate = delegate; }
    KnobDelegate* delegate() const { return _delegate; }

    void drawRect(tk::Rect dirtyRect) override;
    void mouseDown(const tk::Event& event) override;
    void mouseDragged(const tk::Event& event) override;
    void mouseUp(const tk::Event& event) override;
    void mouseEntered(const tk::Event& event) override;
    void mouseExited(const tk::Event& event) override;
    void scrollWheel(const tk::Event& event) override;
    bool acceptsFirstMouse(const tk::Event* event) override;
    bool mouseDownCanMoveWindow() const override;

    // One drag step.
    void updateWithYcoord(const tk::Event& event);

    float currentDraggedAngle() const { return _currentDraggedAngle; }
    void setCurrentDraggedAngle(float a) { _currentDraggedAngle = a; }
    int32_t currentAngle() const { return _currentAngle; }
    void setCurrentAngle(int32_t a) { _currentAngle = a; }
    int32_t mouseDownPosition() const { return _mouseDownPosition; }
    void setMouseDownPosition(int32_t y) { _mouseDownPosition = y; }
    int32_t previousValue() const { return _previousValue; }
    void setPreviousValue(int32_t v) { _previousValue = v; }
    int32_t insets() const { return _insets; }
    void setInsets(int32_t insets) { _insets = insets; }
    int32_t controlPointDiameter() const { return _controlPointDiameter; }
    void setControlPointDiameter(int32_t d) { _controlPointDiameter = d; }
    tk::Color controlPointColor() const { return _controlPointColor; }
    void setControlPointColor(tk::Color c) { _controlPointColor = c; }

private:
    // The angle that belongs to value v with the current value list.
    float angleForValue(int32_t v) const;
    // N: the value list's count less one, as an unsigned 32-bit integer.
    uint32_t maxValue() const;
    // Tells the delegate when being held or pointed at begins or ends.
    void updateShowsValue();

    float _currentDraggedAngle = 0;
    int32_t _currentAngle = 0;
    int32_t _mouseDownPosition = 0;
    int32_t _previousValue = 0;
    int32_t _value = 0;
    int32_t _insets = 0;
    int32_t _controlPointDiameter = 0;
    tk::Color _controlPointColor = tk::Color::clearColor();
    std::vector<int32_t> _data;
    KnobDelegate* _delegate = nullptr;

    bool dragging = false;          // between a drag's press and its release
    bool fineDrag = false;          // Shift held at the drag's last event
    int32_t lastDragPosition = 0;   // the pointer's y at the drag's last event
    bool doubleClickPress = false;  // the press held is a double-click's second
    bool hovered = false;           // the pointer is on the knob
    bool showsValue = false;        // what the delegate was last told
};
