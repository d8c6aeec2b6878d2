// What a knob does beside the drag rule: a step a wheel notch, a fifth of
// the travel with Shift, a double-click told to the controller, and when it
// asks for its value to be shown. The drag rule itself is knob_drag_test's.
#include "tests/controls/knob_fixture.h"

#include <gtest/gtest.h>

namespace {

using Gestures = KnobFixture;
using Log = std::vector<std::string>;

TEST_F(Gestures, AWheelNotchIsOneStepReportedInAGestureOfItsOwn) {
    struct Case {
        const char* name;
        int32_t start;
        std::vector<float> notches;
        int32_t value;
        Log log;
    };
    const Case cases[] = {
        {"up twice, down once", 50, {1, 1, -1}, 51,
         {"began", "value 51", "ended", "began", "value 52", "ended", "began", "value 51",
          "ended"}},
        {"the top stays", 98, {1, 1}, 99, {"began", "value 99", "ended"}},
        {"the bottom stays", 1, {-1, -1}, 0, {"began", "value 0", "ended"}},
        {"100 from outside: up stays", 100, {1}, 100, {}},
        {"100 from outside: down to 99", 100, {-1}, 99, {"began", "value 99", "ended"}},
        {"a notch of any size is one step", 10, {3.5f, -0.25f}, 10,
         {"began", "value 11", "ended", "began", "value 10", "ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cp->setIntValue(c.start);
        pointTo(0, 0);
        delegate.log.clear();
        for (float notch : c.notches) wheel(notch);
        EXPECT_EQ(cp->value(), c.value);
        // Each notch, like a drag's change, leaves the value at its own angle.
        EXPECT_EQ(cp->currentDraggedAngle(), float(c.value * (-270.0 / 99) + 225.0));
        EXPECT_EQ(delegate.log, c.log);
    }
}

TEST_F(Gestures, ADragAfterTheWheelStartsFromTheWheelsValue) {
    cp->setIntValue(20);
    wheel(1);
    press();
    dragTo(0, 10);
    release(0, 10);
    int32_t afterWheel = cp->value();

    auto other = FlatKnob10::initWithFrame({0, 0, 48, 48}, 2, 3, tk::Color::clearColor(),
                                           tk::Color::clearColor(), tk::Color::clearColor(),
                                           frames());
    ControlPoint10* set = other->controlPoint();
    set->setData(valueList());
    set->setIntValue(21);
    set->mouseDown(tk::Event(tk::EventType::MouseDown, {24, 24}));
    set->mouseDragged(tk::Event(tk::EventType::MouseDragged, {24, 34}));
    EXPECT_EQ(afterWheel, set->value());
}

TEST_F(Gestures, TheWheelWaitsWhileADragGoesOn) {
    cp->setIntValue(40);
    press();
    wheel(1);
    EXPECT_EQ(cp->value(), 40);
    release(0, 0);
    wheel(1);
    EXPECT_EQ(cp->value(), 41);
}

// The values a Shift drag reaches, by upward travel from the press.
TEST_F(Gestures, ShiftMakesFivePointsOfTravelADegree) {
    struct Case {
        int32_t start;
        float up;
        int32_t value;
    };
    const Case cases[] = {
        {0, 13, 0},   {0, 14, 1},    {0, 28, 2},   {0, 150, 11},   {0, 1350, 99},
        // 60 shows at 61.36 degrees, so a press takes 61: a fifth of 5
        // points down is the plain drag's 1 point down, which gives 59.
        {60, -5, 59}, {60, -15, 59}, {60, -20, 58}, {60, 150, 71}, {30, -400, 0},
    };
    for (const Case& c : cases) {
        cp->setIntValue(c.start);
        shiftPress();
        shiftDragTo(0, c.up);
        EXPECT_EQ(cp->value(), c.value) << c.start << " up " << c.up;
        release(0, c.up);
    }
}

TEST_F(Gestures, AShiftDragOfFiveTimesTheTravelEndsWhereTheDragDoes) {
    for (int32_t start : {0, 17, 45, 63, 90}) {
        for (float up : {-60.0f, -9.0f, 7.0f, 30.0f, 120.0f}) {
            cp->setIntValue(start);
            press();
            dragTo(0, up);
            int32_t plain = cp->value();
            release(0, up);
            cp->setIntValue(start);
            shiftPress();
            shiftDragTo(0, 5 * up);
            EXPECT_EQ(cp->value(), plain) << start << " up " << up;
            release(0, 5 * up);
        }
    }
}

TEST_F(Gestures, ShiftInTheMiddleOfADragCountsOnFromTheLastEvent) {
    cp->setIntValue(0);
    press();
    dragTo(0, 30);  // 195 degrees: 11
    ASSERT_EQ(cp->value(), 11);
    shiftDragTo(0, 80);  // 50 points at a fifth: 10 degrees more, 185: 14
    EXPECT_EQ(cp->value(), 14);
    dragTo(0, 90);  // from 186 (14's angle, 186.8, whole), 10 degrees more: 17
    EXPECT_EQ(cp->value(), 17);
    release(0, 90);
}

TEST_F(Gestures, TheSecondPressOfADoubleClickIsToldAndIsNoDrag) {
    cp->setIntValue(30);
    press();
    release(0, 0);
    delegate.log.clear();
    secondPress();
    dragTo(0, 10);  // a plain drag this far would give 33
    release(0, 10);
    EXPECT_EQ(delegate.log, (Log{"double-click"}));
    EXPECT_EQ(cp->value(), 30);
    // The next press drags again.
    press();
    dragTo(0, 30);
    EXPECT_NE(cp->value(), 30);
}

TEST_F(Gestures, TheValueShowsWhileTheKnobIsHeldOrPointedAt) {
    struct Case {
        const char* name;
        std::function<void()> moves;
        Log log;
    };
    const Case cases[] = {
        {"passing over", [&] { pointTo(0, 0); pointTo(5, 5); pointTo(100, 0); },
         {"shows", "hides"}},
        {"a drag that leaves the knob", [&] {
             pointTo(0, 0);
             press();
             dragTo(0, 100);
             release(0, 100);
         },
         {"shows", "began", "value 36", "ended", "hides"}},
        {"a drag that ends on the knob", [&] {
             press();
             dragTo(0, 3);
             release(0, 3);
             pointTo(100, 0);
         },
         {"shows", "began", "value 1", "ended", "hides"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cp->setIntValue(0);
        cp->setPreviousValue(0);
        pointTo(100, 0);
        delegate.log.clear();
        c.moves();
        EXPECT_EQ(delegate.log, c.log);
    }
}

}  // namespace
