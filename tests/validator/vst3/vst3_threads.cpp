// The audio thread and the controller's thread at once, as hosts run them:
// process with points on one thread while the other sets and reads
// parameters, picks programs, saves and restores the state, asks for texts
// and pumps the editor, open in a host window on a private Xvfb, through
// the frame's run loop, while a real pointer (xdotool) drags a knob on its
// face. A data race shows as a ThreadSanitizer report charged to this check
// (in the TSan build); in every build the sound must stay finite and the
// drags must reach the host as whole gestures.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>

#include "tests/validator/audio.h"
#include "tests/validator/pointer_drag.h"
#include "tests/validator/vst3/vst3_check.h"
#include "tests/validator/x11_checks.h"
#include "tests/x11/ChildCount.h"

namespace validator::vst3check {

using namespace ::vst3;
using vst3test::MemoryStream;
using vst3test::ParameterChanges;
using vst3test::RunLoopFrame;

namespace {

// Long enough for xdotool's 30 moves on an instrumented build on 2 loaded
// cores.
constexpr std::chrono::seconds kDragDeadline{120};

// The host's side of the editor's edits, told on the thread that pumps it.
class GestureCount final : public IComponentHandler {
public:
    tresult queryInterface(const TUID iid, void** obj) override {
        *obj = kIComponentHandlerIid.matches(iid) || kFUnknownIid.matches(iid) ? this : nullptr;
        return *obj ? kResultOk : kNoInterface;
    }
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    tresult beginEdit(ParamID) override { return ++begins, kResultOk; }
    tresult performEdit(ParamID, ParamValue) override { return ++values, kResultOk; }
    tresult endEdit(ParamID) override { return ++ends, kResultOk; }
    tresult restartComponent(int32_t) override { return kResultOk; }
    int begins = 0, values = 0, ends = 0;
};

}  // namespace

void checkVst3Threads(Vst3Context& context, Result& result) {
    std::unique_ptr<XServer> server = ownXServer(result);
    if (!server) return;
    Display* display = XOpenDisplay(nullptr);
    if (!result.expect(display != nullptr, "cannot reach the X server " + server->display())) return;
    auto in = startedInstance(context, result, 44100.0, 512);
    if (!in) {
        XCloseDisplay(display);
        return;
    }
    GestureCount handler;
    in->controller->setComponentHandler(&handler);
    ::Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 253, 400, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    RunLoopFrame frame;
    IPlugView* view = in->controller->createView("editor");
    if (view) {
        view->setFrame(&frame);
        result.expect(view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID) == kResultOk,
                      "the view did not attach");
        for (int t = 0; t < 3; ++t) frame.runTimers();
        XSync(display, False);
    }
    // A view with no face of its own (the validator's fixture) is pumped
    // but has nothing to drag.
    const bool face = view && childCount(display, parent) > 0;

    const int rounds = int(2000 / context.slowdown);
    std::atomic<bool> running{true};
    std::atomic<int64_t> blocks{0};
    std::atomic<bool> finite{true};
    std::thread audio([&] {
        StereoBuffer io(512);
        std::mt19937 rng(5);
        while (running.load()) {
            ParameterChanges changes;
            float values[kKnobs];
            randomKnobs(rng, values);
            addKnobPoints(changes, values, int32_t(rng() % 512));
            io.noise(rng, 512);
            in->process(io.channels(), io.channels(), 512, &changes);
            for (int i = 0; i < 512; ++i) finite = finite && std::isfinite(io.channel(0)[i]);
            ++blocks;
        }
    });
    pid_t dragging = face ? startDragging(parent) : -1;
    if (face && dragging < 0) result.fail("cannot run xdotool (Debian package xdotool)");
    const auto deadline = std::chrono::steady_clock::now() + kDragDeadline;
    std::mt19937 rng(6);
    String128 text;
    // Both sides at work for a while: the rounds, blocks enough beside, and
    // the pointer's whole drag.
    bool dragged = dragging < 0;
    for (int n = 0; n < rounds || (blocks.load() < 200 && n < 100 * rounds) || !dragged; ++n) {
        const ParamID id = ParamID(n % kKnobs);
        in->controller->setParamNormalized(id, std::uniform_real_distribution<double>(0, 1)(rng));
        in->controller->getParamNormalized(id);
        in->controller->getParamStringByValue(id, 0.5, text);
        in->controller->normalizedParamToPlain(id, 0.25);
        if (n % 10 == 0) {
            MemoryStream state;
            in->component->getState(&state);
            state.position = 0;
            in->component->setState(&state);
            state.position = 0;
            in->controller->setComponentState(&state);
        }
        if (n % 50 == 0) in->controller->setParamNormalized(10, (n / 50 % 10) / 9.0);
        frame.runTimers();
        if (!dragged) {
            int status = 0;
            if (waitpid(dragging, &status, WNOHANG) == dragging) {
                dragged = true;
                result.expect(WIFEXITED(status) && WEXITSTATUS(status) == 0, "xdotool failed");
            } else if (std::chrono::steady_clock::now() > deadline) {
                kill(dragging, SIGKILL);
                waitpid(dragging, &status, 0);
                dragged = true;
                result.fail("xdotool's drag did not end within " + std::to_string(kDragDeadline.count()) +
                            " s; killed");
            } else if (n >= rounds) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    // The release the pointer sent last is still to be read and told.
    for (int n = 0; face && n < 50; ++n) {
        frame.runTimers();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    running = false;
    audio.join();
    if (view) {
        view->removed();
        view->setFrame(nullptr);
        view->release();
    }
    in->controller->setComponentHandler(nullptr);
    in.reset();
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
    unsetenv("DISPLAY");
    result.expect(finite.load(), "the output was not finite while the controller's thread worked");
    if (face)
        result.expect(handler.begins >= 1 && handler.begins == handler.ends && handler.values >= 1,
                      "the drags reached the host as " + std::to_string(handler.begins) + " beginEdits, " +
                          std::to_string(handler.ends) + " endEdits and " + std::to_string(handler.values) +
                          " performEdits");
    char figures[200];
    std::snprintf(figures, sizeof figures,
                  "%d controller rounds beside %lld blocks, the editor %s (%d gestures, %d edits to the host)",
                  rounds, static_cast<long long>(blocks.load()),
                  face ? "open and dragged" : (view ? "open with no face to drag" : "absent"), handler.begins,
                  handler.values);
    result.figures(figures);
}

}  // namespace validator::vst3check
