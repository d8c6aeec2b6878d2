// The main view as the junction: what reaches the effect from the controls,
// with editorUpdating around it, and what reaches the controls from the effect.
#include "EditorFixture.h"

using namespace editortest;

namespace {

using MainViewTest = EditorFixture;

TEST_F(MainViewTest, ControlChangesReachTheEffectFlaggedAndUnechoed) {
    editor().open(nullptr);
    struct Case {
        int32_t index;
        float value;
        std::vector<ParameterCall> reaching;
    };
    const Case cases[] = {
        {3, 0.42f, {{3, 0.42f, true}}},
        {5, 9.0f, {{5, 9.0f, true}}},
        {6, 0.42f, {}},
        {-1, 0.42f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        synth->calls.clear();
        view()->setNeedsDisplay(false);
        view()->updateParameters(c.index, c.value);
        EXPECT_EQ(synth->calls, c.reaching);
        EXPECT_FALSE(synth->editorUpdating.load());
        EXPECT_TRUE(view()->needsDisplay());
    }
    // Not handed back: an echo would have moved the knob to 42 and button 9 on.
    EXPECT_EQ(knobValue(3), 0);
    EXPECT_EQ(selectedCodes(), std::vector<int32_t>{7});
    EXPECT_EQ(synth->getParameter(3), 0.42f);
    EXPECT_EQ(synth->getParameter(5), 9.0f);
    EXPECT_TRUE(hostCalls().empty());
}

TEST_F(MainViewTest, HostChangesReachTheControlsOnlyWhileOpen) {
    editor().open(nullptr);
    auto shown = std::static_pointer_cast<VossenUiView10>(view()->shared_from_this());
    synth->setParameter(1, 0.25f);
    EXPECT_EQ(knobValue(1), 25);
    shown->updateView(5, 10.0f);
    EXPECT_EQ(selectedCodes(), std::vector<int32_t>{10});

    editor().close();
    synth->setParameter(1, 0.75f);
    EXPECT_EQ(shown->knobView()->knobForParameter(1)->controlPoint()->ReturnValue(), 25);
    // The next open starts from the effect again.
    editor().open(nullptr);
    EXPECT_EQ(knobValue(1), 75);
}

TEST_F(MainViewTest, AViewWithoutAnEffectBuildsAtZeroAndSendsNothing) {
    auto lone = VossenUiView10::initWithFrame({0, 0, 253, 400}, nullptr);
    lone->awakeFromNib();
    KnobDelegate10& c = *lone->knobView();
    for (int32_t p = 0; p <= 4; ++p)
        EXPECT_EQ(c.knobForParameter(p)->controlPoint()->ReturnValue(), 0);
    for (int32_t code = 7; code <= 10; ++code) EXPECT_EQ(c.buttonForCode(code)->imageState(), 0);

    lone->setNeedsDisplay(false);
    lone->updateParameters(3, 0.42f);
    c.knobUpdatedWithIndex(0, 0, nullptr);
    c.updateGroupButtons(8);
    EXPECT_TRUE(lone->needsDisplay());
    EXPECT_EQ(c.buttonForCode(8)->imageState(), 1);
    EXPECT_TRUE(synth->calls.empty());
}

}  // namespace
