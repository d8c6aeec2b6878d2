// Display passes: where drawRect's coordinates land, clipping, the order of
// drawing, and marks made during a pass waiting for the next one.
#include "tests/toolkit/pixels.h"
#include "face/toolkit/offscreen.h"
#include "face/toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tk;
using testpix::Pixel;

namespace {

// Fills a part of itself (its own coordinates) with one colour, and counts
// its draws; can be told to mark itself again while drawing.
class Painter : public View {
public:
    // An empty area, the default, stands for the whole of the view's bounds.
    Painter(Rect frame, Color c, Rect area = {}) : View(frame), colour(c), area(area) {}
    void drawRect(Rect dirty) override {
        ++draws;
        lastDirty = dirty;
        cairo_t* cr = currentContext();
        // A failed ASSERT returns from drawRect at once, so the cairo calls below never get a null
        // context.
        ASSERT_NE(cr, nullptr);
        Rect a = area.isEmpty() ? bounds() : area;
        cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
        cairo_rectangle(cr, a.x, a.y, a.width, a.height);
        cairo_fill(cr);
        // The mark is made while the view is still drawing, which is the moment that must not lead
        // to a second draw in the same pass.
        if (remark) setNeedsDisplay(true);
        if (onDraw) onDraw();
    }
    Color colour;
    Rect area;
    int draws = 0;
    Rect lastDirty{};
    bool remark = false;
    std::function<void()> onDraw;
};

// The channels stand in the order alpha, red, green, blue, each from 0 to 255.
const Pixel kRed{255, 255, 0, 0}, kBlue{255, 0, 0, 255}, kGreen{255, 0, 255, 0},
    kClear{0, 0, 0, 0};

TEST(Display, DrawRectHasTheOriginAtTheLowerLeftAndYUp) {
    auto root = std::make_shared<View>(Rect{0, 0, 40, 30});
    // A strip along the bottom of the child only.
    auto child = std::make_shared<Painter>(Rect{10, 5, 20, 20}, Color{1, 0, 0, 1}, Rect{0, 0, 20, 4});
    root->addSubview(child);
    // At scale 2 the 40 by 30 view gives an image of 80 by 60 pixels. The point lookups below take
    // the same scale and the view's height, so that they can be given in view coordinates with y
    // upwards.
    cairo_surface_t* s = renderView(*root, 2);
    EXPECT_EQ(cairo_image_surface_get_width(s), 80);
    EXPECT_EQ(cairo_image_surface_get_height(s), 60);
    // The child starts at (10, 5) and its strip is 4 high, so it covers y from 5 to 9 in the root.
    // (11, 6) is in the strip, (11, 20) is in the child but above it, and x = 9 is just outside.
    EXPECT_TRUE(testpix::near(testpix::atPoint(s, 2, 30, 11, 6), kRed));   // child's bottom strip
    EXPECT_TRUE(testpix::near(testpix::atPoint(s, 2, 30, 11, 20), kClear)); // above the strip
    EXPECT_TRUE(testpix::near(testpix::atPoint(s, 2, 30, 9, 6), kClear));   // left of the child
    cairo_surface_destroy(s);
}

TEST(Display, AViewDrawsOnlyInsideItselfAndItsAncestors) {
    auto root = std::make_shared<View>(Rect{0, 0, 40, 40});
    auto parent = std::make_shared<View>(Rect{10, 10, 10, 10});
    // Tries to paint far outside itself and its parent.
    auto child = std::make_shared<Painter>(Rect{5, 5, 20, 20}, Color{0, 0, 1, 1}, Rect{-50, -50, 200, 200});
    root->addSubview(parent);
    parent->addSubview(child);
    cairo_surface_t* s = renderView(*root, 1);
    // In root coordinates the parent spans 10 to 20 on both axes and the child 15 to 35. Only 15
    // to 20 belongs to both, so 17 is painted, while 12 and 22 each lie in just one of them.
    EXPECT_TRUE(testpix::near(testpix::atPoint(s, 1, 40, 17, 17), kBlue));  // inside both
    EXPECT_TRUE(testpix::near(testpix::atPoint(s, 1, 40, 12, 12), kClear)); // parent, not child
    EXPECT_TRUE(testpix::near(testpix::atPoint(s, 1, 40, 22, 22), kClear)); // child, not parent
    cairo_surface_destroy(s);
}

TEST(Display, LaterChildrenDrawOverEarlierOnes) {
    auto root = std::make_shared<View>(Rect{0, 0, 30, 10});
    root->addSubview(std::make_shared<Painter>(Rect{0, 0, 20, 10}, Color{1, 0, 0, 1}));
    root->addSubview(std::make_shared<Painter>(Rect{10, 0, 20, 10}, Color{0, 1, 0, 1}));
    // Added last but placed at the bottom, the blue view is covered by red from 0 to 20 and by
    // green from 10 to 30. If it were drawn in the order of adding, all three points would be
    // blue.
    root->addSubviewBelowAll(std::make_shared<Painter>(Rect{0, 0, 30, 10}, Color{0, 0, 1, 1}));
    cairo_surface_t* s = renderView(*root, 1);
    EXPECT_TRUE(testpix::near(testpix::atPoint(s, 1, 10, 5, 5), kRed));
    EXPECT_TRUE(testpix::near(testpix::atPoint(s, 1, 10, 15, 5), kGreen));
    EXPECT_TRUE(testpix::near(testpix::atPoint(s, 1, 10, 25, 5), kGreen));
    cairo_surface_destroy(s);
}

TEST(Display, ALayerPaintsItsColourWithRoundedCornersBehindTheDrawing) {
    auto root = std::make_shared<View>(Rect{0, 0, 40, 40});
    auto v = std::make_shared<View>(Rect{0, 0, 40, 40});
    v->setWantsLayer(true);
    v->layer()->setBackgroundColor({0, 0, 1, 1});
    v->layer()->setCornerRadius(15);
    root->addSubview(v);
    cairo_surface_t* s = renderView(*root, 1);
    EXPECT_TRUE(testpix::near(testpix::atPoint(s, 1, 40, 20, 20), kBlue));
    // With a radius of 15 the corner's circle is centred at (15, 15). The middle of the corner
    // pixel is about 20.5 away from there, well outside the curve.
    EXPECT_TRUE(testpix::near(testpix::atPoint(s, 1, 40, 0, 0), kClear));
    EXPECT_TRUE(testpix::near(testpix::atPoint(s, 1, 40, 39, 39), kClear));
    cairo_surface_destroy(s);
}

// The window starts out not shown, so each test chooses when drawing may begin. The fixture keeps
// its own pointer to the painter to read its counters after a pass.
struct WindowFixture : testing::Test {
    void SetUp() override {
        window = Window::create({100, 100, 40, 30}, 0, BackingStoreBuffered, true, nullptr);
        painter = std::make_shared<Painter>(Rect{0, 0, 40, 30}, Color{1, 0, 0, 1});
        window->setContentView(painter);
    }
    WindowPtr window;
    std::shared_ptr<Painter> painter;
};

TEST_F(WindowFixture, AViewThatMarksItselfWhileDrawingIsDrawnOncePerPass) {
    painter->remark = true;
    window->makeKeyAndOrderFront(nullptr);
    for (int i = 1; i <= 3; ++i) {
        pumpEvents();
        EXPECT_EQ(painter->draws, i);
        // The mark made in drawRect must outlast the pass: if it were cleared after drawing, the
        // next pump would draw nothing and the count would stop at 1.
        EXPECT_TRUE(painter->needsDisplay());
    }
    EXPECT_EQ(offscreen::presentCount(*window), 3);
}

TEST_F(WindowFixture, NothingMarkedNothingDrawn) {
    window->makeKeyAndOrderFront(nullptr);
    pumpEvents();
    // The first pass comes without a call to setNeedsDisplay, so a new view counts as marked.
    EXPECT_EQ(painter->draws, 1);
    pumpEvents();
    pumpEvents();
    EXPECT_EQ(painter->draws, 1);
    painter->setNeedsDisplay(true);
    pumpEvents();
    EXPECT_EQ(painter->draws, 2);
}

TEST_F(WindowFixture, OnlyVisibleAutodisplayWindowsAreDrawnByThePump) {
    pumpEvents();
    EXPECT_EQ(painter->draws, 0);  // not shown yet
    window->makeKeyAndOrderFront(nullptr);
    window->setAutodisplay(false);
    pumpEvents();
    EXPECT_EQ(painter->draws, 0);
    window->display();  // an explicit display draws all the same
    EXPECT_EQ(painter->draws, 1);
    window->setAutodisplay(true);
    // With autodisplay on again and the view marked, being hidden is the only thing left that can
    // keep the count at 1.
    painter->setNeedsDisplay(true);
    window->orderOut(nullptr);
    pumpEvents();
    EXPECT_EQ(painter->draws, 1);
}

TEST_F(WindowFixture, TheSurfaceHoldsTheContentUprightAndTheBackgroundWhereNothingDraws) {
    window->setBackgroundColor(Color::blackColor());
    // View y runs from 20 to 30 of 30, which is image rows 0 to 9, since the image counts rows
    // from the top. Row 2 is therefore red and row 25 shows the background.
    painter->area = {0, 20, 40, 10};  // the top third only
    window->display();
    cairo_surface_t* s = offscreen::lastSurface(*window);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(testpix::near(testpix::at(s, 5, 2), kRed));  // top rows of the image
    EXPECT_TRUE(testpix::near(testpix::at(s, 5, 25), (Pixel{255, 0, 0, 0})));
}

TEST_F(WindowFixture, AViewRemovedWhileDrawingDoesNotBreakThePass) {
    auto victim = std::make_shared<Painter>(Rect{0, 0, 10, 10}, Color{0, 1, 0, 1});
    painter->addSubview(victim);
    View* raw = victim.get();
    // The callback holds a plain pointer, because a shared one would keep the view alive and the
    // final check would fail. It may run only once, as the view is gone after the first pass.
    painter->onDraw = [raw] { raw->removeFromSuperview(); };
    std::weak_ptr<View> weak = victim;
    // From here on the test no longer owns the view, so removing it from its parent during the
    // pass can free it.
    victim.reset();
    window->display();
    EXPECT_TRUE(weak.expired());
}

TEST(Display, CurrentContextIsNullOutsideAPass) { EXPECT_EQ(currentContext(), nullptr); }

}  // namespace
