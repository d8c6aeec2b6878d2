// The editor inside a real X11 host window (a private Xvfb): 300 views
// created, attached, pumped by the frame's run loop and taken down, a third
// of them after the host destroyed its window, a fifth released without
// removed(); a view whose window id names nothing; a frame that lends no
// run loop. Nothing may stay in the host's window or registered with its
// run loop, and (in the ASan build) nothing may leak.
#include <X11/Xlib.h>

#include <cstdio>
#include <memory>

#include "tests/validator/vst3/vst3_check.h"
#include "tests/validator/x11_checks.h"
#include "tests/x11/ChildCount.h"

namespace validator::vst3check {

using namespace ::vst3;
using vst3test::RunLoopFrame;

void checkVst3Gui(Vst3Context& context, Result& result) {
    std::unique_ptr<XServer> server = ownXServer(result);
    if (!server) return;
    Display* display = XOpenDisplay(nullptr);
    if (!result.expect(display != nullptr, "cannot reach the X server " + server->display())) return;
    auto in = makeInstance(context, result);
    if (!in) return;
    const int cycles = int(300 / context.slowdown);
    int attachedCount = 0;
    for (int n = 0; n < cycles && result.failureTotal() < 10; ++n) {
        ::Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 253, 400, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
        RunLoopFrame frame;
        IPlugView* view = in->controller->createView("editor");
        if (!result.expect(view != nullptr, "no view")) break;
        view->setFrame(&frame);
        if (view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID) == kResultOk) {
            ++attachedCount;
            for (int t = 0; t < 3; ++t) frame.runTimers();
        } else {
            result.fail("a view did not attach, cycle " + std::to_string(n));
        }
        const bool parentFirst = n % 3 == 0;
        if (parentFirst) {
            XDestroyWindow(display, parent);
            XSync(display, False);
            frame.runTimers();
        }
        const bool releaseOnly = n % 5 == 0;
        if (!releaseOnly) view->removed();
        view->setFrame(nullptr);
        view->release();
        if (!parentFirst) {
            XSync(display, False);
            result.expect(childCount(display, parent) == 0,
                          std::string("the face stayed in the host's window after ") +
                              (releaseOnly ? "the view's release" : "removed()") + ", cycle " + std::to_string(n));
        }
        result.expect(frame.timers.empty(), "a timer stayed registered with the run loop, cycle " + std::to_string(n));
        if (!parentFirst) XDestroyWindow(display, parent);
    }
    // A window id that names nothing, and a frame without a run loop.
    {
        RunLoopFrame frame;
        IPlugView* view = in->controller->createView("editor");
        view->setFrame(&frame);
        view->attached(reinterpret_cast<void*>(uintptr_t{0x3fffffe}), kPlatformTypeX11EmbedWindowID);
        frame.runTimers();
        view->removed();
        view->setFrame(nullptr);
        view->release();
        result.expect(frame.timers.empty(), "a timer stayed registered after a window id naming nothing");
        RunLoopFrame bare(false);
        ::Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 253, 400, 0, 0, 0);
        view = in->controller->createView("editor");
        view->setFrame(&bare);
        result.expect(view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID) != kResultOk,
                      "attached without a run loop to pump it");
        view->setFrame(nullptr);
        view->release();
        XDestroyWindow(display, parent);
    }
    XCloseDisplay(display);
    in.reset();
    unsetenv("DISPLAY");
    char figures[120];
    std::snprintf(figures, sizeof figures, "%d of %d views attached and taken down, %d after their window went",
                  attachedCount, cycles, (cycles + 2) / 3);
    result.figures(figures);
}

}  // namespace validator::vst3check
