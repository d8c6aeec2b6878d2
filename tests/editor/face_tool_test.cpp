// pulsewane-face as a user runs it: what it writes for a program, and how
// it refuses a wrong command line.
#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace
