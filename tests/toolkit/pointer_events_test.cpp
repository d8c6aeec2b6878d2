// The pointer beyond press, drag and release: which view the hover, the
// wheel and the pointer's leaving reach, and that an event's Shift, click
// count and wheel direction arrive as sent. Then a window's backing scale.
#include "face/toolkit/offscreen.h"
#include "face/toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tk;

namespace {

// Writes down what reaches it as "name:what".
class LoggingView : public View {
public:
    // Every view of a fixture appends to the one log passed in here, so the entries keep the order
    // of events across views. The log is held by reference and must outlive the view.
    LoggingView(Rect frame, std::string name, std::vector<std::string>& log)
        : View(frame), name(std::move(name)), log(log) {}
    void mouseDown(const Event& e) override { note("down", e); }
    void mouseDragged(const Event& e) override { note("drag", e); }
    void mouseUp(const Event& e) override { note("up", e); }
    void mouseEntered(const Event&) override { log.push_back(name + ":enter"); }
    void mouseExited(const Event&) override { log.push_back(name + ":exit"); }
    void scrollWheel(const Event& e) override {
        // Handing the event to the base class is how a view declines it; the notch then turns up
        // in the superview's log.
        if (!takesWheel) return View::scrollWheel(e);
        // Only the sign is kept, and a delta of zero would be logged as "-".
        log.push_back(name + ":wheel" + (e.scrollingDeltaY() > 0 ? "+" : "-"));
    }
    bool acceptsFirstMouse(const Event*) override { return true; }
    bool takesWheel = true;

private:
    // The suffixes come in a fixed order, Shift before the click count, and a single click adds
    // none: a plain double press on the left view reads "left:down:clicks 2".
    void note(const char* what, const Event& e) {
        std::string text = name + ":" + what;
        if (e.modifierFlags() & EventModifierShift) text += "+shift";
        if (e.clickCount() > 1) text += ":clicks " + std::to_string(e.clickCount());
        log.push_back(text);
    }
    std::string name;
    std::vector<std::string>& log;
};

struct PointerFixture : testing::Test {
    // The left view covers x 10 to 60 and the right one 100 to 150, both y 10 to 60, so a point
    // such as (80, 30) lies over the root alone.
    void SetUp() override {
        window = Window::create({0, 0, 200, 100}, 0, BackingStoreBuffered, true, nullptr);
        auto root = std::make_shared<LoggingView>(Rect{0, 0, 200, 100}, "root", log);
        left = std::make_shared<LoggingView>(Rect{10, 10, 50, 50}, "left", log);
        right = std::make_shared<LoggingView>(Rect{100, 10, 50, 50}, "right", log);
        root->addSubview(left);
        root->addSubview(right);
        window->setContentView(root);
        window->makeKeyAndOrderFront(nullptr);
    }
    void send(EventType type, Point p, uint32_t flags = 0, int32_t clicks = 1, float delta = 0) {
        window->sendEvent(Event(type, p, window.get(), flags, clicks, delta));
    }

    // Declared before the window and the views, so it is destroyed after them and their references
    // to it stay valid during teardown.
    std::vector<std::string> log;
    WindowPtr window;
    std::shared_ptr<LoggingView> left, right;
};

using Pointer = PointerFixture;

TEST_F(Pointer, TheHoverFollowsTheFrontmostViewUnderThePointer) {
    struct Step {
        EventType type;
        Point where;
        std::vector<std::string> log;
    };
    // The steps build on each other: each starts with the hover where the one before left it.
    // Moving from x 30 to 35 stays within the left view and so logs nothing.
    const Step steps[] = {
        {EventType::MouseMoved, {30, 30}, {"left:enter"}},
        {EventType::MouseMoved, {35, 30}, {}},
        {EventType::MouseMoved, {80, 30}, {"left:exit", "root:enter"}},
        {EventType::MouseMoved, {120, 30}, {"root:exit", "right:enter"}},
        {EventType::MouseExited, {250, 30}, {"right:exit"}},
        {EventType::MouseMoved, {120, 30}, {"right:enter"}},
    };
    for (const Step& step : steps) {
        log.clear();
        send(step.type, step.where);
        EXPECT_EQ(log, step.log) << step.where.x;
    }
}

TEST_F(Pointer, ADragOffTheViewMovesTheHoverButNotTheDrag) {
    // Puts the hover on the left view beforehand, and the clear drops its "left:enter", so the
    // press adds only "left:down".
    send(EventType::MouseMoved, {30, 30});
    log.clear();
    send(EventType::MouseDown, {30, 30});
    // The hover changes are logged before the drag itself. The drag and the release still go to
    // the left view, where the press landed, although x 120 is over the right one.
    send(EventType::MouseDragged, {120, 30});
    send(EventType::MouseUp, {120, 30});
    EXPECT_EQ(log, (std::vector<std::string>{"left:down", "left:exit", "right:enter", "left:drag",
                                             "left:up"}));
}

TEST_F(Pointer, ShiftClickCountAndWheelArriveAsSent) {
    // No move comes first, so the press itself brings the hover in, and "left:enter" precedes
    // "left:down+shift".
    send(EventType::MouseDown, {30, 30}, EventModifierShift);
    send(EventType::MouseDragged, {30, 40}, EventModifierShift);
    send(EventType::MouseUp, {30, 40});
    send(EventType::MouseDown, {30, 40}, 0, 2);
    send(EventType::MouseUp, {30, 40});
    // The wheel also moves the hover before it is delivered: from the left view to x 120 gives
    // "left:exit", "right:enter", then "right:wheel+".
    send(EventType::ScrollWheel, {120, 30}, 0, 1, 1);
    send(EventType::ScrollWheel, {30, 30}, 0, 1, -1);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "left:enter", "left:down+shift", "left:drag+shift", "left:up",
                       "left:down:clicks 2", "left:up", "left:exit", "right:enter",
                       "right:wheel+", "right:exit", "left:enter", "left:wheel-"}));
}

TEST_F(Pointer, AWheelNotchAViewDoesNotTakeGoesToItsSuperview) {
    send(EventType::MouseMoved, {30, 30});
    // The pointer stays over the left view, so no enter or exit is expected, just the root's
    // entry.
    left->takesWheel = false;
    log.clear();
    send(EventType::ScrollWheel, {30, 30}, 0, 1, 1);
    EXPECT_EQ(log, std::vector<std::string>{"root:wheel+"});
}

TEST(BackingScale, PointsStayPointsAndThePixelsFollow) {
    auto window = Window::create({0, 0, 20, 10}, 0, BackingStoreBuffered, true, nullptr);
    EXPECT_EQ(window->backingScale(), 1.0);
    window->makeKeyAndOrderFront(nullptr);
    window->setBackingScale(2);
    // Nonsense leaves the scale as it was.
    for (double wrong : {0.0, -1.0, std::nan("")}) window->setBackingScale(wrong);
    EXPECT_EQ(window->backingScale(), 2.0);
    window->display();
    cairo_surface_t* pixels = offscreen::lastSurface(*window);
    ASSERT_NE(pixels, nullptr);
    // 20 by 10 points at scale 2 make 40 by 20 pixels, while the content view's frame below is
    // still in points.
    EXPECT_EQ(cairo_image_surface_get_width(pixels), 40);
    EXPECT_EQ(cairo_image_surface_get_height(pixels), 20);
    EXPECT_EQ(window->contentView()->frame(), (Rect{0, 0, 20, 10}));
}

}  // namespace
