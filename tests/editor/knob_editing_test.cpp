// Editing with the knobs as musicians do, through the whole face on the
// offscreen toolkit: the caption's readout, the wheel and the double-click,
// each reaching the effect as a drag does, with nothing told to the host.
#include "EditorFixture.h"

#include "face/controls/ValueReadout.h"
#include "core/factory_bank.h"
#include "face/EditedEffect.h"

#include <string>

using namespace editortest;

namespace {

// Knob centres in the face's points (origin lower-left).
constexpr tk::Point kTremoloDepthAt{72, 226};
constexpr tk::Point kPannerDepthAt{178, 226};
constexpr tk::Point kTremoloSpeedAt{69, 152};
constexpr tk::Point kPannerSpeedAt{180, 152};
constexpr tk::Point kMixAt{128, 101};
constexpr tk::Point kNowhereAt{240, 20};

class KnobEditingTest : public EditorFixture {
protected:
    void openFloating() {
        hostWindow = tk::Window::create({0, 0, 300, 300}, tk::WindowStyleTitled,
                                        tk::BackingStoreBuffered, true, nullptr);
        ASSERT_TRUE(editor().open(hostWindow->windowRef()));
        ASSERT_NE(editor().getFloatingWindow(), nullptr);
        synth->calls.clear();
    }
    void send(tk::EventType type, tk::Point p, int32_t clicks = 1, float notch = 0) {
        tk::Window& w = *editor().getFloatingWindow();
        w.sendEvent(tk::Event(type, p, &w, 0, clicks, notch));
    }
    std::string readout(int32_t parameter) {
        return controller().readoutForParameter(parameter)->text();
    }

    tk::WindowPtr hostWindow;
};

TEST_F(KnobEditingTest, TheCaptionReadsTheValueWhilePointedAtThenTheCaptionAgain) {
    openFloating();  // program 0, Wurli Classic, at 44.1 kHz
    struct Step {
        tk::Point where;
        std::vector<std::string> readouts;  // parameters 0..4
    };
    const Step steps[] = {
        {kTremoloDepthAt, {"63 %", "", "", "", ""}},
        {kTremoloSpeedAt, {"", "4.29 Hz", "", "", ""}},
        {kPannerDepthAt, {"", "", "0 %", "", ""}},
        {kPannerSpeedAt, {"", "", "", "0.00 Hz", ""}},
        {kMixAt, {"", "", "", "", "100 %"}},
        {kNowhereAt, {"", "", "", "", ""}},
    };
    for (const Step& step : steps) {
        send(tk::EventType::MouseMoved, step.where);
        for (int32_t p = 0; p < 5; ++p) EXPECT_EQ(readout(p), step.readouts[p]) << step.where.x;
    }
}

TEST_F(KnobEditingTest, TheReadoutFollowsTheHostAndTheRateCode) {
    openFloating();
    send(tk::EventType::MouseMoved, kTremoloSpeedAt);
    ASSERT_EQ(readout(1), "4.29 Hz");
    synth->setParameter(kSampleRate, 8.0f);  // the host picks 48 kHz
    EXPECT_EQ(readout(1), "3.94 Hz");
    synth->setParameter(kTremoloSpeed, 0.5f);
    EXPECT_EQ(readout(1), "11.25 Hz");
    synth->setParameter(kSampleRate, 7.0f);
    EXPECT_EQ(readout(1), "12.25 Hz");
}

// What is heard: the factor of the code at the rate the host runs at.
TEST_F(KnobEditingTest, TheSpeedsReadoutIsWhatIsHeardAtTheHostsRate) {
    openFloating();
    send(tk::EventType::MouseMoved, kTremoloSpeedAt);
    const struct {
        float hostRate;
        float code;
        const char* text;
    } cases[] = {
        {48000, 8, "4.29 Hz"},   // the code names the rate: the nominal speed
        {96000, 10, "4.29 Hz"},
        {48000, 7, "4.67 Hz"},   // a code left at 44.1 kHz runs faster at 48
        {44100, 9, "2.14 Hz"},
        {0, 7, "4.29 Hz"},       // no rate that means anything: taken as 44.1 kHz
    };
    for (const auto& c : cases) {
        synth->setSampleRate(c.hostRate);
        synth->setParameter(kSampleRate, c.code);
        EXPECT_EQ(readout(1), c.text) << c.hostRate << " " << c.code;
    }
    EXPECT_TRUE(hostCalls().empty());
}

TEST_F(KnobEditingTest, ADragShowsTheValueAsItGoesAndUntilTheRelease) {
    openFloating();
    send(tk::EventType::MouseDown, kTremoloDepthAt);
    // From 63 (53 degrees at the press) 30 points up: 23 degrees, 74.
    send(tk::EventType::MouseDragged, {kTremoloDepthAt.x, kTremoloDepthAt.y + 30});
    EXPECT_EQ(readout(0), "74 %");
    send(tk::EventType::MouseDragged, {kTremoloDepthAt.x, kTremoloDepthAt.y + 60});
    EXPECT_EQ(readout(0), "85 %");  // held, though the pointer left the knob
    send(tk::EventType::MouseUp, {kTremoloDepthAt.x, kTremoloDepthAt.y + 60});
    EXPECT_EQ(readout(0), "");
    EXPECT_TRUE(hostCalls().empty());
}

TEST_F(KnobEditingTest, EachWheelNotchIsAStepSentAsADragsChange) {
    openFloating();
    send(tk::EventType::MouseMoved, kTremoloDepthAt);
    for (int i = 0; i < 3; ++i) send(tk::EventType::ScrollWheel, kTremoloDepthAt, 1, 1);
    send(tk::EventType::ScrollWheel, kTremoloDepthAt, 1, -1);
    EXPECT_EQ(knobValue(0), 65);  // 63 + 3 - 1
    // Every notch sent all five knobs, in the drag's order.
    ASSERT_EQ(synth->calls.size(), 20u);
    const std::vector<ParameterCall> last(synth->calls.end() - 5, synth->calls.end());
    EXPECT_EQ(last, (std::vector<ParameterCall>{{0, 0.65f, true},
                                                {2, 0.0f, true},
                                                {1, 0.17f, true},
                                                {3, 0.0f, true},
                                                {4, 1.0f, true}}));
    EXPECT_EQ(readout(0), "65 %");
    EXPECT_TRUE(hostCalls().empty());
}

TEST_F(KnobEditingTest, ADoubleClickRestoresTheCurrentProgramsFactoryValue) {
    synth->setProgram(1);  // Waves: panner depth 0.479999
    openFloating();
    send(tk::EventType::MouseDown, kPannerDepthAt);
    send(tk::EventType::MouseDragged, {kPannerDepthAt.x, kPannerDepthAt.y - 40});
    send(tk::EventType::MouseUp, {kPannerDepthAt.x, kPannerDepthAt.y - 40});
    ASSERT_NE(synth->getParameter(kPannerDepth), kFactoryPrograms[1].value(kPannerDepth));
    synth->calls.clear();

    send(tk::EventType::MouseDown, kPannerDepthAt);
    send(tk::EventType::MouseUp, kPannerDepthAt);
    send(tk::EventType::MouseDown, kPannerDepthAt, 2);
    send(tk::EventType::MouseUp, kPannerDepthAt);
    // Exactly the factory value, and nothing else sent.
    EXPECT_EQ(synth->getParameter(kPannerDepth), kFactoryPrograms[1].value(kPannerDepth));
    EXPECT_EQ(synth->calls,
              (std::vector<ParameterCall>{{kPannerDepth, kFactoryPrograms[1].value(kPannerDepth), true}}));
    EXPECT_EQ(knobValue(kPannerDepth), 47);  // shown as a report of 0.479999 shows
    EXPECT_EQ(readout(kPannerDepth), "48 %");
    EXPECT_TRUE(hostCalls().empty());
}

// What the face asks of the effect it edits, in order, as text.
struct RecordingEdited : EditedEffect {
    float getParameter(int32_t index) override { return index == kSampleRate ? 7.0f : 0.5f; }
    void setParameter(int32_t index, float value) override {
        log.push_back("set " + std::to_string(index) + " " + std::to_string(value));
    }
    void beginGesture(int32_t index) override { log.push_back("begin " + std::to_string(index)); }
    void endGesture(int32_t index) override { log.push_back("end " + std::to_string(index)); }
    float factoryValue(int32_t index) override { return 0.25f + static_cast<float>(index) / 100; }
    float rateFactor() override { return 0.5f; }
    std::vector<std::string> log;
};

TEST_F(KnobEditingTest, TheWheelAndTheDoubleClickAreGesturesOfTheirOwn) {
    RecordingEdited edited;
    auto face = VossenUiView10::initWithFrame({0, 0, 253, 400}, &edited);
    face->awakeFromNib();
    auto window = tk::Window::create({0, 0, 253, 400}, 0, tk::BackingStoreBuffered, true, nullptr);
    window->setContentView(face);
    window->makeKeyAndOrderFront(nullptr);
    auto send = [&](tk::EventType type, tk::Point p, int32_t clicks = 1, float notch = 0) {
        window->sendEvent(tk::Event(type, p, window.get(), 0, clicks, notch));
    };

    send(tk::EventType::ScrollWheel, kTremoloSpeedAt, 1, 1);  // 50 -> 51
    const std::vector<std::string> notch = {"begin 1", "set 1 " + std::to_string(0.51f),
                                            "end 1"};
    EXPECT_EQ(edited.log, notch);
    // The readout asks the effect: its 0.5 at its factor of 0.5.
    EXPECT_EQ(face->knobView()->readoutForParameter(1)->text(), "6.12 Hz");

    edited.log.clear();
    send(tk::EventType::MouseDown, kPannerSpeedAt, 2);
    send(tk::EventType::MouseUp, kPannerSpeedAt);
    EXPECT_EQ(edited.log, (std::vector<std::string>{
                              "begin 3", "set 3 " + std::to_string(0.28f), "end 3"}));
    window->setContentView(nullptr);
}

}  // namespace
