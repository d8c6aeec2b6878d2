#include "face/toolkit/x11/X11Backend.h"

#include "face/toolkit/x11/Connection.h"
#include "face/toolkit/x11/ForeignParent.h"
#include "face/toolkit/x11/Resources.h"
#include "face/toolkit/x11/TopLevel.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tk {

std::unique_ptr<Backend> makeX11Backend() {
    // Only to learn whether a server answers: the connection closes again
    // here and opens for real with the first window.
    if (!x11::Connection::shared()) return nullptr;
    return std::make_unique<x11::X11Backend>();
}

}  // namespace tk

namespace tk::x11 {

namespace {

// X resource ids use 29 bits; anything else is no window id.
constexpr uintptr_t kMaxXid = 0x1FFFFFFF;

// Enough for any burst of input between two idle calls; a flood that never
// ends still gives the host its thread back.
constexpr int kMaxEventsPerPump = 512;

// The X protocol's largest window side.
constexpr float kMaxWindowSide = 32767;

}  // namespace

std::vector<ScreenPtr> X11Backend::screens() {
    auto connection = Connection::shared();
    if (!connection) return {};
    Display* display = connection->display();
    std::vector<ScreenPtr> list;
    // The default screen first: it is the one our windows go to.
    for (int i = 0, n = ScreenCount(display); i < n; ++i) {
        int s = (connection->screen() + i) % n;
        list.push_back(std::make_shared<Screen>(Rect{0, 0,
                                                     static_cast<float>(DisplayWidth(display, s)),
                                                     static_cast<float>(DisplayHeight(display, s))}));
    }
    return list;
}

std::optional<double> X11Backend::resourceScaleFactor() {
    auto connection = Connection::shared();
    if (!connection) return std::nullopt;
    // Xft's own reference density: 96 dots per inch is one pixel per point.
    if (auto dpi = readXftDpi(*connection)) return *dpi / 96.0;
    return std::nullopt;
}

std::unique_ptr<NativeWindow> X11Backend::createNativeWindow(Window& window) {
    auto connection = Connection::shared();
    if (!connection) return nullptr;
    return TopLevel::create(std::move(connection), window);
}

ViewPtr X11Backend::adoptForeignParent(void* handle) { return adopt(handle, std::nullopt); }

ViewPtr X11Backend::adoptForeignParentWithSize(void* handle, Size size) {
    if (!(size.width >= 1 && size.height >= 1 && size.width <= kMaxWindowSide &&
          size.height <= kMaxWindowSide))
        return nullptr;
    return adopt(handle, size);
}

ViewPtr X11Backend::adopt(void* handle, std::optional<Size> fixedSize) {
    auto value = reinterpret_cast<uintptr_t>(handle);
    if (value == 0 || value > kMaxXid) return nullptr;
    auto connection = Connection::shared();
    if (!connection) return nullptr;
    Rect frame;
    auto parent = static_cast<::Window>(value);
    auto native = fixedSize ? ForeignParent::adoptWithFixedSize(
                                  std::move(connection), parent,
                                  static_cast<int>(fixedSize->width),
                                  static_cast<int>(fixedSize->height), &frame)
                            : ForeignParent::adopt(std::move(connection), parent, &frame);
    if (!native) return nullptr;
    ForeignParent* child = native.get();
    WindowPtr window = makeWindowWithNative(frame, 0, std::move(native));
    child->attach(window.get());
    // The host's window is on screen already: its content takes part in the
    // display passes from now on, and presses reach it like a key window's.
    window->makeKeyAndOrderFront(nullptr);
    // The caller's reference to the view owns the window behind it: when the
    // editor lets go of its parent view, our child window goes too.
    return ViewPtr(window, window->contentView());
}

void X11Backend::dispatchEvents() {
    // Held for the whole drain: a window that closes during it may have been
    // the connection's last user.
    auto connection = Connection::current();
    if (!connection) return;
    Display* display = connection->display();
    std::vector<::Window> touched;
    for (int n = 0; n < kMaxEventsPerPump && XPending(display) > 0; ++n) {
        XEvent event;
        XNextEvent(display, &event);
        ::Window id = event.xany.window;
        // Looked up for each event: the one before may have ended its target.
        if (auto* target = connection->target(id)) {
            touched.push_back(id);
            target->handleEvent(event);
        }
    }
    for (::Window id : touched) {
        if (auto* target = connection->target(id)) target->finishDrain();
    }
}

std::shared_ptr<void> X11Backend::holdEventSource(int* descriptor) {
    auto connection = Connection::shared();
    *descriptor = connection ? ConnectionNumber(connection->display()) : -1;
    return connection;
}

}  // namespace tk::x11
