// The knob's drag rule: one point of vertical travel is one degree, counted
// from the angle shown at the press, with the original's mix of integer,
// single and double precision deciding where each value begins.
#include "tests/controls/knob_fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Drag = KnobFixture;

TEST_F(Drag, ANewControlPointStartsAtFifty) {
    // The start angle of 85 is not the 88.6 degrees that setIntValue gives for 50, so a new
    // control point and one set to 50 do not show the same angle. The black passed in is not kept
    // either: the colour reads back as clear.
    auto fresh = ControlPoint10::initWithFrame({0, 0, 48, 48}, 2, 3, tk::Color::blackColor(), 1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->value(), 50);
    EXPECT_EQ(fresh->previousValue(), 50);
    EXPECT_EQ(fresh->currentAngle(), 85);
    EXPECT_EQ(fresh->currentDraggedAngle(), 85.0f);
    EXPECT_EQ(fresh->insets(), 2);
    EXPECT_EQ(fresh->controlPointDiameter(), 3);
    EXPECT_EQ(fresh->controlPointColor(), tk::Color::clearColor());
    EXPECT_TRUE(fresh->acceptsFirstMouse(nullptr));
    EXPECT_FALSE(fresh->mouseDownCanMoveWindow());
    EXPECT_EQ(ControlPoint10::initWithFrame({0, 0, -1, 48}, 2, 3, tk::Color::clearColor(), 1), nullptr);
}

// Values 0 to 99 span 270 degrees, from 225 down to -45, about 2.73 degrees a step. 100 is not
// clamped and lands beyond the end, at -47.73.
TEST_F(Drag, SetIntValueShowsTheValueAtItsAngle) {
    struct Case {
        int32_t v;
        float angle;
    } cases[] = {{0, 225.0f}, {50, float(50 * (-270.0 / 99) + 225.0)}, {99, -45.0f},
                 {100, float(100 * (-270.0 / 99) + 225.0)}};
    for (auto& c : cases) {
        cp->setIntValue(c.v);
        EXPECT_EQ(cp->ReturnValue(), c.v);
        EXPECT_EQ(cp->currentDraggedAngle(), c.angle) << c.v;
    }
    EXPECT_NEAR(cp->currentDraggedAngle(), -47.73f, 0.01f);
    EXPECT_TRUE(delegate.reports.empty());  // a value from outside is not reported back
}

// From value 0 (shown at 225 degrees): the value after each pointer position
// of one drag, given as upward travel from the press.
struct Path {
    const char* name;
    int32_t start;
    std::vector<std::pair<float, int32_t>> steps;  // travel up, value then
    // Holds one entry for each change of value, not one for each step, so it can be shorter than
    // the steps.
    std::vector<int32_t> reported;
};

TEST_F(Drag, ValuesAlongADrag) {
    const Path paths[] = {
        {"three points before the first step", 0, {{1, 0}, {2, 0}, {3, 1}}, {1}},
        {"270 points is the whole range", 0, {{270, 99}}, {99}},
        {"past the top, then back under it", 0,
         {{300, 99}, {271, 99}, {270, 99}, {269, 98}}, {99, 98}},
        {"past the bottom stays at 0", 30, {{-100, 0}, {-400, 0}, {-82, 0}, {-79, 1}}, {0, 1}},
        {"each change reported once", 0, {{3, 1}, {4, 1}, {5, 1}, {6, 2}, {3, 1}, {0, 0}}, {1, 2, 1, 0}},
        {"100 from outside: one point gives 99", 100, {{-1, 99}}, {99}},
        {"100 from outside, upward alike", 100, {{1, 99}}, {99}},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        cp->setIntValue(path.start);
        // Set along with the value so that the last value of the path before has no say in what
        // this one reports.
        cp->setPreviousValue(path.start);
        delegate.reports.clear();
        press();
        for (auto [up, value] : path.steps) {
            // The travel is measured from the press, not from the step before. At 2 points the
            // value is 2 * 99 / 270 = 0.73, cut to 0; at 3 points it is 1.1, cut to 1.
            dragTo(0, up);
            EXPECT_EQ(cp->value(), value) << "at " << up;
        }
        release(0, path.steps.back().first);
        std::vector<int32_t> reported;
        for (auto& r : delegate.reports) reported.push_back(r.index);
        EXPECT_EQ(reported, path.reported);
    }
}

TEST_F(Drag, TheHorizontalPositionPlaysNoPart) {
    cp->setIntValue(40);
    press();
    dragTo(200, 0);
    dragTo(-60, 0);
    EXPECT_EQ(cp->value(), 40);
    dragTo(-30, 30);
    int32_t v = cp->value();
    dragTo(500, 30);
    EXPECT_EQ(cp->value(), v);
}

TEST_F(Drag, AReportCarriesTheValueTheListEntryAndTheKnob) {
    // Entry i of this list is 1000 + i, so the reported index and value cannot be mistaken for
    // each other.
    cp->setData(valueList(1000));
    cp->setIntValue(0);
    press();
    dragTo(0, 30);  // 225 - 30 = 195 degrees: value 11
    ASSERT_EQ(delegate.reports.size(), 1u);
    EXPECT_EQ(delegate.reports[0].index, 11);
    EXPECT_EQ(delegate.reports[0].value, 1011);
    EXPECT_EQ(delegate.reports[0].object, knob.get());
    // A change snaps the shown angle to the value's own.
    EXPECT_EQ(cp->currentDraggedAngle(), float(11 * (-270.0 / 99) + 225.0));
}

// The press cuts the shown angle to a whole degree, towards zero. For 83 that turns -1.36 into -1,
// and (225 + 1) * 99 / 270 = 82.87 becomes 82. For 82 it turns 1.36 into 1, which gives 82.13 and
// stays 82. Values 88 and 99 lie on whole degrees, -15 and -45, and lose nothing.
TEST_F(Drag, AFirstSidewaysMoveDropsOneStepBetween83And98But88) {
    struct Case {
        int32_t v;
        int32_t afterwards;
    } cases[] = {{50, 50}, {82, 82}, {83, 82}, {87, 86}, {88, 88},
                 {89, 88}, {97, 96}, {98, 97}, {99, 99}};
    for (auto& c : cases) {
        cp->setIntValue(c.v);
        press();
        dragTo(15, 0);
        EXPECT_EQ(cp->value(), c.afterwards) << c.v;
        release(15, 0);
    }
}

TEST_F(Drag, TheDropAlsoFollowsADragThatEndedOnAChange) {
    cp->setIntValue(0);
    press();
    dragTo(0, 268);  // 225 - 268 = -43 degrees: value 98, snapped to its angle
    ASSERT_EQ(cp->value(), 98);
    release(0, 268);
    // Value 98 sits at -42.27 degrees, cut to -42. The next drag counts from there: 267 * 99 / 270
    // = 97.9, which is 97.
    EXPECT_EQ(cp->currentAngle(), -42);
    press(15, -10);  // elsewhere on the knob
    dragTo(16, -10);
    EXPECT_EQ(cp->value(), 97);
}

TEST_F(Drag, ANewDragStartsFromAValueSetInBetween) {
    for (float up : {1.0f, -1.0f}) {
        cp->setIntValue(0);
        press();
        dragTo(0, 200);
        release(0, 200);
        // The first drag ends on 73, so the 60 set next is a real change and not a leftover.
        ASSERT_NE(cp->value(), 60);
        cp->setIntValue(60);
        press(-10, -10);  // elsewhere on the knob
        EXPECT_EQ(cp->currentAngle(), 61);
        dragTo(-10, -10 + up);
        // The press starts from 61 degrees. One point up gives 60 degrees and 60.5, cut to 60; one
        // point down gives 62 degrees and 59.8, cut to 59.
        EXPECT_EQ(cp->value(), up > 0 ? 60 : 59);
        release(-10, -10 + up);
    }
}

TEST_F(Drag, AValueSetDuringADragLastsUntilTheNextDragEvent) {
    cp->setIntValue(0);
    press();
    dragTo(0, 30);
    ASSERT_EQ(cp->value(), 11);
    ASSERT_EQ(delegate.reports.size(), 1u);
    // Setting a value mid-drag moves neither the drag's starting angle nor the last reported
    // value, so the return to 11 below brings no second report.
    cp->setIntValue(80);
    EXPECT_EQ(cp->value(), 80);
    dragTo(0, 31);  // the drag's own travel decides again: 11, as last reported
    EXPECT_EQ(cp->value(), 11);
    EXPECT_EQ(delegate.reports.size(), 1u);
    dragTo(0, 34);
    EXPECT_EQ(cp->value(), 12);
    EXPECT_EQ(delegate.reports.size(), 2u);
}

TEST_F(Drag, ADragWithoutADelegateStillMovesTheKnob) {
    cp->setDelegate(nullptr);
    cp->setIntValue(0);
    press();
    dragTo(0, 100);
    EXPECT_EQ(cp->value(), 36);
    EXPECT_TRUE(cp->needsDisplay());
}

TEST_F(Drag, AValueListTooShortForARangeLeavesTheValueAlone) {
    // A list with no entry or one has no span to spread over the 270 degrees, so the drag must
    // change and report nothing.
    for (size_t n : {0u, 1u}) {
        cp->setData(std::vector<int32_t>(n, 7));
        cp->setIntValue(5);
        press();
        dragTo(0, 100);
        EXPECT_EQ(cp->value(), 5);
        release(0, 100);
    }
    EXPECT_TRUE(delegate.reports.empty());
}

TEST_F(Drag, AValueFarOutsideTheRangeCannotOverflowTheNextDrag) {
    // This value's angle is near -5.9 billion degrees, beyond a 32-bit integer, and converting
    // such a number is undefined in C++. The angle has to be limited first; one point of travel
    // then lands on the nearest end of the range.
    cp->setIntValue(std::numeric_limits<int32_t>::max());
    press();
    dragTo(0, -1);
    EXPECT_EQ(cp->value(), 99);
    cp->setIntValue(std::numeric_limits<int32_t>::min());
    press();
    dragTo(0, 1);
    EXPECT_EQ(cp->value(), 0);
}

}  // namespace
