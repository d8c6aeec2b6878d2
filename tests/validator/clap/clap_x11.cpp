// The checks that need an X server: each starts its own Xvfb and runs its
// half in a child process of the validator (--x11-child MODE) with DISPLAY
// naming that server, so that the plug-in's connection is opened for that
// server alone and ends with it. The child plays a host with its own
// connection and window, a timer and a watch on the plug-in's descriptor.
//
//   gui-x11  open/pump/close cycles into a host window (no growth, no
//            leaks), floating cycles, the instance destroyed with its GUI
//            open, the host's window destroyed first, a window id that
//            names nothing
//   threads  the GUI open and pumped on the main thread, with the main
//            thread's requests (values, texts, state, presets) going on,
//            while the audio thread processes blocks full of events
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "tests/validator/audio.h"
#include "tests/validator/clap/clap_check.h"
#include "tests/validator/memory.h"
#include "tests/validator/pointer_drag.h"
#include "tests/validator/sanitizer_probe.h"
#include "tests/validator/x11_checks.h"
#include "tests/x11/ChildCount.h"


namespace validator::clap {

using claptest::EventList;
using claptest::Instance;
using claptest::OutputEvents;
using claptest::TestHost;

namespace {

// ------------------------------------------------------------ child side

int failures = 0;

// Called only from the main thread, so the counter is a plain int; the audio thread records its
// faults elsewhere until it is joined. Flushing each line keeps the report even if the plug-in
// crashes the child right after.
void fail(const std::string& why) {
    ++failures;
    std::printf("fail: %s\n", why.c_str());
    std::fflush(stdout);
}

::Window makeParent(Display* display) {
    ::Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 253, 400, 0, 0, 0);
    XMapWindow(display, w);
    // The plug-in names this window from its own connection, and the server does not order
    // requests across connections. Waiting here makes sure the window exists before its id is
    // handed over.
    XSync(display, False);
    return w;
}

// Holds references only, so the instance and the host must outlive it. It keeps no record of being
// open: the caller pairs open with close.
struct Gui {
    Instance& instance;
    TestHost& host;
    const clap_plugin_gui_t* gui;

    // Stops at the first call the plug-in refuses and undoes nothing, so a GUI that was created
    // but not attached still needs close.
    bool open(::Window parent) {
        clap_window_t window{CLAP_WINDOW_API_X11, {}};
        window.x11 = parent;
        return gui->create(instance.plugin(), "x11", false) && gui->set_parent(instance.plugin(), &window) &&
               gui->show(instance.plugin());
    }
    // Stands in for the host's event loop: the plug-in's timers and descriptors run only when this
    // is called. The sync then waits until the server has handled the host's own requests.
    void pump(Display* display, int times) {
        for (int i = 0; i < times; ++i) {
            host.runTimersAndDescriptors(instance.plugin());
            XSync(display, False);
        }
    }
    void close() { gui->destroy(instance.plugin()); }
};

// Runs its stages on one host and one parent window. Most failures are only counted, so later
// stages still run and the figures are still printed; the result is 1 if anything was counted.
int guiChild(claptest::ClapModule& module, Display* display) {
    const int cycles = 300;
    // Declared outside the instance's scope so that its timer and descriptor lists can still be
    // checked once the instance is gone.
    TestHost host;
    ::Window parent = makeParent(display);
    int64_t growth = 0;
    unsigned left = 0;
    {
        auto instance = Instance::create(module, host);
        if (!instance) {
            fail("no instance");
            return 1;
        }
        Gui gui{*instance, host, instance->gui()};
        if (!gui.open(parent)) fail("the GUI does not open into a host window");
        gui.pump(display, 3);
        if (childCount(display, parent) != 1) fail("the GUI put no window into the host's");
        gui.close();
        // Warm-up: whatever the first openings allocate for good is in place before the baseline
        // is read, and so does not count as growth.
        for (int n = 0; n < 30; ++n) {
            gui.open(parent);
            gui.pump(display, 2);
            gui.close();
        }
        trimHeap();
        int64_t before = residentBytes();
        EventList change;
        for (int n = 0; n < cycles; ++n) {
            if (!gui.open(parent)) {
                fail("open " + std::to_string(n) + " refused");
                break;
            }
            change.clear();
            // Moves a different knob each cycle, through values from 0 to 0.99: cycle 250 sends
            // 0.01 * 50 = 0.5. The GUI is open at that moment, so the pump that follows runs with
            // a changed value.
            change.paramValue(0, uint32_t(n % kKnobs), 0.01 * (n % 100));
            instance->params()->flush(instance->plugin(), change.list(), nullptr);
            gui.pump(display, 2);
            gui.close();
            // Checked in every cycle, since a leftover registration would have the host call into
            // a GUI that no longer exists.
            if (!host.timers.empty() || !host.descriptors.empty()) {
                fail("a closed GUI left a timer or a descriptor registered with the host");
                break;
            }
        }
        trimHeap();
        growth = residentBytes() - before;
        // Under AddressSanitizer the leak search decides and resident growth is not judged.
        // Elsewhere the limit is 2 MiB, about 7 KB for each of the 300 cycles.
        if (activeSanitizer() == Sanitizer::address) {
            if (leaksFoundNow()) fail("LeakSanitizer found leaks after the GUI cycles");
        } else if (residentMemoryMeaningful() && growth > (2 << 20)) {
            fail("resident memory grew by " + std::to_string(growth) + " bytes over " + std::to_string(cycles) +
                 " GUI cycles");
        }
        left = childCount(display, parent);
        if (left) fail(std::to_string(left) + " windows left in the host's after the cycles");

        // Floating, shown and hidden and shown again.
        for (int n = 0; n < 20; ++n) {
            if (!instance->gui()->create(instance->plugin(), "x11", true)) {
                fail("a floating GUI refused");
                break;
            }
            instance->gui()->show(instance->plugin());
            gui.pump(display, 2);
            instance->gui()->hide(instance->plugin());
            instance->gui()->show(instance->plugin());
            gui.pump(display, 1);
            instance->gui()->destroy(instance->plugin());
        }

        // A window id that names nothing: refused, and the X error is ours.
        if (instance->gui()->create(instance->plugin(), "x11", false)) {
            clap_window_t nothing{CLAP_WINDOW_API_X11, {}};
            nothing.x11 = 0x3ffffe;
            if (instance->gui()->set_parent(instance->plugin(), &nothing))
                fail("set_parent took a window id that names no window");
            // The GUI was created even though its parent was refused, so it still has to get
            // through its timers and a normal destroy.
            gui.pump(display, 2);
            instance->gui()->destroy(instance->plugin());
        }

        // Destroyed with its GUI open: nothing may stay in the host's window.
        gui.open(parent);
        gui.pump(display, 2);
    }
    // The instance ended with the scope above, its GUI never closed by the host.
    XSync(display, False);
    if (unsigned n = childCount(display, parent)) fail(std::to_string(n) + " windows stay after the instance went");
    if (!host.timers.empty() || !host.descriptors.empty()) fail("the instance went with a timer or descriptor registered");
    {
        // The host's window destroyed before the GUI.
        auto instance = Instance::create(module, host);
        Gui gui{*instance, host, instance->gui()};
        ::Window doomed = makeParent(display);
        gui.open(doomed);
        gui.pump(display, 2);
        // X destroys a window's children with it, so the embedded window vanishes under the
        // plug-in. The pumps and the close after it must cope with a window that is already gone.
        XDestroyWindow(display, doomed);
        XSync(display, False);
        gui.pump(display, 3);
        gui.close();
    }
    XDestroyWindow(display, parent);
    std::string memory = activeSanitizer() == Sanitizer::address
                             ? std::string("LeakSanitizer clean")
                             : "resident growth " + std::to_string(growth / 1024) + " KiB" +
                                   (residentMemoryMeaningful() ? "" : " (not judged under ThreadSanitizer)");
    std::printf("figures: %d embedded GUI cycles (%s), 20 floating, destroyed while open, parent gone first, "
                "a window id naming nothing\n",
                cycles, memory.c_str());
    return failures ? 1 : 0;
}

// The main thread drives the GUI and the host calls while a second thread processes blocks. The
// loop ends only when the drag has finished and enough blocks are done; the audio thread is then
// joined before the GUI and the instance are torn down.
int threadsChild(claptest::ClapModule& module, Display* display) {
    // At 32 frames a block this is 6,400,000 frames, about 133 seconds of sound at 48 kHz,
    // processed without pacing.
    const int64_t leastBlocks = 200000;
    TestHost host;
    ::Window parent = makeParent(display);
    auto instance = Instance::create(module, host);
    if (!instance || !instance->activate(48000.0, 1, 32) || !instance->startProcessing()) {
        fail("no active instance");
        return 1;
    }
    Gui gui{*instance, host, instance->gui()};
    if (!gui.open(parent)) fail("the GUI does not open");
    gui.pump(display, 3);
    std::atomic<bool> stop{false};
    std::atomic<int64_t> badBlocks{0}, blocks{0};
    // Plain objects, written by the audio thread alone and read here only after the join.
    std::string firstFault;
    OutputEvents sent;
    std::thread audio([&] {
        StereoBuffer io(32), copy(32);
        // The fixed seed gives the same sequence of events and noise in each run.
        std::mt19937 rng(4);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        EventList events;
        // Both conditions must be met to leave: a stop request before the least number of blocks
        // does not end the loop.
        for (int64_t n = 0; !stop.load() || n < leastBlocks; ++n) {
            events.clear();
            // Block n carries n % 4 events, so block 7 has three and block 8 none; offsets stay
            // within 0 to 31.
            for (int k = int(n % 4); k > 0; --k) events.paramValue(uint32_t(rng() % 32), clap_id(rng() % kKnobs), unit(rng));
            if (n % 64 == 0) copy.noise(rng, 32);
            // Processing is in place and overwrites its input, so each block starts from the kept
            // copy, which also serves as the reference for the fault check.
            io.copyFrom(copy, 32);
            instance->process(io.channels(), io.channels(), 32, events.list(), sent.list());
            std::string fault = outputFault(copy, io, 32, true);
            // fetch_add returns the count before this block, so only the first faulty block leaves
            // its description.
            if (!fault.empty() && badBlocks.fetch_add(1) == 0) firstFault = fault;
            blocks.store(n + 1);
        }
    });
    pid_t dragging = startDragging(parent);
    if (dragging < 0) fail("cannot run xdotool (Debian package xdotool)");
    int64_t turns = 0;
    auto* presets = instance->extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
    // With no drag started there is no child to wait for, so it counts as finished from the
    // outset.
    for (bool dragged = dragging < 0;; ++turns) {
        gui.pump(display, 1);
        double v = 0;
        char text[64];
        for (clap_id id = 0; id < kKnobs; ++id) {
            instance->params()->get_value(instance->plugin(), id, &v);
            instance->params()->value_to_text(instance->plugin(), id, v, text, sizeof text);
        }
        if (turns % 5 == 0) {
            // Goes through the keys 0 to 9 and starts over: turn 35 loads "7", turn 50 loads "0".
            std::string key = std::to_string(turns / 5 % 10);
            presets->from_location(instance->plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, key.c_str());
            std::vector<uint8_t> state = claptest::savedState(*instance);
            claptest::MemoryIStream in(state, 5);
            if (!instance->state()->load(instance->plugin(), in.stream())) fail("a saved state did not load back");
        }
        if (!dragged) {
            int status = 0;
            // Does not block, because the drag has an effect only while this loop keeps pumping
            // the GUI.
            if (waitpid(dragging, &status, WNOHANG) == dragging) {
                dragged = true;
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("xdotool failed");
            }
        }
        if (dragged && blocks.load() >= leastBlocks) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The release the pointer sent last is still to be read and carried over.
    for (int n = 0; n < 50; ++n) {
        gui.pump(display, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stop.store(true);
    audio.join();
    gui.pump(display, 2);
    gui.close();
    instance.reset();
    XDestroyWindow(display, parent);
    int begins = 0, ends = 0, values = 0;
    for (const std::string& e : sent.describe()) {
        // rfind from position 0 tests for a prefix.
        begins += e.rfind("begin", 0) == 0;
        ends += e.rfind("end", 0) == 0;
        values += e.rfind("value", 0) == 0;
    }
    // Each gesture begun must also be ended, and at least one value must have come through.
    if (begins < 1 || begins != ends || values < 1)
        fail("the drags reached the audio thread as " + std::to_string(begins) + " gesture beginnings, " +
             std::to_string(ends) + " ends and " + std::to_string(values) + " values");
    if (badBlocks.load()) fail(std::to_string(badBlocks.load()) + " blocks with faulty output; first: " + firstFault);
    if (int64_t races = threadSanitizerReports())
        fail("ThreadSanitizer reported " + std::to_string(races) + " data races (see the log above)");
    std::printf("figures: %lld blocks with events on the audio thread, %lld main-thread turns (GUI pumps, "
                "values, texts, %lld preset and state loads) with the GUI open and dragged (%d gestures, "
                "%d values to the host)\n",
                static_cast<long long>(blocks.load()), static_cast<long long>(turns),
                static_cast<long long>(turns / 5 + 1), begins, values);
    return failures ? 1 : 0;
}

}  // namespace

void checkClapGui(ClapContext& context, Result& result) {
    runInX11Child(context, result, "pulsewane-clap-validator", "gui-x11");
}

void checkClapThreads(ClapContext& context, Result& result) {
    runInX11Child(context, result, "pulsewane-clap-validator", "threads");
}

// Any mode other than "threads" runs the GUI cycles. The module is unloaded before the host's
// connection closes.
int runClapX11Child(const std::string& modulePath, const std::string& mode) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        fail("cannot connect to the X server");
        return 1;
    }
    std::string error;
    auto module = claptest::ClapModule::load(modulePath, error);
    if (!module) {
        fail(error);
        return 1;
    }
    int status = mode == "threads" ? threadsChild(*module, display) : guiChild(*module, display);
    module.reset();
    XCloseDisplay(display);
    // The figures line is printed without a flush of its own.
    std::fflush(stdout);
    return status;
}

}  // namespace validator::clap
