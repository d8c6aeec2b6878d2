// The editor in a real X server: the check starts its own Xvfb and runs the
// X11 half in a child process (x11_checks.h), so that the plug-in's X
// connection is opened for that server alone and ends with it. The child
// plays a host with its own X connection and parent window. Skipped for an
// effect without an editor.
#include <X11/Xlib.h>
#include <stdlib.h>

#include <cstdio>

#include "tests/validator/memory.h"
#include "tests/validator/sanitizer_probe.h"
#include "tests/validator/vst2/vst2_check.h"
#include "tests/validator/x11_checks.h"
#include "tests/x11/ChildCount.h"

namespace validator {

namespace {

int failures = 0;

void fail(const std::string& why) {
    ++failures;
    std::printf("fail: %s\n", why.c_str());
}

Window makeParent(Display* display) {
    Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 400, 300, 0, 0, 0);
    XMapWindow(display, w);
    XSync(display, False);
    return w;
}

void pump(Display* display, Instance& instance, int times) {
    for (int i = 0; i < times; ++i) {
        instance.dispatch(effEditIdle);
        XSync(display, False);
    }
}

}  // namespace

int runX11Child(const std::string& modulePath) {
    const char* displayName = getenv("DISPLAY");
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        fail(std::string("cannot connect to ") + (displayName ? displayName : "no display"));
        return 1;
    }
    // Xlib's default error handler stays in place, as in a host that sets
    // none: an X error the plug-in leaves unhandled ends this process.
    std::string error;
    auto module = PluginModule::load(modulePath, error);
    if (!module) {
        fail(error);
        return 1;
    }
    const int cycles = 1000;
    std::string figures;
    {
        Window parent = makeParent(display);
        auto instance = Instance::create(module->entry());
        if (!instance) {
            fail("the entry answered null");
            return 1;
        }
        ERect* early = nullptr;
        instance->dispatch(effEditGetRect, 0, 0, &early);
        if (!early || early->bottom - early->top <= 0 || early->right - early->left <= 0)
            fail("effEditGetRect before open gives no size to make the host's window from");
        const intptr_t displayValue = reinterpret_cast<intptr_t>(display);
        void* handle = reinterpret_cast<void*>(static_cast<uintptr_t>(parent));
        instance->dispatch(effEditOpen, 0, displayValue, handle);
        pump(display, *instance, 5);
        if (childCount(display, parent) == 0) {
            instance->dispatch(effEditClose);
            std::printf("skip: the editor put no window into the host's parent (no X11 backend yet)\n");
            return 0;
        }
        ERect* rect = nullptr;
        instance->dispatch(effEditGetRect, 0, 0, &rect);
        if (!rect || rect->bottom - rect->top <= 0 || rect->right - rect->left <= 0)
            fail("effEditGetRect after an X11 open gives no size");
        instance->dispatch(effEditClose);

        for (int n = 0; n < 50; ++n) {
            instance->dispatch(effEditOpen, 0, displayValue, handle);
            pump(display, *instance, 2);
            instance->dispatch(effEditClose);
        }
        trimHeap();
        int64_t before = residentBytes();
        for (int n = 0; n < cycles; ++n) {
            instance->dispatch(effEditOpen, 0, displayValue, handle);
            instance->setParameter(n % 5, 0.01f * (n % 100));
            pump(display, *instance, 2);
            instance->dispatch(effEditClose);
        }
        pump(display, *instance, 1);
        trimHeap();
        int64_t growth = residentBytes() - before;
        if (activeSanitizer() == Sanitizer::address) {
            if (leaksFoundNow()) fail("LeakSanitizer found leaks after the X11 cycles");
        } else if (residentMemoryMeaningful() && growth > (2 << 20)) {
            fail("resident memory grew by " + std::to_string(growth) + " bytes over " +
                 std::to_string(cycles) + " X11 open/idle/close cycles");
        }
        unsigned left = childCount(display, parent);
        // Two opens without a close, then one close, then a close too many.
        instance->dispatch(effEditOpen, 0, displayValue, handle);
        pump(display, *instance, 1);
        instance->dispatch(effEditOpen, 0, displayValue, handle);
        pump(display, *instance, 2);
        instance->dispatch(effEditClose);
        instance->dispatch(effEditClose);
        pump(display, *instance, 1);
        // The effect destroyed with its editor open: nothing of it may stay
        // in the host's window.
        instance->dispatch(effEditOpen, 0, displayValue, handle);
        pump(display, *instance, 2);
        instance.reset();
        XSync(display, False);
        unsigned afterDestroy = childCount(display, parent);
        if (afterDestroy != 0)
            fail(std::to_string(afterDestroy) + " windows of the plug-in stay in the host's parent "
                 "after the effect was destroyed");
        XDestroyWindow(display, parent);
        std::string memory = activeSanitizer() == Sanitizer::address
                                 ? std::string("LeakSanitizer clean")
                                 : "resident growth " + std::to_string(growth / 1024) + " KiB" +
                                       (residentMemoryMeaningful() ? "" : " (not judged under ThreadSanitizer)");
        char text[240];
        std::snprintf(text, sizeof text,
                      "%d X11 open/idle/close cycles into a host parent, %s, %u child windows left "
                      "after the cycles; destroyed while open, parent gone before close, a handle "
                      "naming no window",
                      cycles, memory.c_str(), left);
        figures = text;
    }
    {
        // Carla's order: the display's scale (effVendorSpecific 'PreS'
        // 'AeCs', factor 2 in opt) before the open, the rectangle right
        // after it. The host sizes its window by that rectangle, so the
        // window the editor enlarged must have just that size.
        Window parent = makeParent(display);
        auto instance = Instance::create(module->entry());
        instance->dispatch(effVendorSpecific, fourCharCode('P', 'r', 'e', 'S'),
                           fourCharCode('A', 'e', 'C', 's'), nullptr, 2.0f);
        instance->dispatch(effEditOpen, 0, reinterpret_cast<intptr_t>(display),
                           reinterpret_cast<void*>(static_cast<uintptr_t>(parent)));
        pump(display, *instance, 2);
        ERect* rect = nullptr;
        instance->dispatch(effEditGetRect, 0, 0, &rect);
        XWindowAttributes a;
        XGetWindowAttributes(display, parent, &a);
        if (!rect || rect->right - rect->left != a.width || rect->bottom - rect->top != a.height)
            fail("after the scale message and the open, effEditGetRect and the host's window "
                 "differ in size");
        else
            figures += ", " + std::to_string(a.width) + " x " + std::to_string(a.height) +
                       " after the scale message 2";
        instance->dispatch(effEditClose);
        XDestroyWindow(display, parent);
    }
    {
        // The host's parent destroyed before the editor is closed.
        Window parent = makeParent(display);
        auto instance = Instance::create(module->entry());
        instance->dispatch(effEditOpen, 0, reinterpret_cast<intptr_t>(display),
                           reinterpret_cast<void*>(static_cast<uintptr_t>(parent)));
        pump(display, *instance, 2);
        XDestroyWindow(display, parent);
        XSync(display, False);
        pump(display, *instance, 2);
        instance->dispatch(effEditClose);
        pump(display, *instance, 1);
    }
    {
        // A handle that names no window at all: the plug-in meets the X
        // error, not the host.
        auto instance = Instance::create(module->entry());
        instance->dispatch(effEditOpen, 0, reinterpret_cast<intptr_t>(display),
                           reinterpret_cast<void*>(static_cast<uintptr_t>(0x3ffffe)));
        pump(display, *instance, 2);
        instance->dispatch(effEditClose);
    }
    module.reset();
    XCloseDisplay(display);
    std::printf("figures: %s\n", figures.c_str());
    std::fflush(stdout);
    return failures ? 1 : 0;
}

void checkEditorX11(Vst2Context& context, Result& result) {
    {
        auto instance = Instance::create(context.module->entry());
        if (!result.expect(instance != nullptr, "the entry answered null")) return;
        if (!(instance->effect()->flags & effFlagsHasEditor)) {
            result.skip("the descriptor has no effFlagsHasEditor");
            return;
        }
    }
    runInX11Child(context, result, "pulsewane-validator", "editor");
}

}  // namespace validator
