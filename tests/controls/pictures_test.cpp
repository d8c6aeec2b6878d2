// The generated pictures fit the layout: twice the drawn size, a face that is
// flat wherever a knob replaces it (so the knob's corners vanish into it),
// and a caption printed beneath every knob and every rate button.
#include "tests/toolkit/pixels.h"
#include "face/toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <string>

using testpix::Pixel;

namespace {

struct Place {
    const char* name;
    double x, y, size;  // points, origin lower-left, as the controller lays them out
};

const Place kKnobs[] = {{"tremolo depth", 48, 202, 48}, {"panner depth", 154, 202, 48},
                        {"tremolo speed", 45, 128, 48}, {"panner speed", 156, 128, 48},
                        {"mix", 104, 77, 48}};
const Place kButtons[] = {{"44.1", 48, 46, 13}, {"48", 78, 46, 13}, {"88.2", 160, 46, 13}, {"96", 190, 46, 13}};

struct Pictures : testing::Test {
    void SetUp() override {
        bundle = tk::Bundle::bundleWithPath(PULSEWANE_TEST_BUNDLE);
        face = load(bundle.pathForImageResource("tremolobk"));
    }
    void TearDown() override { cairo_surface_destroy(face); }
    static cairo_surface_t* load(const std::string& path) {
        return cairo_image_surface_create_from_png(path.c_str());
    }
    // A pixel of the face at a point (origin lower-left), the face being 2x.
    Pixel faceAt(double x, double y) { return testpix::atPoint(face, 2, 400, x, y); }

    tk::Bundle bundle;
    cairo_surface_t* face = nullptr;
};

TEST_F(Pictures, EachIsTwiceItsDrawnSize) {
    struct Case {
        std::string path;
        int w, h;
    } cases[] = {{bundle.pathForImageResource("tremolobk"), 506, 800},
                 {bundle.pathForResource("knob0", "png"), 96, 96},
                 {bundle.pathForResource("knob127", "png"), 96, 96},
                 {bundle.pathForImageResource("ringbutton1"), 26, 26},
                 {bundle.pathForImageResource("ringbutton2"), 26, 26}};
    for (auto& c : cases) {
        cairo_surface_t* s = load(c.path);
        ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << c.path;
        EXPECT_EQ(cairo_image_surface_get_width(s), c.w) << c.path;
        EXPECT_EQ(cairo_image_surface_get_height(s), c.h) << c.path;
        cairo_surface_destroy(s);
    }
}

TEST_F(Pictures, TheFaceIsFlatUnderEveryKnobAndMatchesTheFramesCorners) {
    cairo_surface_t* frame = load(bundle.pathForResource("knob64", "png"));
    Pixel corner = testpix::at(frame, 0, 0);
    cairo_surface_destroy(frame);
    for (const Place& k : kKnobs) {
        int differing = 0;
        for (double y = k.y; y < k.y + k.size; y += 0.5)
            for (double x = k.x; x < k.x + k.size; x += 0.5)
                if (!testpix::near(faceAt(x, y), corner, 1)) ++differing;
        EXPECT_EQ(differing, 0) << k.name;
    }
}

// Light pixels (text) in a band below a control, centred on it.
int textPixelsBelow(Pictures& p, const Place& c, double width) {
    int light = 0;
    double centre = c.x + c.size / 2;
    for (double y = c.y - 13; y < c.y - 2; y += 0.5)
        for (double x = centre - width / 2; x < centre + width / 2; x += 0.5) {
            Pixel px = p.faceAt(x, y);
            if (px.r > 110 && px.g > 110 && px.b > 110) ++light;
        }
    return light;
}

TEST_F(Pictures, ACaptionSitsBeneathEveryKnobAndEveryRateButton) {
    for (const Place& k : kKnobs) EXPECT_GT(textPixelsBelow(*this, k, 40), 20) << k.name;
    for (const Place& b : kButtons) EXPECT_GT(textPixelsBelow(*this, b, 16), 8) << b.name;
}

TEST_F(Pictures, TheButtonsAreTransparentAroundTheRing) {
    for (const char* name : {"ringbutton1", "ringbutton2"}) {
        cairo_surface_t* s = load(bundle.pathForImageResource(name));
        EXPECT_EQ(testpix::at(s, 0, 0).a, 0) << name;
        EXPECT_EQ(testpix::at(s, 13, 13).a, 255) << name;
        cairo_surface_destroy(s);
    }
}

}  // namespace
