// The main view as the junction: what reaches the effect from the controls,
// with editorUpdating around it, and what reaches the controls from the effect.
#include "EditorFixture.h"

#include "face/EditedEffect.h"

#include <string>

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
    EXPECT_EQ(synth->getRateCode(), 9);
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

// What the face asks of the effect it edits, in order, as text.
struct RecordingEdited : EditedEffect {
    float getParameter(int32_t index) override { return index == kSampleRate ? 7.0f : 0.5f; }
    void setParameter(int32_t index, float value) override {
        log.push_back("set " + std::to_string(index) + " " + std::to_string(value));
    }
    void beginGesture(int32_t index) override { log.push_back("begin " + std::to_string(index)); }
    void endGesture(int32_t index) override { log.push_back("end " + std::to_string(index)); }
    std::vector<std::string> log;
};

TEST_F(MainViewTest, AKnobDragIsOneGestureOnItsOwnParameter) {
    RecordingEdited edited;
    auto face = VossenUiView10::initWithFrame({0, 0, 253, 400}, &edited);
    face->awakeFromNib();
    auto window = tk::Window::create({0, 0, 253, 400}, 0, tk::BackingStoreBuffered, true, nullptr);
    window->setContentView(face);
    window->makeKeyAndOrderFront(nullptr);

    // The tremolo speed knob (frame 45, 128, 48 x 48) starts at 50; a drag
    // of 3 points up moves it one step.
    const tk::Point middle{69, 152};
    window->sendMouseEvent(tk::EventType::MouseDown, middle);
    window->sendMouseEvent(tk::EventType::MouseDragged, {middle.x, middle.y + 3});
    window->sendMouseEvent(tk::EventType::MouseUp, {middle.x, middle.y + 3});

    // Only the moved knob is sent (the VST 2 edition's effect sends all
    // five itself: knob_editing_test).
    EXPECT_EQ(edited.log, (std::vector<std::string>{
                              "begin 1", "set 1 " + std::to_string(0.51f), "end 1"}));
    window->setContentView(nullptr);
}

}  // namespace
