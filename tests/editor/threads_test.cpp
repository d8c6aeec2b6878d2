// Host changes from a thread other than the one that opened the editor are
// carried over to the user-interface thread: parked, then applied at the
// next idle. Changes on the user-interface thread apply at once.
#include "EditorFixture.h"

#include <atomic>
#include <thread>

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

}  // namespace
