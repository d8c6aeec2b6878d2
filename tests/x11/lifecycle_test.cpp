// Open, idle and close, fifty times, as hosts do it and as they get it
// wrong: half of the time the host destroys its window before it closes the
// editor. Nothing of ours may stay on the server or in the process (our
// connection is closed again after each close), the host's own error handler
// never hears of our BadWindow errors and is still the one installed, and the
// effect keeps processing throughout. The sanitizer builds run it too.
#include <gtest/gtest.h>

#include "tests/x11/SharedXServer.h"
#include "tools/preview/EditorHost.h"
#include "tools/preview/HostWindow.h"

#include <X11/Xlib.h>

#include <filesystem>
#include <memory>

namespace {

int gHostErrors = 0;
int countHostError(Display*, XErrorEvent*) {
    ++gHostErrors;
    return 0;
}

// File descriptors of this process: our X connection is one while it is open.
int openDescriptors() {
    int n = 0;
    for (auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++n;
    }
    return n;
}

class LifecycleTest : public SharedXServer<> {
protected:
};

TEST_F(LifecycleTest, FiftyOpensAndClosesLeaveNothingBehindEvenWhenTheParentWentFirst) {
    XSetErrorHandler(countHostError);
    auto host = EditorHost::load(PULSEWANE_PLUGIN_PATH);
    constexpr int kCycles = 50;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        HostWindow window(20, 20, 200, 200, "host");
        const int descriptorsBefore = openDescriptors();
        ASSERT_TRUE(host->openEditor(window.handle(), window.display()));
        for (int i = 0; i < 3; ++i) {
            host->idleEditor();
            host->processSilence(64);
        }
        EXPECT_EQ(window.childCount(), 1);

        const bool parentGoesFirst = cycle % 2 == 1;
        if (parentGoesFirst) {
            window.destroy();
            // Sometimes the editor idles once more before the host closes it,
            // and so hears of the destruction; sometimes it does not.
            if (cycle % 4 == 1) host->idleEditor();
        }
        host->closeEditor();
        host->processSilence(64);
        // A host may idle once more after the close.
        host->idleEditor();

        if (!parentGoesFirst) {
            EXPECT_EQ(window.childCount(), 0);
        }
        EXPECT_EQ(openDescriptors(), descriptorsBefore) << "our X connection is still open";
    }
    EXPECT_EQ(gHostErrors, 0);
    // Nobody replaced the host's handler.
    EXPECT_EQ(XSetErrorHandler(nullptr), &countHostError);
}

TEST_F(LifecycleTest, DestroyingTheEffectWhileItsEditorShowsLeavesNothingBehind) {
    XSetErrorHandler(countHostError);
    for (bool parentGoesFirst : {false, true}) {
        SCOPED_TRACE(parentGoesFirst ? "parent destroyed first" : "parent still there");
        HostWindow window(20, 20, 200, 200, "host");
        const int descriptorsBefore = openDescriptors();
        {
            auto host = EditorHost::load(PULSEWANE_PLUGIN_PATH);
            ASSERT_TRUE(host->openEditor(window.handle(), window.display()));
            for (int i = 0; i < 3; ++i) host->idleEditor();
            if (parentGoesFirst) window.destroy();
            // effClose without effEditClose, and the module unloaded.
        }
        if (!parentGoesFirst) {
            EXPECT_EQ(window.childCount(), 0);
        }
        EXPECT_EQ(openDescriptors(), descriptorsBefore) << "our X connection is still open";
    }
    EXPECT_EQ(gHostErrors, 0);
}

}  // namespace
