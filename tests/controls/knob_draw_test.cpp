// What a knob shows: the frame of its value (value x 1.27, kept within the
// sequence), drawn by copy over the whole knob; and the generated frames
// themselves, checked at a few telling pixels.
#include "tests/controls/knob_fixture.h"
#include "tests/toolkit/pixels.h"
#include "face/toolkit/offscreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

using testpix::Pixel;

namespace {

// Built piece by piece: GCC 12 warns falsely about `"f" + std::to_string(k)`.
std::string numbered(const char* prefix, int k, const char* suffix) {
    std::string name = prefix;
    name += std::to_string(k);
    name += suffix;
    return name;
}

TEST(KnobFrames, ValueTimesOnePointTwoSevenWithinTheSequence) {
    struct Case {
        int32_t v, frame;
    } cases[] = {{0, 0},     {3, 3},     {4, 5},      {9, 11},   {50, 63},
                 {99, 125},  {100, 127}, {101, 127},  {1000, 127}, {-1, 0},
                 {std::numeric_limits<int32_t>::max(), 127},
                 {std::numeric_limits<int32_t>::min(), 0}};
    for (auto& c : cases) EXPECT_EQ(FlatKnob10::frameForValue(c.v, 128), c.frame) << c.v;
    EXPECT_EQ(FlatKnob10::frameForValue(50, 0), -1);
}

// Frames of one flat colour each, so that a rendered pixel tells which
// frame was drawn: red = 2 x frame.
struct CodedFrames : KnobFixture {
    static void SetUpTestSuite() {
        dir = testpix::scratchDir("frames");
        for (int k = 0; k < 128; ++k)
            testpix::writePng(dir / numbered("f", k, ".png"), 6, 6, 2 * k / 255.0, 0.5, 0, 1);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir); }
    std::shared_ptr<ImageArray> frames() override {
        auto f = std::make_shared<ImageArray>();
        for (int k = 0; k < 128; ++k)
            f->push_back(tk::Image::initByReferencingFile(dir / numbered("f", k, ".png")));
        return f;
    }
    int shownFrame(float x = 24, float y = 24) {
        window->display();
        cairo_surface_t* s = tk::offscreen::lastSurface(*window);
        Pixel p = testpix::atPoint(s, 1, 400, kFrame.x + x, kFrame.y + y);
        return p.r / 2;
    }
    static std::filesystem::path dir;
};
std::filesystem::path CodedFrames::dir;

TEST_F(CodedFrames, TheKnobShowsTheFrameOfItsValueOverItsWholeSquare) {
    for (int32_t v : {0, 3, 4, 50, 99, 100, 250, -3}) {
        cp->setIntValue(v);
        EXPECT_EQ(shownFrame(), FlatKnob10::frameForValue(v, 128)) << v;
        EXPECT_EQ(shownFrame(0, 0), FlatKnob10::frameForValue(v, 128)) << v;
        EXPECT_EQ(shownFrame(47, 47), FlatKnob10::frameForValue(v, 128)) << v;
    }
}

TEST_F(CodedFrames, ADragShowsItsNewValueAtTheNextPass) {
    cp->setIntValue(100);
    EXPECT_EQ(shownFrame(), 127);
    press();
    dragTo(0, -1);
    EXPECT_EQ(shownFrame(), 125);
}

TEST_F(CodedFrames, DrawingMarksTheKnobAndTheMainViewForTheNextPass) {
    window->display();
    EXPECT_TRUE(knob->needsDisplay());
    EXPECT_TRUE(mainView->needsDisplay());
    int before = tk::offscreen::presentCount(*window);
    tk::pumpEvents();
    tk::pumpEvents();
    EXPECT_EQ(tk::offscreen::presentCount(*window), before + 2);  // once per pass, no more
}

struct MissingFrames : KnobFixture {
    std::shared_ptr<ImageArray> frames() override {
        auto f = std::make_shared<ImageArray>();
        for (int k = 0; k < 128; ++k)
            f->push_back(tk::Image::initByReferencingFile(numbered("/nonexistent/knob", k, ".png")));
        return f;
    }
};

TEST_F(MissingFrames, AKnobWithoutPicturesDrawsNothingAndStillWorks) {
    window->setBackgroundColor({0, 0, 1, 1});
    window->display();
    Pixel p = testpix::atPoint(tk::offscreen::lastSurface(*window), 1, 400, kFrame.x + 24, kFrame.y + 24);
    EXPECT_TRUE(testpix::near(p, (Pixel{255, 0, 0, 255})));
    cp->setIntValue(0);
    press();
    dragTo(0, 30);
    EXPECT_EQ(cp->value(), 11);
    EXPECT_EQ(delegate.reports.size(), 1u);
}

// The generated frames, drawn by a real knob at twice the resolution.
struct RealFrames : KnobFixture {
    Pixel at(int32_t value, float x, float y) {
        cp->setIntValue(value);
        cairo_surface_t* s = tk::renderView(*knob, 2);
        Pixel p = testpix::atPoint(s, 2, 48, x, y);
        cairo_surface_destroy(s);
        return p;
    }
    static bool lit(Pixel p) { return p.r > 200 && p.g > 120 && p.g < 200 && p.b < 110; }
    static bool bright(Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }
    static bool dark(Pixel p) { return p.r < 110 && p.g < 110 && p.b < 110; }
};

TEST_F(RealFrames, TheArcIsLitUpToThePointer) {
    // On the track: at its left (180 degrees) and its top (90 degrees).
    const float r = 20.5f;
    EXPECT_FALSE(lit(at(0, 24 - r, 24)));
    EXPECT_TRUE(lit(at(50, 24 - r, 24)));
    EXPECT_FALSE(lit(at(30, 24, 24 + r)));
    EXPECT_TRUE(lit(at(100, 24, 24 + r)));
    EXPECT_TRUE(lit(at(100, 24 + r, 24)));
}

TEST_F(RealFrames, ThePointerTurnsFromLowerLeftToLowerRight) {
    const float d = 9 * 0.7071f;
    EXPECT_TRUE(bright(at(0, 24 - d, 24 - d)));
    EXPECT_TRUE(dark(at(0, 24 + d, 24 - d)));
    EXPECT_TRUE(bright(at(100, 24 + d, 24 - d)));
    EXPECT_TRUE(dark(at(100, 24 - d, 24 - d)));
    EXPECT_TRUE(bright(at(50, 24, 33)));  // frame 63: just about upright
}

TEST_F(RealFrames, TheCornersCarryTheFaceColourOpaque) {
    // The knob replaces what lies beneath it: its corners must match the face.
    tk::Bundle b = tk::Bundle::bundleWithPath(PULSEWANE_TEST_BUNDLE);
    cairo_surface_t* face = cairo_image_surface_create_from_png(b.pathForImageResource("tremolobk").c_str());
    Pixel faceUnderKnob = testpix::atPoint(face, 2, 400, kFrame.x + 1, kFrame.y + 1);
    cairo_surface_destroy(face);
    for (int32_t v : {0, 57, 100}) {
        Pixel corner = at(v, 1, 1);
        EXPECT_EQ(corner.a, 255);
        EXPECT_TRUE(testpix::near(corner, faceUnderKnob, 1)) << v;
    }
}

}  // namespace
