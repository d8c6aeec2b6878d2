// Images by reference: decoded on first use, drawn upright and scaled into
// any rectangle, by copy or blended, at an opacity; a missing file draws
// nothing.
#include "tests/toolkit/pixels.h"
#include "face/toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tk;
using testpix::Pixel;

namespace {

// Renders small trees of views offscreen and compares chosen pixels of the result with worked-out
// colours. The fixture writes its PNG files once for the whole suite. A test then refers to one by
// path, wraps the image in a view that draws it over its own bounds, and passes the views to
// render(), which puts them under a fresh root and returns a cairo surface that the test destroys.
// Where the backdrop matters, a plain coloured view goes in first, so that what the picture
// covers, blends with or leaves alone can be read off.
class ImageView : public View {
public:
    ImageView(Rect frame, ImagePtr image, CompositingOperation op, float fraction = 1)
        : View(frame), image(std::move(image)), op(op), fraction(fraction) {}
    // The picture goes to the view's whole bounds, whatever rectangle is asked to be redrawn. An
    // empty source rectangle stands for the whole picture, as the scaling test below shows.
    void drawRect(Rect) override { image->drawInRect(bounds(), ZeroRect, op, fraction); }
    ImagePtr image;
    CompositingOperation op;
    float fraction;
};

class Fill : public View {
public:
    Fill(Rect frame, Color c) : View(frame), c(c) {}
    void drawRect(Rect) override {
        // Cairo takes the colour unpremultiplied here and premultiplies it as it stores it.
        cairo_set_source_rgba(currentContext(), c.red, c.green, c.blue, c.alpha);
        // Paint fills whatever clip is in force, not the view's bounds. The fills here are as
        // large as their surface, so the two agree.
        cairo_paint(currentContext());
    }
    Color c;
};

struct Images : testing::Test {
    // Runs once, before the first test of the suite, which is why the folder is a static member.
    // Tests that need another file write it themselves.
    static void SetUpTestSuite() {
        dir = testpix::scratchDir("images");
        // 4 x 8 pixels: top two rows red, the rest blue.
        testpix::writePng(dir / "split.png", 4, 8, 0, 0, 1, 1, 2, 1, 0, 0, 1);
        // Half-transparent white.
        testpix::writePng(dir / "half.png", 2, 2, 1, 1, 1, 0.5);
        // This file exists and opens but holds no PNG, so it fails at decoding, a different case
        // from a path with nothing behind it.
        std::filesystem::path garbage = dir / "garbage.png";
        FILE* f = fopen(garbage.c_str(), "w");
        fputs("not a picture", f);
        fclose(f);
    }
    // The folder's name carries the process id, so removing it leaves the fixtures of another
    // running test process alone.
    static void TearDownTestSuite() { std::filesystem::remove_all(dir); }
    static std::filesystem::path dir;

    // The first child is the rearmost. The surface measures w x h times the scale, so 30 x 50
    // points at 2 give 60 x 100 pixels. The root goes away on return, and a view can be passed in
    // again for another rendering.
    cairo_surface_t* render(std::vector<ViewPtr> children, float w, float h, double scale = 1) {
        auto root = std::make_shared<View>(Rect{0, 0, w, h});
        for (auto& c : children) root->addSubview(c);
        return renderView(*root, scale);
    }
};
std::filesystem::path Images::dir;

TEST_F(Images, DecodesLazilyAndKnowsItsSize) {
    auto image = Image::initByReferencingFile(dir / "split.png");
    EXPECT_EQ(image->path(), (dir / "split.png").string());
    EXPECT_TRUE(image->isValid());
    EXPECT_EQ(image->pixelSize().width, 4);
    EXPECT_EQ(image->pixelSize().height, 8);
}

TEST_F(Images, ThePixelsAreReadAtTheFirstDrawAndKept) {
    std::filesystem::path later = dir / "later.png";
    auto image = Image::initByReferencingFile(later);  // no file yet
    testpix::writePng(later, 2, 2, 0, 1, 0, 1);
    auto v = std::make_shared<ImageView>(Rect{0, 0, 10, 10}, image, CompositingOperation::Copy);
    // The first pass must read the file, as it did not exist when the image was made. The second
    // must do without it. Its own remove() then finds nothing, which is no error.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_surface_t* s = render({v}, 10, 10);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_TRUE(testpix::near(testpix::atPoint(s, 1, 10, 5, 5), (Pixel{255, 0, 255, 0}))) << pass;
        cairo_surface_destroy(s);
        std::filesystem::remove(later);  // the second pass draws what the first read
    }
}

TEST_F(Images, MissingOrUnreadableFilesDrawNothing) {
    for (const char* name : {"nothing-here.png", "garbage.png", ""}) {
        // The empty name has to stay empty: joined to the folder it would name the folder itself,
        // another case.
        std::string path = *name ? (dir / name).string() : "";
        auto image = Image::initByReferencingFile(path);
        EXPECT_FALSE(image->isValid()) << name;
        EXPECT_EQ(image->pixelSize().width, 0);
        // Copy is the stricter choice here: a transparent picture drawn by mistake would wipe out
        // the green below it, while with blending it would go unnoticed.
        auto v = std::make_shared<ImageView>(Rect{0, 0, 10, 10}, image, CompositingOperation::Copy);
        auto under = std::make_shared<Fill>(Rect{0, 0, 10, 10}, Color{0, 1, 0, 1});
        cairo_surface_t* s = render({under, v}, 10, 10);
        EXPECT_TRUE(testpix::near(testpix::atPoint(s, 1, 10, 5, 5), (Pixel{255, 0, 255, 0})));
        cairo_surface_destroy(s);
    }
}

TEST_F(Images, DrawnUprightAndScaledToFillTheRectangle) {
    auto image = Image::initByReferencingFile(dir / "split.png");
    // 4 x 8 pixels into 20 x 40 points at twice the resolution.
    auto v = std::make_shared<ImageView>(Rect{5, 5, 20, 40}, image, CompositingOperation::Copy);
    cairo_surface_t* s = render({v}, 30, 50, 2);
    const Pixel red{255, 255, 0, 0}, blue{255, 0, 0, 255}, clear{0, 0, 0, 0};
    // The view spans y 5 to 45, and the red 2 rows of 8 become its top 10 points, y 35 to 45. An
    // upside-down drawing would have blue here.
    EXPECT_TRUE(testpix::near(testpix::atPoint(s, 2, 50, 15, 42), red, 8));   // top quarter
    EXPECT_TRUE(testpix::near(testpix::atPoint(s, 2, 50, 15, 10), blue, 8));  // bottom
    EXPECT_TRUE(testpix::near(testpix::atPoint(s, 2, 50, 5, 5), blue, 8));    // corner filled
    // The far corner: x 24 at scale 2 is pixel column 49, the last one the view covers (10 to 49).
    EXPECT_TRUE(testpix::near(testpix::atPoint(s, 2, 50, 24, 44), red, 8));
    EXPECT_TRUE(testpix::near(testpix::atPoint(s, 2, 50, 3, 10), clear));     // outside
    EXPECT_TRUE(testpix::near(testpix::atPoint(s, 2, 50, 26, 10), clear));
    cairo_surface_destroy(s);
}

TEST_F(Images, CopyReplacesAlphaIncludedWhileSourceOverBlends) {
    auto half = Image::initByReferencingFile(dir / "half.png");
    struct Case {
        CompositingOperation op;
        Pixel expected;
    } cases[] = {
        // White at half opacity, premultiplied: 128 of each; nothing of the red.
        {CompositingOperation::Copy, {128, 128, 128, 128}},
        // Over opaque red: white blended half and half with red.
        {CompositingOperation::SourceOver, {255, 255, 128, 128}},
    };
    // Both cases share one image, so a draw must not alter the pixels it keeps. For the blended
    // case, red comes to 128 + 255 x (1 - 128/255) = 255, while green and blue stay at 128.
    for (auto& c : cases) {
        auto under = std::make_shared<Fill>(Rect{0, 0, 10, 10}, Color{1, 0, 0, 1});
        auto v = std::make_shared<ImageView>(Rect{0, 0, 10, 10}, half, c.op);
        cairo_surface_t* s = render({under, v}, 10, 10);
        Pixel p = testpix::atPoint(s, 1, 10, 5, 5);
        EXPECT_TRUE(testpix::near(p, c.expected)) << int(c.op) << ": " << p.a << " " << p.r << " "
                                                  << p.g << " " << p.b;
        cairo_surface_destroy(s);
    }
}

TEST_F(Images, TheFractionIsTheOpacity) {
    auto split = Image::initByReferencingFile(dir / "split.png");
    auto v = std::make_shared<ImageView>(Rect{0, 0, 4, 8}, split, CompositingOperation::SourceOver, 0.5f);
    cairo_surface_t* s = render({v}, 4, 8);
    // Point (1, 1) lies in the blue part. On an empty surface, opaque blue at 0.5 leaves alpha 128
    // and, premultiplied, blue 128.
    EXPECT_TRUE(testpix::near(testpix::atPoint(s, 1, 8, 1, 1), (Pixel{128, 0, 0, 128})));
    cairo_surface_destroy(s);
}

TEST_F(Images, RepeatedDrawsAtOneSizeGiveTheSamePixels) {
    auto image = Image::initByReferencingFile(dir / "split.png");
    // 13 is a multiple of neither 4 nor 8, so the scaling is uneven and a change in how it is done
    // would show.
    auto v = std::make_shared<ImageView>(Rect{0, 0, 13, 13}, image, CompositingOperation::Copy);
    cairo_surface_t* first = render({v}, 13, 13, 1);
    auto big = std::make_shared<ImageView>(Rect{0, 0, 13, 13}, image, CompositingOperation::Copy);
    cairo_surface_t* other = render({big}, 13, 13, 3);  // another size in between
    cairo_surface_t* again = render({v}, 13, 13, 1);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
            Pixel a = testpix::at(first, x, y), b = testpix::at(again, x, y);
            // Tolerance 0: the drawing at 39 x 39 pixels in between must leave no trace in the
            // later one at 13 x 13.
            ASSERT_TRUE(testpix::near(a, b, 0)) << x << "," << y;
        }
    cairo_surface_destroy(first);
    cairo_surface_destroy(other);
    cairo_surface_destroy(again);
}

}  // namespace
