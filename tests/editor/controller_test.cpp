// The controller: what it builds where, the values it starts from, and both
// value paths through real mouse input on the floating window.
#include "EditorFixture.h"

#include "face/controls/DetatchedView10.h"
#include "face/controls/ValueReadout.h"

#include <limits>
#include <typeinfo>

using namespace editortest;

namespace {

class ControllerTest : public EditorFixture {
protected:
    // A floating open: the face is the content of a window that takes input.
    void openFloating() {
        hostWindow = tk::Window::create({0, 0, 300, 300}, tk::WindowStyleTitled,
                                        tk::BackingStoreBuffered, true, nullptr);
        ASSERT_TRUE(editor().open(hostWindow->windowRef()));
        ASSERT_NE(editor().getFloatingWindow(), nullptr);
        synth->calls.clear();
    }
    tk::Window& face() { return *editor().getFloatingWindow(); }
    void click(tk::Point p) {
        face().sendMouseEvent(tk::EventType::MouseDown, p);
        face().sendMouseEvent(tk::EventType::MouseUp, p);
    }
    // Presses at p, drags straight up by `up` points, one point per event.
    void dragUp(tk::Point p, int up) {
        face().sendMouseEvent(tk::EventType::MouseDown, p);
        for (int i = 1; i <= up; ++i)
            face().sendMouseEvent(tk::EventType::MouseDragged, {p.x, p.y + float(i)});
        face().sendMouseEvent(tk::EventType::MouseUp, {p.x, p.y + float(up)});
    }

    tk::WindowPtr hostWindow;
};

constexpr tk::Point kTremoloDepthCentre{72, 226};
constexpr tk::Point kButton88Centre{166, 52};

TEST_F(ControllerTest, BuildsTheFaceInItsStackingOrder) {
    editor().open(nullptr);
    struct Expected {
        const std::type_info& type;
        tk::Rect frame;
        const void* control;
    };
    const Expected expected[] = {
        {typeid(DetatchedView10), {0, 0, 253, 400}, nullptr},
        {typeid(FlatKnob10), {48, 202, 48, 48}, controller().knobForParameter(0)},
        {typeid(FlatKnob10), {154, 202, 48, 48}, controller().knobForParameter(2)},
        {typeid(FlatKnob10), {45, 128, 48, 48}, controller().knobForParameter(1)},
        {typeid(FlatKnob10), {156, 128, 48, 48}, controller().knobForParameter(3)},
        {typeid(FlatKnob10), {104, 77, 48, 48}, controller().knobForParameter(4)},
        {typeid(VossenCustomGroupButton10), {48, 46, 13, 13}, controller().buttonForCode(7)},
        {typeid(VossenCustomGroupButton10), {78, 46, 13, 13}, controller().buttonForCode(8)},
        {typeid(VossenCustomGroupButton10), {160, 46, 13, 13}, controller().buttonForCode(9)},
        {typeid(VossenCustomGroupButton10), {190, 46, 13, 13}, controller().buttonForCode(10)},
        // The readouts over the captions, 11 points under each knob (10 under mix).
        {typeid(ValueReadout), {46, 188, 52, 11}, controller().readoutForParameter(0)},
        {typeid(ValueReadout), {152, 188, 52, 11}, controller().readoutForParameter(2)},
        {typeid(ValueReadout), {43, 114, 52, 11}, controller().readoutForParameter(1)},
        {typeid(ValueReadout), {154, 114, 52, 11}, controller().readoutForParameter(3)},
        {typeid(ValueReadout), {102, 64, 52, 11}, controller().readoutForParameter(4)},
    };
    const auto& children = view()->subviews();
    ASSERT_EQ(children.size(), std::size(expected));
    for (size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(typeid(*children[i]), expected[i].type);
        EXPECT_EQ(children[i]->frame(), expected[i].frame);
        if (expected[i].control) {
            EXPECT_EQ(children[i].get(), expected[i].control);
        }
    }
    // One frame sequence of 128 images, shared by all five knobs.
    auto frames = controller().knobForParameter(0)->animationImages();
    ASSERT_EQ(frames->size(), 128u);
    EXPECT_NE(frames->front()->path().find("knob0.png"), std::string::npos);
    EXPECT_NE(frames->back()->path().find("knob127.png"), std::string::npos);
    EXPECT_TRUE(frames->back()->isValid());
    for (int32_t p = 1; p <= 4; ++p)
        EXPECT_EQ(controller().knobForParameter(p)->animationImages(), frames);
    EXPECT_EQ(controller().knobForParameter(0)->controlPoint()->data().size(), 100u);
}

TEST_F(ControllerTest, StartsFromTheEffectsValues) {
    editor().open(nullptr);
    // Program 0: 0.634999, 0.174999, 0, 0, 1, code 7.
    EXPECT_EQ(knobValue(0), 63);
    EXPECT_EQ(knobValue(1), 17);
    EXPECT_EQ(knobValue(2), 0);
    EXPECT_EQ(knobValue(3), 0);
    EXPECT_EQ(knobValue(4), 100);
    EXPECT_EQ(selectedCodes(), std::vector<int32_t>{7});
}

// Opening scales in double precision, a report in single precision.
TEST_F(ControllerTest, BuildAndReportTruncateDifferently) {
    struct Case {
        float parameter;
        int32_t atBuild;
        int32_t reported;
    };
    const Case cases[] = {{0.57f, 56, 57}, {0.53f, 52, 52}, {0.59f, 58, 58}, {1.0f, 100, 100},
                          {0.555f, 55, 55}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        editor().close();
        synth->setParameter(3, c.parameter);
        editor().open(nullptr);
        EXPECT_EQ(knobValue(3), c.atBuild);
        synth->setParameter(3, 0.0f);
        synth->setParameter(3, c.parameter);
        EXPECT_EQ(knobValue(3), c.reported);
    }
}

TEST_F(ControllerTest, ADragSendsAllFiveKnobsInTheirOrderWithoutEcho) {
    synth->setParameter(2, 0.555f);  // between hundredths: goes back as 0.55
    openFloating();
    dragUp(kTremoloDepthCentre, 300);
    ASSERT_GE(synth->calls.size(), 5u);
    ASSERT_EQ(synth->calls.size() % 5, 0u);
    // The last report: the knob at its top step 99, sent as 1.0.
    std::vector<ParameterCall> last(synth->calls.end() - 5, synth->calls.end());
    const std::vector<ParameterCall> expected = {
        {0, 1.0f, true}, {2, 0.55f, true}, {1, 0.17f, true}, {3, 0.0f, true}, {4, 1.0f, true}};
    EXPECT_EQ(last, expected);
    for (const auto& c : synth->calls) EXPECT_NE(c.value, 0.99f);
    // No echo: a report of 1.0 would have set the knob to 100.
    EXPECT_EQ(knobValue(0), 99);
    EXPECT_EQ(synth->getParameter(0), 1.0f);
    EXPECT_EQ(synth->getParameter(2), 0.55f);
    EXPECT_FALSE(synth->editorUpdating.load());
    EXPECT_TRUE(hostCalls().empty());
}

TEST_F(ControllerTest, EachChangeOfValueSendsOneRoundOfFive) {
    openFloating();
    // From 63 (shown at 53 degrees) 12 points up give 67; one more stays 67.
    face().sendMouseEvent(tk::EventType::MouseDown, kTremoloDepthCentre);
    face().sendMouseEvent(tk::EventType::MouseDragged, {72, 226 + 12});
    ASSERT_EQ(synth->calls.size(), 5u);
    EXPECT_EQ(knobValue(0), 67);
    EXPECT_EQ(synth->calls[0], (ParameterCall{0, 0.67f, true}));
    face().sendMouseEvent(tk::EventType::MouseDragged, {72, 226 + 13});
    EXPECT_EQ(synth->calls.size(), 5u);
    face().sendMouseEvent(tk::EventType::MouseUp, {72, 226 + 13});
    EXPECT_EQ(synth->calls.size(), 5u);
}

TEST_F(ControllerTest, RateButtonsActAsOneRadioGroup) {
    openFloating();
    // A code of no button, as an edition whose host runs at another rate
    // reports it.
    controller().updateControllers(5, 0.0f);
    EXPECT_TRUE(selectedCodes().empty());

    click(kButton88Centre);
    EXPECT_EQ(selectedCodes(), std::vector<int32_t>{9});
    click(kButton88Centre);
    EXPECT_EQ(selectedCodes(), std::vector<int32_t>{9});
    const std::vector<ParameterCall> expected = {{5, 9.0f, true}, {5, 9.0f, true}};
    EXPECT_EQ(synth->calls, expected);
    EXPECT_EQ(synth->getRateCode(), 9);
    EXPECT_TRUE(hostCalls().empty());

    // A code outside 7..10 from a button selects nothing and sends nothing.
    synth->calls.clear();
    controller().updateGroupButtons(11);
    EXPECT_TRUE(selectedCodes().empty());
    EXPECT_TRUE(synth->calls.empty());
}

TEST_F(ControllerTest, ReportedRateCodesSelectTheirButton) {
    editor().open(nullptr);
    struct Case {
        float value;
        std::vector<int32_t> selected;
    };
    // The raw codes, the steps a host keeps in 0..1, and values that are
    // neither, which run at code 7's factor and show it.
    const Case cases[] = {{10.0f, {10}}, {8.9f, {8}},        {7.0f, {7}},        {0.0f, {10}},
                          {1.0f, {7}},   {2.0f / 3.0f, {8}}, {1.0f / 3.0f, {9}}, {0.5f, {8}},
                          {11.0f, {7}},  {-3.0f, {7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        for (int32_t code = 7; code <= 10; ++code)
            controller().buttonForCode(code)->setNeedsDisplay(false);
        synth->setParameter(5, c.value);
        EXPECT_EQ(selectedCodes(), c.selected);
        for (int32_t code = 7; code <= 10; ++code)
            EXPECT_TRUE(controller().buttonForCode(code)->needsDisplay());
    }
    // A program change moves the knobs and leaves the rate buttons alone.
    synth->setParameter(5, 8.0f);
    synth->setProgram(1);
    EXPECT_EQ(selectedCodes(), std::vector<int32_t>{8});
    EXPECT_EQ(knobValue(0), 100);
    EXPECT_EQ(knobValue(2), 47);
}

TEST_F(ControllerTest, IndicesOutsideTheParametersChangeNothing) {
    editor().open(nullptr);
    auto snapshot = [&] {
        std::vector<int32_t> s;
        for (int32_t p = 0; p <= 4; ++p) s.push_back(knobValue(p));
        for (int32_t code = 7; code <= 10; ++code)
            s.push_back(controller().buttonForCode(code)->imageState());
        return s;
    };
    const auto before = snapshot();
    for (int32_t index : {6, 7, -1, -2147483647 - 1, 2147483647}) {
        SCOPED_TRACE(index);
        synth->setParameter(index, 0.3f);
        controller().updateControllers(index, 0.3f);
        EXPECT_EQ(snapshot(), before);
    }
}

// Parameters are stored unclamped, so any float can come back to a knob.
TEST_F(ControllerTest, OutOfRangeReportsStayDefined) {
    editor().open(nullptr);
    for (float f : {1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::infinity()}) {
        synth->setParameter(1, f);
        synth->setParameter(5, f);
        EXPECT_EQ(selectedCodes(), std::vector<int32_t>{7});
    }
    synth->setParameter(1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(knobValue(1), 0);
    synth->setParameter(1, 1e30f);
    EXPECT_EQ(knobValue(1), std::numeric_limits<int32_t>::max());
    // The face still draws: the knob keeps to its frames.
    cairo_surface_t* s = tk::renderView(*view(), 1.0);
    EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
}

}  // namespace
