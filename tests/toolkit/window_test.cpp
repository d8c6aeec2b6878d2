// Windows, screens and handles, and mouse input routed to the view that
// takes the press.
#include "face/toolkit/offscreen.h"
#include "face/toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tk;

namespace {

// Checks windows without a real display: their frames and content views, showing and closing, the
// lookup of windows and views from raw handles, the screen list, and the way of a mouse event to a
// view. Mouse events go either straight to the window, which delivers them within the call, or
// through the offscreen backend, which holds them until the next pump. Two views that write down
// events in their own coordinates make the chosen view and the conversion visible together.
// Screens belong to the backend and not to a test, so changes to them carry over.
WindowPtr makeWindow(Rect content = {100, 200, 253, 400}, uint32_t style = 0) {
    return Window::create(content, style, BackingStoreBuffered, true, nullptr);
}

TEST(Windows, ATitledWindowsFrameAddsTheTitleBar) {
    auto titled = makeWindow({10, 20, 253, 400}, 7);
    // The title bar adds 22 points to the height, 400 + 22 = 422. It sits on top and the origin is
    // the lower-left corner, so x and y are the same for frame and content.
    EXPECT_EQ(titled->frame(), (Rect{10, 20, 253, 422}));
    EXPECT_EQ(titled->contentRect(), (Rect{10, 20, 253, 400}));
    EXPECT_EQ(titled->contentView()->frame(), (Rect{0, 0, 253, 400}));
    auto plain = makeWindow({10, 20, 100, 50}, 0);
    EXPECT_EQ(plain->frame(), (Rect{10, 20, 100, 50}));
}

TEST(Windows, SetFrameResizesTheContentView) {
    auto w = makeWindow({0, 0, 300, 478}, 7);
    // The frame includes the title bar, unlike the rectangle given at creation: 422 high leaves
    // 422 - 22 = 400 for the content.
    w->setFrame({5, 6, 253, 422}, true, true);
    EXPECT_EQ(w->frame(), (Rect{5, 6, 253, 422}));
    EXPECT_EQ(w->contentView()->frame(), (Rect{0, 0, 253, 400}));
}

TEST(Windows, SetContentViewFillsTheContentAndCanBeNone) {
    auto w = makeWindow({0, 0, 253, 400}, 7);
    auto v = std::make_shared<View>(Rect{30, 40, 10, 10});
    w->setContentView(v);
    EXPECT_EQ(w->contentView(), v.get());
    // The view's own frame is overwritten: its position 30, 40 and its size 10 x 10 give way to
    // the content area.
    EXPECT_EQ(v->frame(), (Rect{0, 0, 253, 400}));
    EXPECT_EQ(v->window(), w.get());
    w->setContentView(nullptr);
    EXPECT_EQ(w->contentView(), nullptr);
    EXPECT_EQ(v->window(), nullptr);
    w->display();  // nothing to draw, nothing to break
    // With no content view, display() hands nothing to the backend, so the count of presented
    // pictures stays at zero.
    EXPECT_EQ(offscreen::presentCount(*w), 0);
}

TEST(Windows, ShowingHidingAndClosing) {
    auto w = makeWindow();
    EXPECT_FALSE(w->isVisible());
    w->makeKeyAndOrderFront(nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isKeyWindow());
    // The window's own idea of being visible and the backend's must agree, here and after hiding.
    EXPECT_TRUE(offscreen::isShown(*w));
    w->orderOut(w.get());
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(offscreen::isShown(*w));
    w->close();
    EXPECT_TRUE(w->isClosed());
    // Hiding can be undone, closing cannot: after close() this call must have no effect.
    w->makeKeyAndOrderFront(nullptr);  // closed for good
    EXPECT_FALSE(w->isVisible());
}

TEST(Windows, TheFloatingLevel) {
    auto w = makeWindow();
    w->setLevel(windowLevelForKey(kFloatingWindowLevelKey));
    EXPECT_EQ(w->level(), 3);
    EXPECT_GT(windowLevelForKey(kFloatingWindowLevelKey), windowLevelForKey(4));
}

TEST(Handles, OnlyALiveWindowReferenceYieldsAWindow) {
    auto w = makeWindow();
    auto v = std::make_shared<View>(Rect{0, 0, 10, 10});
    int local = 0;
    // Gives back the very window that is already there, sharing its ownership, not a second object
    // for the same reference.
    EXPECT_EQ(Window::initWithWindowRef(w->windowRef()), w);
    EXPECT_EQ(Window::initWithWindowRef(handleForView(*v)), nullptr);
    EXPECT_EQ(Window::initWithWindowRef(nullptr), nullptr);
    EXPECT_EQ(Window::initWithWindowRef(&local), nullptr);
    // The number is not the address of an object made here, so the lookup has to turn it down
    // without reading through it. The same goes for the stack variable above.
    EXPECT_EQ(Window::initWithWindowRef(reinterpret_cast<void*>(uintptr_t(0x1a00003))), nullptr);
    // Kept from before the close, so that one and the same value is tried on a closed window that
    // still exists and again after its last owner is gone.
    void* ref = w->windowRef();
    w->close();
    EXPECT_EQ(Window::initWithWindowRef(ref), nullptr);
    w.reset();
    EXPECT_EQ(Window::initWithWindowRef(ref), nullptr);
}

TEST(Handles, OnlyALiveViewHandleYieldsAView) {
    auto w = makeWindow();
    auto v = std::make_shared<View>(Rect{0, 0, 10, 10});
    void* handle = handleForView(*v);
    int local = 0;
    EXPECT_EQ(viewForHandle(handle), v);
    EXPECT_EQ(viewForHandle(nullptr), nullptr);
    EXPECT_EQ(viewForHandle(w->windowRef()), nullptr);
    EXPECT_EQ(viewForHandle(&local), nullptr);
    EXPECT_EQ(viewForHandle(reinterpret_cast<void*>(uintptr_t(0x1a00003))), nullptr);
    // A handle does not keep its view alive: dropping this one owner ends the view, and the handle
    // then finds nothing.
    v.reset();
    EXPECT_EQ(viewForHandle(handle), nullptr);
}

TEST(Screens, TheHooksSetTheMainScreen) {
    offscreen::setMainScreenSize(1440, 900);
    ASSERT_NE(Screen::mainScreen(), nullptr);
    EXPECT_EQ(Screen::mainScreen()->frame(), (Rect{0, 0, 1440, 900}));
    offscreen::setScreens({{-1440, 0, 1440, 900}, {0, 0, 1280, 800}});
    EXPECT_EQ(Screen::screens().size(), 2u);
    // The first screen in the list is the main one, even though the second is the one at the
    // origin.
    EXPECT_EQ(Screen::mainScreen()->frame().x, -1440);
    offscreen::setNoScreen();
    EXPECT_EQ(Screen::mainScreen(), nullptr);
    EXPECT_TRUE(Screen::screens().empty());
    // The screen list outlives this test, so a screen is put back for whatever runs next.
    offscreen::setMainScreenSize(1920, 1080);
}

// Records what reaches it, in its own coordinates.
class Recorder : public View {
public:
    // Refuses the first click by default. The flag is public, so a test can change it on a view
    // already in place.
    Recorder(Rect frame, std::vector<std::string>& log, std::string name, bool firstMouse = false)
        : View(frame), log(log), name(std::move(name)), firstMouse(firstMouse) {}
    void note(const char* what, const Event& e) {
        // Logged positions are the event's window point less the view's offset, so a drag outside
        // the view gives negative numbers. The cast drops fractions, toward zero.
        Point p = convertPointFromWindow(e.locationInWindow());
        log.push_back(name + " " + what + " " + std::to_string(int(p.x)) + "," +
                      std::to_string(int(p.y)));
    }
    void mouseDown(const Event& e) override { note("down", e); }
    void mouseDragged(const Event& e) override { note("drag", e); }
    void mouseUp(const Event& e) override { note("up", e); }
    bool acceptsFirstMouse(const Event*) override { return firstMouse; }
    std::vector<std::string>& log;
    std::string name;
    bool firstMouse;
};

// back covers 10 to 60 and front 40 to 90 in both directions. They overlap from 40 to 60, where
// front, added last, is on top. Both accept the first click, and the window is key from the start.
struct Mouse : testing::Test {
    void SetUp() override {
        window = makeWindow({0, 0, 100, 100}, 7);
        back = std::make_shared<Recorder>(Rect{10, 10, 50, 50}, log, "back", true);
        front = std::make_shared<Recorder>(Rect{40, 40, 50, 50}, log, "front", true);
        window->contentView()->addSubview(back);
        window->contentView()->addSubview(front);
        window->makeKeyAndOrderFront(nullptr);
    }
    WindowPtr window;
    std::vector<std::string> log;
    std::shared_ptr<Recorder> back, front;
};

TEST_F(Mouse, ThePressGoesToTheFrontmostViewWhichKeepsTheDragUntilTheRelease) {
    window->sendMouseEvent(EventType::MouseDown, {45, 45});
    window->sendMouseEvent(EventType::MouseDragged, {20, 5});  // over back, then outside all
    window->sendMouseEvent(EventType::MouseDragged, {-30, 200});
    window->sendMouseEvent(EventType::MouseUp, {20, 20});
    window->sendMouseEvent(EventType::MouseDragged, {20, 20});  // no button: nobody
    window->sendMouseEvent(EventType::MouseDown, {20, 20});
    // Front's origin is (40, 40), so the drag to (20, 5) reads -20,-35 and the one to (-30, 200)
    // reads -70,160. The drag after the release leaves no entry, and the next press at (20, 20)
    // picks its view afresh: back, at 10,10.
    std::vector<std::string> expected{"front down 5,5",    "front drag -20,-35",
                                      "front drag -70,160", "front up -20,-20",
                                      "back down 10,10"};
    EXPECT_EQ(log, expected);
}

TEST_F(Mouse, InjectedInputArrivesAtTheNextPump) {
    offscreen::injectMouseEvent(*window, EventType::MouseDown, {15, 15});
    offscreen::injectMouseEvent(*window, EventType::MouseUp, {15, 16});
    // Nothing may arrive at the moment of injection; pumpEvents() then delivers both, in the order
    // they were put in.
    EXPECT_TRUE(log.empty());
    pumpEvents();
    std::vector<std::string> expected{"back down 5,5", "back up 5,6"};
    EXPECT_EQ(log, expected);
}

TEST_F(Mouse, TheFirstClickIntoAnInactiveWindowReachesOnlyViewsThatAcceptIt) {
    auto other = makeWindow();
    other->makeKeyAndOrderFront(nullptr);  // ours is no longer key
    front->firstMouse = false;
    // This press makes the window key and is used up by that. Its release is dropped too, so a
    // view never sees an "up" without its "down". The same press sent again gets through.
    window->sendMouseEvent(EventType::MouseDown, {45, 45});
    window->sendMouseEvent(EventType::MouseUp, {45, 45});
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(window->isKeyWindow());  // that click made it key
    window->sendMouseEvent(EventType::MouseDown, {45, 45});
    EXPECT_EQ(log, std::vector<std::string>{"front down 5,5"});

    other->makeKeyAndOrderFront(nullptr);
    log.clear();
    // With the window inactive once more, a view that accepts the first click gets it straight
    // away.
    window->sendMouseEvent(EventType::MouseDown, {20, 20});  // back accepts first mouse
    EXPECT_EQ(log, std::vector<std::string>{"back down 10,10"});
}

TEST_F(Mouse, AViewThatGoesDuringADragGetsNoMoreEvents) {
    window->sendMouseEvent(EventType::MouseDown, {45, 45});
    std::weak_ptr<View> weak = front;
    front->removeFromSuperview();
    front.reset();
    // The tree and the fixture were the owners. That the view is gone now shows that the window,
    // though in the middle of a press, does not keep it alive.
    EXPECT_TRUE(weak.expired());
    // At (46, 46) back now lies under the pointer, yet it gets neither drag nor release, because
    // the press was not its own.
    window->sendMouseEvent(EventType::MouseDragged, {46, 46});
    window->sendMouseEvent(EventType::MouseUp, {46, 46});
    EXPECT_EQ(log, std::vector<std::string>{"front down 5,5"});
}

TEST_F(Mouse, AClosedWindowTakesNoInput) {
    window->close();
    // The point lies on a view that accepts the first click, so the closed window is what stops
    // the event.
    window->sendMouseEvent(EventType::MouseDown, {45, 45});
    EXPECT_TRUE(log.empty());
}

}  // namespace

namespace {

TEST(Windows, AViewIsTheContentOfOneWindowAtATime) {
    auto first = makeWindow(), second = makeWindow();
    auto v = std::make_shared<View>(Rect{0, 0, 1, 1});
    first->setContentView(v);
    // Taking the view over must also clear the first window's content, or two windows would claim
    // one view while it can name just one of them.
    second->setContentView(v);
    EXPECT_EQ(first->contentView(), nullptr);
    EXPECT_EQ(second->contentView(), v.get());
    EXPECT_EQ(v->window(), second.get());
}

}  // namespace
