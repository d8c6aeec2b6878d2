// Host changes from a thread other than the one that opened the editor are
// carried over to the user-interface thread: parked, then applied at the
// next idle. Changes on the user-interface thread apply at once.
#include "EditorFixture.h"

#include <atomic>
#include <thread>
#include <utility>

using namespace editortest;

namespace {

using ThreadsTest = EditorFixture;

TEST_F(ThreadsTest, OtherThreadsChangesWaitForTheNextIdle) {
    editor().open(nullptr);
    std::thread audio([&] {
        synth->setParameter(1, 0.25f);
        synth->setParameter(5, 9.0f);
        synth->setParameter(1, 0.5f);  // the later one wins
        synth->setParameter(7, 0.3f);
    });
    audio.join();
    EXPECT_EQ(knobValue(1), 17);
    EXPECT_EQ(selectedCodes(), std::vector<int32_t>{7});

    editor().idle();
    EXPECT_EQ(knobValue(1), 50);
    EXPECT_EQ(selectedCodes(), std::vector<int32_t>{9});
}

TEST_F(ThreadsTest, AChangeOnTheInterfaceThreadSupersedesAParkedOne) {
    editor().open(nullptr);
    std::thread([&] { synth->setParameter(1, 0.25f); }).join();
    synth->setParameter(1, 0.75f);
    EXPECT_EQ(knobValue(1), 75);
    editor().idle();
    EXPECT_EQ(knobValue(1), 75);
}

TEST_F(ThreadsTest, ParkedChangesDoNotOutliveTheFaceTheyWereFor) {
    editor().open(nullptr);
    std::thread([&] { editor().setParameter(1, 0.25f); }).join();  // the effect holds 0.174999
    editor().close();
    editor().open(nullptr);
    editor().idle();
    EXPECT_EQ(knobValue(1), 17);
}

// Automation on one thread while the user-interface thread pumps and drags:
// the sanitizer builds check that nothing is shared unsafely.
TEST_F(ThreadsTest, AutomationDuringDragsAndPumps) {
    auto host = tk::Window::create({0, 0, 300, 300}, tk::WindowStyleTitled,
                                   tk::BackingStoreBuffered, true, nullptr);
    editor().open(host->windowRef());
    tk::Window& face = *editor().getFloatingWindow();

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        for (int i = 0; !stop.load(); ++i) {
            synth->setParameter(i % 6, i % 6 == 5 ? float(7 + i % 4) : float(i % 100) / 100.0f);
            if (i % 64 == 0) std::this_thread::yield();
        }
    });
    for (int round = 0; round < 200; ++round) {
        face.sendMouseEvent(tk::EventType::MouseDown, {72, 226});
        face.sendMouseEvent(tk::EventType::MouseDragged, {72, 226 + float(round % 40)});
        face.sendMouseEvent(tk::EventType::MouseUp, {72, 226 + float(round % 40)});
        face.sendMouseEvent(tk::EventType::MouseDown, {166, 52});
        editor().idle();
    }
    stop = true;
    audio.join();
    editor().idle();
    // The carrying over still works after the storm.
    std::thread([&] { synth->setParameter(0, 0.33f); }).join();
    editor().idle();
    EXPECT_EQ(knobValue(0), 33);
    editor().close();
}

// Host automation that arrives on the audio thread while the editor writes
// its own change still reaches the face. The effect lets the host's call in
// at the worst moment, deterministically: inside the editor's write, on
// another thread, and waits for it to end before the write goes on.
class InterleavingSynth : public VstXSynth {
public:
    InterleavingSynth() : VstXSynth(recordingHost) {}
    void setParameter(int32_t index, float value) override {
        if (std::this_thread::get_id() == owner && hostIndex >= 0) {
            int32_t hostChange = std::exchange(hostIndex, -1);
            std::thread([&] { VstXSynth::setParameter(hostChange, hostValue); }).join();
        }
        VstXSynth::setParameter(index, value);
    }
    int32_t hostIndex = -1;
    float hostValue = 0.0f;
    const std::thread::id owner = std::this_thread::get_id();
};

TEST_F(ThreadsTest, AutomationDuringAnEditorWriteStillReachesTheFace) {
    struct Case {
        int32_t edited;   // the knob the user moves
        int32_t automated;  // the parameter the host moves meanwhile
        float value;
        int32_t knob;     // what the automated knob shows, or the code lit
    };
    for (Case c : {Case{0, 2, 0.8f, 80}, Case{1, 0, 0.42f, 42}, Case{4, 5, 10.0f, 10}}) {
        SCOPED_TRACE(testing::Message() << "edited " << c.edited << ", automated " << c.automated);
        InterleavingSynth racing;
        auto& gui = *static_cast<vseditor10*>(racing.getEditor());
        gui.open(nullptr);
        racing.hostIndex = c.automated;
        racing.hostValue = c.value;
        gui.getMainView()->updateParameters(c.edited, 0.3f);
        ASSERT_EQ(racing.hostIndex, -1) << "the host's change never came in";
        gui.idle();
        KnobDelegate10& knobs = *gui.getMainView()->knobView();
        if (c.automated == kSampleRate) {
            EXPECT_EQ(knobs.buttonForCode(c.knob)->imageState(), 1);
        } else {
            EXPECT_EQ(knobs.knobForParameter(c.automated)->controlPoint()->ReturnValue(), c.knob);
            EXPECT_EQ(racing.getParameter(c.automated), c.value);
        }
        gui.close();
    }
}

}  // namespace
