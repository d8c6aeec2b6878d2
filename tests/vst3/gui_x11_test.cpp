// The VST 3 edition's editor on a real X server, in a host's window,
// pumped the way VST 3 hosts on Linux pump it (a timer on the run loop the
// host's frame lends) and driven by a real pointer (xdotool): a drag on a
// knob reaches the host as beginEdit, performEdit and endEdit, a change the
// host makes moves the knob on screen, the host's content scale sizes the
// face before it shows, and the view leaves nothing behind, even when the
// host's window went first.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/vst3/Vst3Host.h"
#include "tests/x11/DragRule.h"
#include "tests/x11/FacePointer.h"
#include "tests/x11/Pixels.h"
#include "tests/x11/ScreenFace.h"
#include "tests/x11/SharedXServer.h"
#include "tests/x11/SyncSelectorCases.h"
#include "tools/preview/HostWindow.h"

using namespace vst3;
using namespace vst3::linux_ui;
using namespace vst3test;

namespace {

constexpr int kHostX = 40;
constexpr int kHostY = 40;
constexpr int kSpeedKnobLeft = 45, kSpeedKnobTop = 224, kKnobSize = 48;

// The host's component handler: what the editor told it, in order.
class RecordingHandler final : public IComponentHandler {
public:
    tresult queryInterface(const TUID iid, void** obj) override {
        *obj = kIComponentHandlerIid.matches(iid) || kFUnknownIid.matches(iid) ? this : nullptr;
        return *obj ? kResultOk : kNoInterface;
    }
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    tresult beginEdit(ParamID id) override { return note("begin " + std::to_string(id)); }
    tresult performEdit(ParamID id, ParamValue v) override {
        char text[64];
        std::snprintf(text, sizeof text, "value %u %.9g", id, v);
        return note(text);
    }
    tresult endEdit(ParamID id) override { return note("end " + std::to_string(id)); }
    tresult restartComponent(int32_t) override { return note("restart"); }
    std::vector<std::string> calls;

private:
    tresult note(const std::string& call) {
        calls.push_back(call);
        return kResultOk;
    }
};

class Vst3GuiTest : public SharedXServer<> {
protected:
    void SetUp() override {
        unsetenv("PULSEWANE_SCALE");
        std::string error;
        loaded = loadInstance(PULSEWANE_VST3, error);
        ASSERT_TRUE(loaded.instance) << error;
        controller()->setComponentHandler(&handler);
        view = controller()->createView("editor");
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        if (view) {
            view->setFrame(nullptr);
            view->release();
        }
        if (loaded.instance) controller()->setComponentHandler(nullptr);
        loaded = {};
    }
    IEditController* controller() { return loaded.instance->controller; }
    void idleFor(int ms) { ::idleFor(ms, [this] { frame.runTimers(); }); }

    LoadedInstance loaded;
    RecordingHandler handler;
    RunLoopFrame frame{true};
    IPlugView* view = nullptr;
};

TEST_F(Vst3GuiTest, EmbeddedFaceSendsADragAsAnEditAndFollowsTheHost) {
    HostWindow window(kHostX, kHostY, 253, 400, "host");
    EXPECT_EQ(controller()->createView("other"), nullptr);
    EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultTrue);
    EXPECT_NE(view->isPlatformTypeSupported("HWND"), kResultTrue);
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.right - size.left, 253);
    EXPECT_EQ(size.bottom - size.top, 400);
    EXPECT_NE(view->canResize(), kResultTrue);
    ViewRect bigger{0, 0, 300, 500};
    EXPECT_EQ(view->checkSizeConstraint(&bigger), kResultTrue);
    EXPECT_EQ(bigger.right, 253);
    EXPECT_EQ(bigger.bottom, 400);

    ASSERT_EQ(view->attached(reinterpret_cast<void*>(window.id()), "X11EmbedWindowID"), kResultOk);
    EXPECT_NE(view->attached(reinterpret_cast<void*>(window.id()), "X11EmbedWindowID"), kResultOk)
        << "attached twice";
    ASSERT_EQ(frame.timers.size(), 1u);
    EXPECT_LE(frame.timers.begin()->second, 50u);
    EXPECT_EQ(window.childCount(), 1);
    idleFor(200);

    // A drag straight up on the tremolo depth knob.
    constexpr int kTravelUp = 40;
    FacePointer pointer(window.id(), 1, [this] { frame.runTimers(); });
    pointer.drag(kTremoloDepthKnob, kTravelUp);
    idleFor(200);
    const int32_t shown = static_cast<int32_t>(static_cast<double>(0.634999f) * 100.0);
    const float expected = asParameter(valueAfterDragUp(shown, kTravelUp));
    ASSERT_GE(handler.calls.size(), 3u);
    EXPECT_EQ(handler.calls.front(), "begin 0");
    EXPECT_EQ(handler.calls.back(), "end 0");
    char last[64];
    std::snprintf(last, sizeof last, "value 0 %.9g", double(expected));
    EXPECT_EQ(handler.calls[handler.calls.size() - 2], last);
    for (size_t i = 1; i + 1 < handler.calls.size(); ++i)
        EXPECT_EQ(handler.calls[i].rfind("value 0 ", 0), 0u) << handler.calls[i];
    // Heard at once; the other knobs kept their exact values.
    EXPECT_EQ(controller()->getParamNormalized(0), double(expected));
    EXPECT_EQ(controller()->getParamNormalized(1), double(0.174999f));

    // The host moves the tremolo speed: the knob follows on screen.
    auto speedKnob = [&] {
        return screenPixels(window.display(), kHostX + kSpeedKnobLeft, kHostY + kSpeedKnobTop, kKnobSize,
                            kKnobSize);
    };
    const auto before = speedKnob();
    ASSERT_EQ(controller()->setParamNormalized(1, 0.9), kResultOk);
    idleFor(120);
    EXPECT_NE(speedKnob(), before);
    // And a block's point moves it too.
    const auto moved = speedKnob();
    ParameterChanges changes;
    changes.add(1, 0, 0.2);
    loaded.instance->process(nullptr, nullptr, 0, &changes);
    idleFor(120);
    EXPECT_NE(speedKnob(), moved);
    EXPECT_EQ(std::count(handler.calls.begin(), handler.calls.end(), "begin 1"), 0)
        << "the host's change was sent back";

    // Gone: nothing stays registered with the host or in its window.
    EXPECT_EQ(view->removed(), kResultOk);
    XSync(window.display(), False);
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_EQ(window.childCount(), 0);
}

// The note-value selectors through the host's own path: each pick reaches
// the component handler as beginEdit, performEdit with the entry's
// normalized value (k/16) and endEdit on the sync's id (11, 12), and is
// heard at once; the controller's setParamNormalized and the tempo of a
// block's context move the face, which then draws what the reference face
// of those values draws.
TEST_F(Vst3GuiTest, TheSyncSelectorsSendEditsAndFollowTheHost) {
    HostWindow window(kHostX, kHostY, 253, 400, "host");
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(window.id()), "X11EmbedWindowID"), kResultOk);
    idleFor(200);
    auto expectFace = [&](const std::string& name, const ReferenceSyncs& syncs) {
        std::array<float, 6> values{};
        for (int i = 0; i < 5; ++i)
            values[i] = static_cast<float>(controller()->getParamNormalized(i));
        values[5] = 0.0f;  // never set up: no rate lit
        PixelDifference d = screenAgainstReference(name, kHostX, kHostY, values, 1, syncs,
                                                   [this] { frame.runTimers(); });
        EXPECT_GT(d.compared, 0) << "no screenshot or reference for " << name;
        EXPECT_EQ(d.differing, 0) << "of " << d.compared << " pixels, largest difference "
                                  << d.largest << " (" << name << ")";
    };
    FacePointer pointer(window.id(), 1, [this] { frame.runTimers(); });
    constexpr ParamID kSyncIds[2] = {11, 12};
    for (const synccases::SelectorCase& c : synccases::selectorCases()) {
        SCOPED_TRACE(c.what);
        for (int k = 0; k < 2; ++k)
            ASSERT_EQ(controller()->setParamNormalized(kSyncIds[k], c.start[k] / 16.0), kResultOk);
        idleFor(synccases::kBetweenCasesMs);
        handler.calls.clear();
        synccases::act(pointer, c);
        idleFor(120);
        const std::string id = std::to_string(kSyncIds[c.sync]);
        std::vector<std::string> expected;
        for (int32_t v : c.picked) {
            char value[64];
            std::snprintf(value, sizeof value, "value %s %.9g", id.c_str(), v / 16.0);
            expected.insert(expected.end(), {"begin " + id, value, "end " + id});
        }
        EXPECT_EQ(handler.calls, expected);
        const std::vector<int32_t> shown = synccases::shownAfter(c);
        EXPECT_EQ(controller()->getParamNormalized(11), shown[0] / 16.0);
        EXPECT_EQ(controller()->getParamNormalized(12), shown[1] / 16.0);
        expectFace("vst3-gui-sync-" + std::to_string(&c - synccases::selectorCases().data()),
                   ReferenceSyncs{{shown[0], shown[1]}, 120.0});
    }

    // The host's values, and a block whose context says 90 BPM.
    pointer.park();
    handler.calls.clear();
    ASSERT_EQ(controller()->setParamNormalized(11, 12 / 16.0), kResultOk);
    ASSERT_EQ(controller()->setParamNormalized(12, 1.0), kResultOk);
    ProcessContext context{};
    context.state = ProcessContext::kPlaying | ProcessContext::kProjectTimeMusicValid |
                    ProcessContext::kTempoValid;
    context.sampleRate = 48000.0;
    context.projectTimeMusic = 8.0;
    context.tempo = 90.0;
    loaded.instance->process(nullptr, nullptr, 0, nullptr, nullptr, kRealtime, &context);
    idleFor(120);
    expectFace("vst3-gui-sync-host", ReferenceSyncs{{12, 16}, 90.0});
    EXPECT_TRUE(handler.calls.empty()) << handler.calls.front();
    EXPECT_EQ(view->removed(), kResultOk);
}

// A sync picked in the face while both stages ran free is heard from the
// next block: the same samples as an instance synced from the start, at the
// same song position.
TEST_F(Vst3GuiTest, ASyncPickedWhileBothRanFreeIsHeardFromTheNextBlock) {
    HostWindow window(kHostX, kHostY, 253, 400, "host");
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(window.id()), "X11EmbedWindowID"), kResultOk);
    idleFor(200);
    ASSERT_TRUE(loaded.instance->start(48000.0, 1024));
    std::string error;
    LoadedInstance reference = loadInstance(PULSEWANE_VST3, error);
    ASSERT_TRUE(reference.instance) << error;
    ASSERT_TRUE(reference.instance->start(48000.0, 1024));
    ASSERT_EQ(reference.instance->controller->setParamNormalized(11, 1 / 16.0), kResultOk);  // 4/1
    auto block = [](Vst3Instance& through, double quarters) {
        std::vector<float> l(1024, 0.5f), r(1024, -0.25f);
        float* io[2] = {l.data(), r.data()};
        ProcessContext context{};
        context.state = ProcessContext::kPlaying | ProcessContext::kProjectTimeMusicValid |
                        ProcessContext::kTempoValid;
        context.sampleRate = 48000.0;
        context.projectTimeMusic = quarters;
        context.tempo = 120.0;
        EXPECT_EQ(through.process(io, io, 1024, nullptr, nullptr, kRealtime, &context), kResultOk);
        return l;
    };
    EXPECT_NE(block(*loaded.instance, 1.0), block(*reference.instance, 1.0));
    FacePointer pointer(window.id(), 1, [this] { frame.runTimers(); });
    pointer.click(kSyncSelectorSpots[0]);  // Free to 4/1
    idleFor(120);
    ASSERT_EQ(controller()->getParamNormalized(11), 1 / 16.0);
    EXPECT_EQ(block(*loaded.instance, 2.0), block(*reference.instance, 2.0));
    EXPECT_EQ(view->removed(), kResultOk);
}

TEST_F(Vst3GuiTest, TheHostsContentScaleSizesTheFaceUntilItShows) {
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    // Asked of the view, as Ardour asks it after createView.
    void* found = nullptr;
    ASSERT_EQ(view->queryInterface(kIPlugViewContentScaleSupportIid.tuid(), &found), kResultOk);
    auto* scaling = static_cast<IPlugViewContentScaleSupport*>(found);
    EXPECT_NE(scaling->setContentScaleFactor(0.0f), kResultOk);
    ASSERT_EQ(scaling->setContentScaleFactor(2.0f), kResultOk);
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.right, 506);
    EXPECT_EQ(size.bottom, 800);
    HostWindow window(kHostX, kHostY, 506, 800, "host");
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(window.id()), "X11EmbedWindowID"), kResultOk);
    idleFor(100);
    EXPECT_NE(scaling->setContentScaleFactor(1.0f), kResultOk) << "the face keeps its scale";
    EXPECT_EQ(scaling->setContentScaleFactor(2.0f), kResultOk);
    ViewRect shown{0, 0, 506, 800};
    EXPECT_EQ(view->onSize(&shown), kResultOk);
    ViewRect other{0, 0, 253, 400};
    EXPECT_NE(view->onSize(&other), kResultOk);
    EXPECT_EQ(view->removed(), kResultOk);
    // Without the host's factor: PULSEWANE_SCALE.
    IPlugView* second = controller()->createView("editor");
    ASSERT_NE(second, nullptr);
    setenv("PULSEWANE_SCALE", "2", 1);
    ASSERT_EQ(second->getSize(&size), kResultOk);
    EXPECT_EQ(size.right, 506);
    unsetenv("PULSEWANE_SCALE");
    ASSERT_EQ(second->getSize(&size), kResultOk);
    EXPECT_EQ(size.right, 253);
    second->release();
    scaling->release();
}

TEST_F(Vst3GuiTest, WithoutARunLoopTheViewDoesNotAttach) {
    RunLoopFrame bare{false};
    HostWindow window(kHostX, kHostY, 253, 400, "host");
    ASSERT_EQ(view->setFrame(&bare), kResultOk);
    EXPECT_NE(view->attached(reinterpret_cast<void*>(window.id()), "X11EmbedWindowID"), kResultOk);
    XSync(window.display(), False);
    EXPECT_EQ(window.childCount(), 0);
    EXPECT_NE(view->removed(), kResultOk);
}

// A host may destroy its window before it tells the view; and may release
// the view without removed().
TEST_F(Vst3GuiTest, TheHostsWindowGoingFirstLeavesAViewThatStillGoesCleanly) {
    for (bool callRemoved : {true, false}) {
        HostWindow window(kHostX, kHostY, 253, 400, "host");
        IPlugView* v = controller()->createView("editor");
        ASSERT_NE(v, nullptr);
        v->setFrame(&frame);
        ASSERT_EQ(v->attached(reinterpret_cast<void*>(window.id()), "X11EmbedWindowID"), kResultOk);
        idleFor(60);
        window.destroy();
        idleFor(60);
        if (callRemoved) {
            EXPECT_EQ(v->removed(), kResultOk);
        }
        v->setFrame(nullptr);
        v->release();
        EXPECT_TRUE(frame.timers.empty() || !callRemoved);
        frame.timers.clear();
    }
}

}  // namespace
