// The X11 backend inside this test program (the toolkit linked in, no
// plug-in module): foreign handles, errors, pointer routing and the host's
// own resizing (which ours never follows), at 1x and 2x, each against a real Xvfb with the host's
// window on the host's own connection.
#include <gtest/gtest.h>

#include "tests/x11/SharedXServer.h"
#include "face/toolkit/backend.h"
#include "face/toolkit/toolkit.h"
#include "tools/preview/HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

int gHostErrors = 0;
int countHostError(Display*, XErrorEvent*) {
    ++gHostErrors;
    return 0;
}

struct Recorded {
    tk::EventType type;
    tk::Point where;  // in the view's own coordinates
};

class RecordingView : public tk::View {
public:
    using tk::View::View;
    void mouseDown(const tk::Event& e) override { record(tk::EventType::MouseDown, e); }
    void mouseDragged(const tk::Event& e) override { record(tk::EventType::MouseDragged, e); }
    void mouseUp(const tk::Event& e) override { record(tk::EventType::MouseUp, e); }
    bool acceptsFirstMouse(const tk::Event*) override { return true; }
    std::vector<Recorded> events;

private:
    void record(tk::EventType type, const tk::Event& e) {
        events.push_back({type, convertPointFromWindow(e.locationInWindow())});
    }
};

class X11BackendTest : public SharedXServer<> {
protected:
    static void SetUpTestSuite() {
        SharedXServer::SetUpTestSuite();
        auto backend = tk::makeX11Backend();
        ASSERT_TRUE(backend);
        tk::setBackend(std::move(backend));
    }
    void SetUp() override {
        gHostErrors = 0;
        previousHandler = XSetErrorHandler(countHostError);
    }
    void TearDown() override { XSetErrorHandler(previousHandler); }

    XErrorHandler previousHandler = nullptr;
    std::function<void()> pump = [] { tk::pumpEvents(); };
};

TEST_F(X11BackendTest, HandlesThatAreNoWindowOfTheDisplayAreRefusedQuietly) {
    const std::vector<std::pair<std::string, uintptr_t>> cases = {
        {"an id no window has", 0x1ffffff0},
        {"a number beyond X's 29 bits", 0x7fffdeadbeefULL},
        {"an address-like value", reinterpret_cast<uintptr_t>(&gHostErrors)},
    };
    for (const auto& [what, value] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(tk::viewForHandle(reinterpret_cast<void*>(value)), nullptr);
    }
    EXPECT_EQ(gHostErrors, 0);
}

TEST_F(X11BackendTest, OurErrorsNeverReachTheHostsHandlerButTheHostsStillDo) {
    HostWindow first(0, 0, 100, 100, "first");
    HostWindow second(200, 0, 100, 100, "second");
    tk::ViewPtr kept = tk::viewForHandle(second.handle());
    tk::ViewPtr doomed = tk::viewForHandle(first.handle());
    ASSERT_TRUE(kept && doomed);
    idleFor(80, pump);

    // The host destroys its window, then the editor lets go of it: what we
    // send about it now fails on the server, and the errors come back while
    // the connection (still used for the other window) is only polled.
    first.destroy();
    doomed.reset();
    idleFor(120, pump);
    EXPECT_EQ(gHostErrors, 0);

    // The host's own mistakes are still the host's to hear.
    XDestroyWindow(first.display(), 0x1ffffff0);
    XSync(first.display(), False);
    EXPECT_EQ(gHostErrors, 1);
    EXPECT_EQ(XSetErrorHandler(countHostError), &countHostError);
}

TEST_F(X11BackendTest, PointerReachesTheFrontmostViewWhichKeepsTheDragInItsOwnPoints) {
    HostWindow window(0, 0, 253, 400, "host");
    tk::ViewPtr parent = tk::viewForHandle(window.handle());
    ASSERT_TRUE(parent);
    auto back = std::make_shared<RecordingView>(tk::Rect{0, 0, 253, 400});
    auto front = std::make_shared<RecordingView>(tk::Rect{20, 300, 50, 50});
    parent->addSubview(back);
    parent->addSubview(front);
    idleFor(80, pump);

    const std::string id = std::to_string(window.id());
    // Press on the front view (X pixel 30, 60 is inside its square, which
    // spans x 20..70 and, from the top, y 50..100), drag far outside it,
    // release there; then a right click and a left click on the back view.
    ASSERT_EQ(runWhileIdling({"xdotool", "mousemove", "--window", id, "30", "60", "mousedown", "1",
                              "mousemove", "--window", id, "200", "300", "mouseup", "1",
                              "mousemove", "--window", id, "100", "200", "click", "3", "click",
                              "1"},
                             pump),
              0);
    idleFor(120, pump);

    // Pixel centres, y turned upward: (x + 0.5, 400 - (y + 0.5)) in the
    // window, less the view's origin.
    ASSERT_EQ(front->events.size(), 3u);
    EXPECT_EQ(front->events[0].type, tk::EventType::MouseDown);
    EXPECT_FLOAT_EQ(front->events[0].where.x, 10.5f);
    EXPECT_FLOAT_EQ(front->events[0].where.y, 39.5f);
    EXPECT_EQ(front->events[1].type, tk::EventType::MouseDragged);
    EXPECT_FLOAT_EQ(front->events[1].where.x, 180.5f);
    EXPECT_FLOAT_EQ(front->events[1].where.y, -200.5f);
    EXPECT_EQ(front->events[2].type, tk::EventType::MouseUp);
    EXPECT_FLOAT_EQ(front->events[2].where.x, 180.5f);
    EXPECT_FLOAT_EQ(front->events[2].where.y, -200.5f);

    // Only the left button counts.
    ASSERT_EQ(back->events.size(), 2u);
    EXPECT_EQ(back->events[0].type, tk::EventType::MouseDown);
    EXPECT_FLOAT_EQ(back->events[0].where.x, 100.5f);
    EXPECT_FLOAT_EQ(back->events[0].where.y, 199.5f);
    EXPECT_EQ(back->events[1].type, tk::EventType::MouseUp);
}

// Our window inside the host's: its id, size and fixed-size hints.
struct Child {
    ::Window id = 0;
    int width = 0, height = 0;
    XSizeHints hints{};
};

Child onlyChild(Display* display, ::Window parent) {
    ::Window root, up, *children = nullptr;
    unsigned n = 0;
    Child child;
    if (XQueryTree(display, parent, &root, &up, &children, &n) && n == 1) {
        child.id = children[0];
        XWindowAttributes a;
        XGetWindowAttributes(display, child.id, &a);
        child.width = a.width;
        child.height = a.height;
        long supplied = 0;
        XGetWMNormalHints(display, child.id, &child.hints, &supplied);
    }
    if (children) XFree(children);
    return child;
}

TEST_F(X11BackendTest, HostWindowGeometryIsTheWindowFrameAndTheEnlargeStepResizesIt) {
    HostWindow window(30, 68, 300, 200, "host");
    tk::ViewPtr parent = tk::viewForHandle(window.handle());
    ASSERT_TRUE(parent);
    tk::Window* hostWindow = parent->window();
    ASSERT_TRUE(hostWindow);
    // The host window is its own content: no title bar, so nothing but the
    // face's height is added when the editor enlarges it.
    EXPECT_EQ(hostWindow->contentView(), parent.get());
    EXPECT_EQ(hostWindow->frame(), (tk::Rect{30, 768 - 68 - 200, 300, 200}));

    hostWindow->setFrame({30, 768 - 68 - 200, 253, 400}, true, true);
    XSync(window.display(), False);
    int width = 0, height = 0;
    window.size(&width, &height);
    EXPECT_EQ(width, 253);
    EXPECT_EQ(height, 400);

    // A second open into the same window, and the first one let go (an
    // open without a close): it starts at the host window's size. Then the
    // host resizes its window itself, and neither our window nor the
    // toolkit's frame follows: a host that answers our size with its own
    // would otherwise loop.
    tk::ViewPtr again = tk::viewForHandle(window.handle());
    ASSERT_TRUE(again);
    parent.reset();
    parent = again;
    EXPECT_EQ(parent->frame(), (tk::Rect{0, 0, 253, 400}));
    idleFor(80, pump);
    XResizeWindow(window.display(), window.id(), 320, 450);
    XSync(window.display(), False);
    idleFor(120, pump);
    EXPECT_EQ(parent->frame(), (tk::Rect{0, 0, 253, 400}));
    Child child = onlyChild(window.display(), window.id());
    EXPECT_EQ(child.width, 253);
    EXPECT_EQ(child.height, 400);
    EXPECT_EQ(gHostErrors, 0);
}

TEST_F(X11BackendTest, AtTwoTheHostsWindowKeepsItsPixelsAndItsFrameIsInPoints) {
    HostWindow window(30, 68, 300, 200, "host");
    tk::ViewPtr parent = tk::viewForHandle(window.handle());
    ASSERT_TRUE(parent);
    tk::Window* hostWindow = parent->window();
    hostWindow->setBackingScale(2);
    EXPECT_EQ(hostWindow->frame(), (tk::Rect{15, (768 - 68 - 200) / 2.0f, 150, 100}));
    EXPECT_EQ(parent->frame(), (tk::Rect{0, 0, 150, 100}));

    // The enlarge step in points: the host's window takes twice as many pixels.
    hostWindow->setFrame({15, 250, 253, 400}, true, true);
    XSync(window.display(), False);
    int width = 0, height = 0;
    window.size(&width, &height);
    EXPECT_EQ(width, 506);
    EXPECT_EQ(height, 800);
    Child child = onlyChild(window.display(), window.id());
    EXPECT_EQ(child.width, 506);
    EXPECT_EQ(child.height, 800);

    // A press at X pixel (60, 120) is the point at its centre.
    auto view = std::make_shared<RecordingView>(tk::Rect{0, 0, 253, 400});
    parent->addSubview(view);
    idleFor(80, pump);
    ASSERT_EQ(runWhileIdling({"xdotool", "mousemove", "--window", std::to_string(window.id()),
                              "60", "120", "click", "1"},
                             pump),
              0);
    idleFor(120, pump);
    ASSERT_FALSE(view->events.empty());
    EXPECT_FLOAT_EQ(view->events[0].where.x, 30.25f);
    EXPECT_FLOAT_EQ(view->events[0].where.y, 400 - 60.25f);

    // The host's own resize changes nothing of ours.
    XResizeWindow(window.display(), window.id(), 320, 450);
    XSync(window.display(), False);
    idleFor(120, pump);
    EXPECT_EQ(parent->frame(), (tk::Rect{0, 0, 253, 400}));
    child = onlyChild(window.display(), window.id());
    EXPECT_EQ(child.width, 506);
    EXPECT_EQ(child.height, 800);
    EXPECT_EQ(gHostErrors, 0);
}

TEST_F(X11BackendTest, AFixedSizeChildAtTwoHasTwiceItsPointsInPixelsAndSaysSo) {
    HostWindow window(30, 68, 300, 200, "host");
    tk::ViewPtr content = tk::childViewForNativeParent(window.handle(), {253, 400});
    ASSERT_TRUE(content);
    tk::Window* ours = content->window();
    ours->setBackingScale(2);
    XSync(window.display(), False);
    Child child = onlyChild(window.display(), window.id());
    EXPECT_EQ(child.id, ours->nativeId());
    EXPECT_EQ(child.width, 506);
    EXPECT_EQ(child.height, 800);
    EXPECT_EQ(child.hints.min_width, 506);
    EXPECT_EQ(child.hints.max_width, 506);
    EXPECT_EQ(child.hints.base_width, 506);
    EXPECT_EQ(child.hints.min_height, 800);
    EXPECT_EQ(child.hints.max_height, 800);
    EXPECT_EQ(child.hints.base_height, 800);
    // The face stays 253 x 400 points, the host's window as the host made it.
    EXPECT_EQ(ours->frame().width, 253);
    EXPECT_EQ(ours->frame().height, 400);
    EXPECT_EQ(content->frame(), (tk::Rect{0, 0, 253, 400}));
    int width = 0, height = 0;
    window.size(&width, &height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(gHostErrors, 0);
}

}  // namespace
