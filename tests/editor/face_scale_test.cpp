// The face's scale: which source decides, what the VST 2 host reads as the
// rectangle before and after an open, and the windows the face shows in at
// 2x, on the offscreen toolkit (tests/x11 does the same on an X server).
#include "EditorFixture.h"

#include "face/FaceScale.h"

#include <cmath>
#include <cstdlib>
#include <optional>

using namespace editortest;

namespace {

// Each source is tried in turn: the host, the environment, the resources, then a default of 1. A
// source decides only if its value is a finite positive number, so null, nan, infinity, 0, -2.0,
// "2x" and an empty string all pass the choice on. The deciding value is rounded and held to 1 or
// 2: 1.49 gives 1, 1.5 gives 2 and 3.0 still gives 2. A valid 1 counts as a decision and beats a 2
// from a later source.
TEST(FaceScale, TheFirstSourceThatAppliesDecides) {
    const double nan = std::nan("");
    struct Case {
        std::optional<double> host;
        const char* environment;
        std::optional<double> resources;
        int scale;
    };
    const Case cases[] = {
        {std::nullopt, nullptr, std::nullopt, 1},
        {2.0, nullptr, std::nullopt, 2},
        {1.5, nullptr, std::nullopt, 2},
        {1.49, nullptr, std::nullopt, 1},
        {3.0, nullptr, std::nullopt, 2},
        {1.0, "2", 2.0, 1},                // the host first
        {std::nullopt, "2", 1.0, 2},       // then the environment
        {std::nullopt, "1.25", 2.0, 1},
        {std::nullopt, nullptr, 2.0, 2},   // then Xft.dpi / 96: 192 dpi
        {std::nullopt, nullptr, 1.25, 1},  // 120 dpi
        {0.0, nullptr, 2.0, 2},            // what does not apply is passed over
        {-2.0, "x", 2.0, 2},
        {nan, "", 2.0, 2},
        {std::nullopt, "2x", 2.0, 2},
        {std::nullopt, "0", std::nullopt, 1},
        {HUGE_VAL, "inf", std::nullopt, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseFaceScale(c.host, c.environment, c.resources), c.scale)
            << (c.host ? *c.host : -99) << " " << (c.environment ? c.environment : "unset") << " "
            << (c.resources ? *c.resources : -99);
}

// The two codes name the scale message only as a pair: this one goes as the index and kAeCs as the
// value. The swapped pair is answered 0 and changes nothing.
constexpr int32_t kPreS = fourCharCode('P', 'r', 'e', 'S');
constexpr int32_t kAeCs = fourCharCode('A', 'e', 'C', 's');

class EditorScaleTest : public EditorFixture {
protected:
    // The environment variable and the toolkit's resource factor outlive the fixture, so a value
    // left here would decide the scale in later tests of the same process.
    void TearDown() override {
        unsetenv("PULSEWANE_SCALE");
        tk::offscreen::setResourceScaleFactor(std::nullopt);
        EditorFixture::TearDown();
    }
    // The scale itself travels in opt; the pointer argument is unused. The answer is 1 for a
    // message that was taken and 0 for one that was not.
    intptr_t vendorMessage(int32_t index, intptr_t value, float opt) {
        return synth->dispatcher(effVendorSpecific, index, value, nullptr, opt);
    }
    // The effect sets the pointer to a rectangle of its own, and the copy keeps later changes out
    // of the result. If no rectangle comes back, the four -1 values give a size of 0 x 0, which no
    // test here expects.
    ERect rectFromHost() {
        ERect* r = nullptr;
        EXPECT_EQ(synth->dispatcher(effEditGetRect, 0, 0, &r, 0), 1);
        return r ? *r : ERect{-1, -1, -1, -1};
    }
    static std::pair<int, int> size(ERect r) { return {r.right - r.left, r.bottom - r.top}; }
};

// The rows run in order on one effect, so each starts from the scale the row before left. The
// swapped message comes while the scale is 1, so taking it for a real one would show as 506 x 800.
// The second 2 is there so that the closing 0 has something to undo.
TEST_F(EditorScaleTest, TheHostsScaleMessageSizesTheRectangleBeforeTheOpen) {
    struct Case {
        const char* name;
        int32_t index;
        intptr_t value;
        float opt;
        intptr_t answer;
        std::pair<int, int> size;
    };
    const Case cases[] = {
        {"no message yet", 0, 0, 0, 0, {253, 400}},
        {"2", kPreS, kAeCs, 2.0f, 1, {506, 800}},
        {"1.5", kPreS, kAeCs, 1.5f, 1, {506, 800}},
        {"1.25", kPreS, kAeCs, 1.25f, 1, {253, 400}},
        {"another vendor's message", kAeCs, kPreS, 2.0f, 0, {253, 400}},
        {"2 again", kPreS, kAeCs, 2.0f, 1, {506, 800}},
        {"0 takes the host's word back", kPreS, kAeCs, 0.0f, 1, {253, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vendorMessage(c.index, c.value, c.opt), c.answer);
        EXPECT_EQ(size(rectFromHost()), c.size);
    }
    EXPECT_TRUE(hostCalls().empty());
}

TEST_F(EditorScaleTest, AnEmbeddedOpenAtTwoEnlargesTheHostsWindowToTheFaceInPixels) {
    vendorMessage(kPreS, kAeCs, 2.0f);
    // The frame is 500 tall and the content 478, which leaves the 22 points that must survive the
    // resize.
    HostWindow host({10, 20, 500, 500}, 478);
    ASSERT_TRUE(editor().open(host.handle()));
    EXPECT_EQ(editor().getScale(), 2);
    EXPECT_EQ(host.window->backingScale(), 2.0);
    // Points: 253 wide, 400 plus the 22 the window has besides its content.
    EXPECT_EQ(host.window->frame(), (tk::Rect{10, 20, 253, 422}));
    EXPECT_EQ(view()->frame(), (tk::Rect{0, 0, 253, 400}));
    // The host's rectangle is in pixels, unlike the frames above: 400 and 253 points at 2 become
    // 800 and 506.
    ERect r = rect();
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom, 800);
    EXPECT_EQ(r.right, 506);
    // The face draws at 2: its window's image is twice its points.
    host.window->makeKeyAndOrderFront(nullptr);
    host.window->display();
    cairo_surface_t* pixels = tk::offscreen::lastSurface(*host.window);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(pixels), 506);
    // The image covers the whole window, not just the face: 422 points at 2 are 844 pixels.
    EXPECT_EQ(cairo_image_surface_get_height(pixels), 844);
}

TEST_F(EditorScaleTest, AFloatingOpenAtTwoPlacesTheWindowInItsOwnPoints) {
    // The screen is given in pixels, so at a scale of 2 the placement has half of each number to
    // work with.
    tk::offscreen::setMainScreenSize(1440, 900);
    vendorMessage(kPreS, kAeCs, 2.0f);
    auto hostWindow = tk::Window::create({0, 0, 300, 300}, tk::WindowStyleTitled,
                                         tk::BackingStoreBuffered, true, nullptr);
    ASSERT_TRUE(editor().open(hostWindow->windowRef()));
    tk::Window* floating = editor().getFloatingWindow();
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->backingScale(), 2.0);
    // The screen is 720 x 450 points at 2: 360 - 320, 225 - 307.
    EXPECT_EQ(floating->contentRect(), (tk::Rect{40, -82, 253, 400}));
    // A floating open leaves the rectangle at 100 x 100, at any scale.
    EXPECT_EQ(size(rect()), (std::pair<int, int>{100, 100}));
}

TEST_F(EditorScaleTest, WithoutTheHostsWordTheEnvironmentThenXftDpiDecide) {
    struct Case {
        const char* name;
        const char* environment;
        std::optional<double> resources;
        std::optional<float> host;
        int scale;
    };
    const Case cases[] = {
        {"nothing", nullptr, std::nullopt, std::nullopt, 1},
        {"PULSEWANE_SCALE=2", "2", std::nullopt, std::nullopt, 2},
        {"Xft.dpi 192", nullptr, 2.0, std::nullopt, 2},
        {"PULSEWANE_SCALE=1 over Xft.dpi 192", "1", 2.0, std::nullopt, 1},
        {"the host's 1 over both", "2", 2.0, 1.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A host's message stays with the effect that received it, so each row needs a fresh one.
        synth = std::make_unique<RecordingSynth>();
        if (c.environment)
            setenv("PULSEWANE_SCALE", c.environment, 1);
        else
            unsetenv("PULSEWANE_SCALE");
        tk::offscreen::setResourceScaleFactor(c.resources);
        if (c.host) vendorMessage(kPreS, kAeCs, *c.host);
        // The size is read before the open and again after it, because a host may ask at either
        // time and must get the same answer.
        EXPECT_EQ(size(rectFromHost()), (std::pair<int, int>{253 * c.scale, 400 * c.scale}));
        HostWindow host({0, 0, 300, 300}, 300);
        ASSERT_TRUE(editor().open(host.handle()));
        EXPECT_EQ(editor().getScale(), c.scale);
        EXPECT_EQ(size(rect()), (std::pair<int, int>{253 * c.scale, 400 * c.scale}));
        // The close comes while the host window still exists; it goes at the end of this pass, and
        // the next pass replaces the effect.
        editor().close();
    }
}

// The pixel at (x, y) of an image, counted from its top-left corner.
uint32_t pixel(cairo_surface_t* s, int x, int y) {
    // Cairo may hold back drawing, so a flush must come before its memory is read directly.
    cairo_surface_flush(s);
    // The stride counts bytes and may include padding, so the row is found on a byte pointer
    // before the cast to 32-bit pixels.
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x];
}

// How many pixels of a square of `image` at (left, top) of `face` differ.
int differing(cairo_surface_t* face, int left, int top, cairo_surface_t* image) {
    // The image's size sets the bounds and nothing checks them against the face, so the square
    // must lie wholly inside it. Whole 32-bit words are compared, alpha included.
    int count = 0;
    for (int y = 0; y < cairo_image_surface_get_height(image); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(image); ++x)
            if (pixel(face, left + x, top + y) != pixel(image, x, y)) ++count;
    return count;
}

TEST_F(EditorScaleTest, AtTwoThePicturesAreShownPixelForPixel) {
    synth->setProgram(9);  // Rotary: depth 0.834999, so the knob shows frame 105
    editor().open(nullptr);
    // The scale is passed here directly, so the picture is at 2 although no host message was sent.
    cairo_surface_t* face = tk::renderView(*view(), 2.0);
    ASSERT_EQ(cairo_image_surface_get_width(face), 506);
    tk::Bundle bundle = tk::Bundle::bundleWithPath(PULSEWANE_TEST_BUNDLE);
    cairo_surface_t* panel =
        cairo_image_surface_create_from_png(bundle.pathForImageResource("tremolobk").c_str());
    cairo_surface_t* knob =
        cairo_image_surface_create_from_png(bundle.pathForResource("knob105", "png").c_str());
    // The header, where nothing lies over the panel: 506 x 200 pixels.
    cairo_surface_t* header = cairo_surface_create_for_rectangle(panel, 0, 0, 506, 200);
    // The rectangle surface is only a view into the panel, and cairo's image calls in differing()
    // need a real image surface, so the header is copied into one.
    cairo_surface_t* headerImage = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 506, 200);
    cairo_t* cr = cairo_create(headerImage);
    // SOURCE copies the pixels with their alpha as they are instead of blending them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, header, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    EXPECT_EQ(differing(face, 0, 0, headerImage), 0);
    // The tremolo depth knob (48, top 150) at 96 x 96.
    EXPECT_EQ(differing(face, 96, 300, knob), 0);
    for (auto* s : {headerImage, header, knob, panel, face}) cairo_surface_destroy(s);
}

}  // namespace
