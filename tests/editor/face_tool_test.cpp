// pulsewane-face as a user runs it: what it writes for a program, the
// syncing editions' face it draws with their syncs and a tempo, and how it
// refuses a wrong command line.
#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "face/FaceLayout.h"

namespace fs = std::filesystem;

namespace {

class FaceToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("pulsewane-face-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    int run(const std::vector<std::string>& args) {
        std::string command = std::string("'") + PULSEWANE_FACE_TOOL + "'";
        for (const auto& a : args) command += " '" + a + "'";
        command += " 2>/dev/null";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string out(const std::string& name) { return (dir / name).string(); }

    fs::path dir;
};

// The pixels of a rectangle given in points from the face's top-left corner.
std::vector<uint32_t> pixels(cairo_surface_t* s, int x, int top, int w, int h) {
    std::vector<uint32_t> result;
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int row = top * 2; row < (top + h) * 2; ++row)
        for (int col = x * 2; col < (x + w) * 2; ++col)
            result.push_back(reinterpret_cast<const uint32_t*>(data + row * stride)[col]);
    return result;
}

TEST_F(FaceToolTest, WritesTheFaceAtTwiceItsSize) {
    ASSERT_EQ(run({"--program", "Wurli Classic", out("wurli.png")}), 0);
    ASSERT_EQ(run({out("waves.png"), "--program", "Waves"}), 0);
    cairo_surface_t* wurli = cairo_image_surface_create_from_png(out("wurli.png").c_str());
    cairo_surface_t* waves = cairo_image_surface_create_from_png(out("waves.png").c_str());
    ASSERT_EQ(cairo_surface_status(wurli), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_surface_status(waves), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(wurli), 506);
    EXPECT_EQ(cairo_image_surface_get_height(wurli), 800);

    // Stereo panner: 0 in one program, 0.48 in the other. Mix: 1 in both,
    // and the same rate code, so the same 44.1 kHz button lit.
    EXPECT_NE(pixels(wurli, 154, 150, 48, 48), pixels(waves, 154, 150, 48, 48));
    EXPECT_EQ(pixels(wurli, 104, 275, 48, 48), pixels(waves, 104, 275, 48, 48));
    EXPECT_EQ(pixels(wurli, 40, 335, 180, 25), pixels(waves, 40, 335, 180, 25));
    // The lit button differs from an unlit one.
    EXPECT_NE(pixels(wurli, 48, 341, 13, 13), pixels(wurli, 78, 341, 13, 13));
    cairo_surface_destroy(wurli);
    cairo_surface_destroy(waves);
}

TEST_F(FaceToolTest, WritesTheFaceAtTheScaleAsked) {
    ASSERT_EQ(run({"--scale", "1", "--program", "Rotary", out("one.png")}), 0);
    ASSERT_EQ(run({"--program", "Rotary", "--scale", "2", out("two.png")}), 0);
    cairo_surface_t* one = cairo_image_surface_create_from_png(out("one.png").c_str());
    cairo_surface_t* two = cairo_image_surface_create_from_png(out("two.png").c_str());
    ASSERT_EQ(cairo_surface_status(one), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_surface_status(two), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(one), 253);
    EXPECT_EQ(cairo_image_surface_get_height(one), 400);
    EXPECT_EQ(cairo_image_surface_get_width(two), 506);
    EXPECT_EQ(cairo_image_surface_get_height(two), 800);
    cairo_surface_destroy(one);
    cairo_surface_destroy(two);
}

TEST_F(FaceToolTest, RefusesWhatItCannotDo) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{}, 2},
        {{"--program"}, 2},
        {{"--program", "Nowhere", out("x.png")}, 2},
        {{"--program", "Waves"}, 2},
        {{"--program", "Waves", "--size", out("x.png")}, 2},
        {{"--program", "Waves", "--scale", "3", out("x.png")}, 2},
        {{"--program", "Waves", out("x.png"), "--scale"}, 2},
        {{"--program", "Waves", (dir / "missing" / "x.png").string()}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size());
        EXPECT_EQ(run(c.args), c.status);
        EXPECT_FALSE(fs::exists(out("x.png")));
    }
}

// A face the tool drew, read back, with its pixels by point at its scale.
class Picture {
public:
    Picture(const std::string& path, int scale)
        : surface(cairo_image_surface_create_from_png(path.c_str())), scale(scale) {}
    ~Picture() { cairo_surface_destroy(surface); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface); }
    int height() const { return cairo_image_surface_get_height(surface); }
    uint32_t at(int px, int py) const {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        return reinterpret_cast<const uint32_t*>(data +
                                                 py * cairo_image_surface_get_stride(surface))[px];
    }
    // The brightest pixel's mean of red, green and blue in a box of the
    // layout (points, y up): a knob's pointer.
    double brightest(layout::Box b) const {
        double most = 0;
        forEachPixel(b, [&](int px, int py) {
            uint32_t p = at(px, py);
            most = std::max(most, (((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff)) / 3.0);
        });
        return most;
    }
    template <typename F>
    void forEachPixel(layout::Box b, F&& f) const {
        const int left = int(b.x * scale), right = int((b.x + b.width) * scale);
        const int top = int((layout::kFaceHeight - b.y - b.height) * scale);
        const int bottom = int((layout::kFaceHeight - b.y) * scale);
        for (int py = top; py < bottom; ++py)
            for (int px = left; px < right; ++px) f(px, py);
    }

    cairo_surface_t* surface;
    int scale;
};

// The pixels where two pictures of one size differ, as a box in pixels.
struct PixelBounds {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int count = 0;
};

PixelBounds differences(const Picture& a, const Picture& b, layout::Box within) {
    PixelBounds d;
    a.forEachPixel(within, [&](int px, int py) {
        if (a.at(px, py) == b.at(px, py)) return;
        ++d.count;
        d.left = std::min(d.left, px);
        d.right = std::max(d.right, px);
        d.top = std::min(d.top, py);
        d.bottom = std::max(d.bottom, py);
    });
    return d;
}

// Inside `box` by `inset` points, in pixels at the scale.
bool inside(const PixelBounds& d, layout::Box box, float inset, int scale) {
    const float left = (box.x + inset) * scale, right = (box.x + box.width - inset) * scale;
    const float top = (layout::kFaceHeight - box.y - box.height + inset) * scale;
    const float bottom = (layout::kFaceHeight - box.y - inset) * scale;
    return d.left >= left && d.right < right && d.top >= top && d.bottom < bottom;
}

layout::Box boxOf(layout::Square s) { return {s.x, s.y, s.size, s.size}; }

// A synced speed's caption strip: 11 points tall with the caption's
// baseline 3 up, under its knob, as wide as a synced readout may be.
layout::Box readoutBox(int32_t speed) {
    const layout::KnobPlace& place = layout::knobPlace(speed);
    const float middle = place.square.x + place.square.size / 2;
    return {middle - layout::kSyncedReadoutWidth / 2, place.square.y - place.captionGap - 3,
            layout::kSyncedReadoutWidth, 11};
}

// The syncing editions' face with its longest texts, against the VST 2
// edition's face of the same program and the syncing face with other
// texts: the selectors' and the readouts' texts lie inside their places,
// the synced knobs are dimmed, nothing else on the face changed, and the
// VST 2 face is the one it always was (its own tests hold it to the pixel).
TEST_F(FaceToolTest, ASyncedFaceDrawsItsTextsInsideTheirPlacesAndNothingElse) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const std::string s = std::to_string(scale);
        auto draw = [&](const std::string& name, std::vector<std::string> extra) {
            std::vector<std::string> args = {"--program", "Wurli Classic", "--scale", s};
            args.insert(args.end(), extra.begin(), extra.end());
            args.push_back(out(name + s + ".png"));
            EXPECT_EQ(run(args), 0) << name;
            return out(name + s + ".png");
        };
        Picture vst2(draw("vst2", {}), scale);
        Picture free(draw("free", {"--edition", "lv2"}), scale);
        Picture longest(draw("longest", {"--edition", "clap", "--tremolo-sync", "1/16 T",
                                         "--panner-sync", "1/32", "--tempo", "999"}),
                        scale);
        Picture other(draw("other", {"--edition", "vst3", "--tremolo-sync", "1/4", "--panner-sync",
                                     "2/1", "--tempo", "60"}),
                      scale);
        for (const Picture* p : {&vst2, &free, &longest, &other}) {
            ASSERT_TRUE(p->ok());
            EXPECT_EQ(p->width(), 253 * scale);
            EXPECT_EQ(p->height(), 400 * scale);
        }
        const layout::Box face{0, 0, layout::kFaceWidth, layout::kFaceHeight};

        // Free: the selectors are all that the syncing editions add.
        PixelBounds added = differences(vst2, free, face);
        EXPECT_GT(added.count, 0);
        const layout::Box tremoloSelector = layout::kSyncSelectors[0].box;
        const layout::Box pannerSelector = layout::kSyncSelectors[1].box;
        for (const layout::Box& selector : {tremoloSelector, pannerSelector})
            EXPECT_GT(differences(vst2, free, selector).count, 0)
                << "no selector at " << selector.x;
        EXPECT_EQ(added.count, differences(vst2, free, tremoloSelector).count +
                                   differences(vst2, free, pannerSelector).count)
            << "the Free face differs outside the selectors";

        // Synced: within each selector the two note values' texts differ
        // only inside its outline.
        for (const layout::Box& selector : {tremoloSelector, pannerSelector}) {
            PixelBounds text = differences(longest, other, selector);
            EXPECT_GT(text.count, 0);
            EXPECT_TRUE(inside(text, selector, 1.0f, scale))
                << "a selector's text reaches its outline at " << selector.x;
        }
        // The readouts' texts (tempo and note value differ) inside their strips.
        for (int32_t speed : {kTremoloSpeed, kPannerSpeed}) {
            const layout::Box strip = readoutBox(speed);
            PixelBounds text = differences(longest, other, strip);
            EXPECT_GT(text.count, 0);
            EXPECT_TRUE(inside(text, strip, 0.5f, scale)) << "a readout's text leaves its strip";
            // Nothing of it past the strip: the face below and beside it is Free's.
            const layout::Box knob = boxOf(layout::knobPlace(speed).square);
            EXPECT_LT(longest.brightest(knob), 0.75 * free.brightest(knob))
                << "the synced speed knob is not dimmed";
        }
        // Everything but the selectors, the speed knobs and their strips is the Free face's.
        const layout::Box changed[] = {tremoloSelector,
                                       pannerSelector,
                                       readoutBox(kTremoloSpeed),
                                       readoutBox(kPannerSpeed),
                                       boxOf(layout::knobPlace(kTremoloSpeed).square),
                                       boxOf(layout::knobPlace(kPannerSpeed).square)};
        int expected = 0;
        for (const layout::Box& b : changed) expected += differences(longest, free, b).count;
        EXPECT_EQ(differences(longest, free, face).count, expected)
            << "the synced face drew outside its selectors, speed knobs and readouts";
        EXPECT_EQ(differences(longest, free, boxOf(layout::knobPlace(kMix).square)).count, 0);
    }
}

// The sync options take what a host could report, and belong to the
// editions that have sync.
TEST_F(FaceToolTest, TheSyncOptionsTakeWhatAHostCouldSay) {
    struct Case {
        std::vector<std::string> options;
        int status;
    };
    const Case cases[] = {
        {{"--edition", "lv2"}, 0},
        {{"--edition", "clap", "--tremolo-sync", "1/8T", "--panner-sync", "free"}, 0},
        {{"--edition", "vst3", "--tempo", "999"}, 0},
        {{"--edition", "vst3", "--tempo", "0.5", "--panner-sync", "1/4."}, 0},
        {{"--edition", "vst4"}, 2},
        {{"--edition"}, 2},
        {{"--edition", "lv2", "--tremolo-sync", "1/7"}, 2},
        {{"--edition", "lv2", "--panner-sync"}, 2},
        {{"--edition", "lv2", "--tempo", "0"}, 2},
        {{"--edition", "lv2", "--tempo", "1000"}, 2},
        {{"--edition", "lv2", "--tempo", "nan"}, 2},
        {{"--edition", "lv2", "--tempo", "120bpm"}, 2},
        {{"--tremolo-sync", "1/4"}, 2},  // the VST 2 edition has no sync
        {{"--edition", "vst2", "--tempo", "120"}, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--program", "Waves"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(out("x.png"));
        SCOPED_TRACE(c.options.size() > 1 ? c.options[1] : "");
        EXPECT_EQ(run(args), c.status);
        EXPECT_EQ(fs::exists(out("x.png")), c.status == 0);
        fs::remove(out("x.png"));
    }
}

}  // namespace
