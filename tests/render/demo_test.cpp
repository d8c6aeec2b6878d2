// The README's demo end to end: run_demo.sh renders every factory program
// with this build's tools, takes the editor's screenshots at 1x and 2x (on a
// private Xvfb: it needs xvfb, xdotool and imagemagick), draws the syncing
// editions' face synced, and ends with the table of rates and files.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <utility>
#include <sstream>
#include <string>

#include "AudioFixtures.h"
#include "ReferenceHost.h"

namespace {

std::string runDemo(const std::string& out, int* status) {
    std::string command = "bash '" DEMO_SCRIPT "' '" BUILD_DIR "' '" + out + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
    *status = pclose(pipe);
    return output;
}

// The rate as the table shows it, between its column's spaces.
std::string rate(float speed, int steps) {
    char text[32];
    std::snprintf(text, sizeof text, " %.2f ", 441000.0 * double(speed) / steps);
    return text;
}

TEST(Demo, RendersEveryProgramAndTabulatesItsRates) {
    TempDir dir;
    int status = -1;
    std::string output = runDemo(dir.path(), &status);
    ASSERT_EQ(status, 0) << output;

    ReferenceHost plugin;
    AEffect* effect = plugin.effect();
    Audio dry = readAudio(dir.file("test-signal.wav"));
    for (int32_t n = 0; n < effect->numPrograms; ++n) {
        char name[256] = {};
        plugin.dispatch(effGetProgramNameIndexed, n, 0, name);
        plugin.setProgram(n);
        SCOPED_TRACE(name);

        // The row: number, name, both rates from the program's speeds.
        std::istringstream lines(output);
        std::string line, row, number = std::to_string(n);
        number += ' ';
        while (std::getline(lines, line)) {
            if (line.rfind(number, 0) == 0 && line.find(name) != std::string::npos) {
                row = line;
            }
        }
        ASSERT_FALSE(row.empty()) << output;
        EXPECT_NE(row.find(rate(plugin.parameter(1), 18002)), std::string::npos) << row;
        EXPECT_NE(row.find(rate(plugin.parameter(3), 36004)), std::string::npos) << row;

        // Each file the row names exists: a stereo render as long as the
        // signal, and a PNG picture.
        std::string files = row.substr(row.rfind("   ") + 3);
        std::istringstream names(files);
        std::string file;
        int wavs = 0, pngs = 0;
        while (std::getline(names, file, ',')) {
            file.erase(0, file.find_first_not_of(' '));
            std::string path = dir.file(file);
            ASSERT_TRUE(std::filesystem::exists(path)) << path;
            if (file.ends_with(".wav")) {
                ++wavs;
                Audio rendered = readAudio(path);
                EXPECT_EQ(rendered.channels.size(), 2u);
                EXPECT_EQ(rendered.frames(), dry.frames());
            } else if (file.ends_with(".png")) {
                ++pngs;
                EXPECT_EQ(fileBytes(path).substr(0, 8), "\x89PNG\r\n\x1a\n");
            }
        }
        EXPECT_EQ(wavs, 1);
        EXPECT_GE(pngs, 1);
    }

    // The editor's screenshots at both scales, and the syncing editions'
    // face at 2x: the face's size in pixels.
    const std::pair<const char*, uint32_t> pictures[] = {
        {"editor-scale1.png", 1}, {"editor-scale2.png", 2}, {"synced-face.png", 2}};
    EXPECT_NE(output.find("Synced face: synced-face.png"), std::string::npos) << output;
    for (const auto& [name, scale] : pictures) {
        std::string path = dir.file(name);
        SCOPED_TRACE(path);
        std::string png = fileBytes(path);
        ASSERT_GE(png.size(), 24u);
        EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
        auto number = [&](size_t at) {
            return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
                   (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
        };
        EXPECT_EQ(number(16), 253u * scale);  // the header's width and height
        EXPECT_EQ(number(20), 400u * scale);
    }
}

}  // namespace
