// The background panel paints its picture over its whole area by copy: a
// partly transparent pixel keeps its own transparency instead of blending
// with what was drawn there before, unlike the buttons' source-over.
#include "face/controls/DetatchedView10.h"
#include "face/controls/VossenCustomGroupButton10.h"
#include "tests/toolkit/pixels.h"
#include "face/toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <filesystem>

using testpix::Pixel;

namespace {

// Stands in for whatever was drawn earlier, so that a view laid over it reveals whether it
// replaces or blends.
class Fill : public tk::View {
public:
    Fill(tk::Rect frame, tk::Color c) : View(frame), c(c) {}
    void drawRect(tk::Rect) override {
        // The colour's parts go in unmultiplied by alpha, and cairo_paint covers the whole current
        // clip, so the rect argument is not needed.
        cairo_set_source_rgba(tk::currentContext(), c.red, c.green, c.blue, c.alpha);
        cairo_paint(tk::currentContext());
    }
    tk::Color c;
};

struct Panel : testing::Test {
    static void SetUpTestSuite() {
        dir = testpix::scratchDir("panel");
        // 2 x 2: the top row white at half opacity, the bottom row opaque blue.
        testpix::writePng(dir / "half.png", 2, 2, 0, 0, 1, 1, 1, 1, 1, 1, 0.5);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir); }
    // Shared by the whole suite: set before the first test, removed with its contents after the
    // last, so the tests only read from it.
    static std::filesystem::path dir;

    // Red beneath, then the view under test over the same area.
    cairo_surface_t* overRed(tk::ViewPtr view) {
        // Subviews draw in the order they are added, so red must go in first. The returned surface
        // belongs to the caller, who has to destroy it.
        auto root = std::make_shared<tk::View>(tk::Rect{0, 0, 20, 20});
        root->addSubview(std::make_shared<Fill>(tk::Rect{0, 0, 20, 20}, tk::Color{1, 0, 0, 1}));
        root->addSubview(view);
        return tk::renderView(*root, 1);
    }
};
std::filesystem::path Panel::dir;

TEST_F(Panel, AHalfTransparentPixelReplacesWhatWasThereWhereAButtonBlends) {
    auto image = tk::Image::initByReferencingFile(dir / "half.png");
    struct Case {
        const char* name;
        tk::ViewPtr view;
        Pixel top;
    } cases[] = {
        {"panel", std::make_shared<DetatchedView10>(image, tk::Rect{0, 0, 20, 20}), {128, 128, 128, 128}},
        {"button", std::make_shared<VossenCustomGroupButton10>(tk::Rect{0, 0, 20, 20}, image, image, 7),
         {255, 255, 128, 128}},
    };
    for (auto& c : cases) {
        cairo_surface_t* s = overRed(c.view);
        // Each picture row covers 10 of the 20 points, counted from the bottom, so heights 15 and
        // 4 stay clear of the seam at 10, where scaling could mix the rows.
        Pixel top = testpix::atPoint(s, 1, 20, 4, 15), bottom = testpix::atPoint(s, 1, 20, 4, 4);
        EXPECT_TRUE(testpix::near(top, c.top)) << c.name << " " << top.a << " " << top.r << " " << top.g
                                               << " " << top.b;
        EXPECT_TRUE(testpix::near(bottom, (Pixel{255, 0, 0, 255}))) << c.name;
        cairo_surface_destroy(s);
    }
}

TEST_F(Panel, ThePictureIsScaledToTheWholePanel) {
    tk::Bundle b = tk::Bundle::bundleWithPath(PULSEWANE_TEST_BUNDLE);
    auto face = tk::Image::initByReferencingFile(b.pathForImageResource("tremolobk"));
    ASSERT_EQ(face->pixelSize().width, 506);  // drawn at half its pixel size
    auto root = std::make_shared<tk::View>(tk::Rect{0, 0, 253, 400});
    auto panel = std::make_shared<DetatchedView10>(face, tk::Rect{0, 0, 253, 400});
    root->addSubviewBelowAll(panel);
    cairo_surface_t* s = tk::renderView(*root, 1);
    // The root paints nothing itself, so opaque corners, the last at 252 and 399, show that the
    // picture reaches every edge.
    for (auto [x, y] : {std::pair{0, 0}, {252, 0}, {0, 399}, {252, 399}, {126, 200}})
        EXPECT_EQ(testpix::atPoint(s, 1, 400, x, y).a, 255) << x << "," << y;
    cairo_surface_destroy(s);
    EXPECT_EQ(panel->backgroundImage(), face);
}

TEST_F(Panel, AMissingPictureDrawsNothing) {
    // No test writes this file, so the red beneath must come through unchanged.
    auto none = tk::Image::initByReferencingFile(dir / "absent.png");
    cairo_surface_t* s = overRed(std::make_shared<DetatchedView10>(none, tk::Rect{0, 0, 20, 20}));
    EXPECT_TRUE(testpix::near(testpix::atPoint(s, 1, 20, 10, 10), (Pixel{255, 255, 0, 0})));
    cairo_surface_destroy(s);
}

}  // namespace
