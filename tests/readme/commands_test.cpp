// The commands a user copies from the README run as written, taken from the
// page itself: every line of its `sh` blocks, in a fresh folder that is also
// HOME, where `build` is this build. The `./build.sh` lines are left out:
// they rebuild the tree (./build.sh test is the whole of CI).
#include <gtest/gtest.h>

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/readme/Pictures.h"
#include "tests/readme/Readme.h"
#include "tests/render/AudioFixtures.h"

namespace {

// `command` run by bash in `folder`, with HOME there; its exit status and
// what it printed.
int run(const std::string& folder, const std::string& command, std::string* output) {
    std::string quoted;
    for (char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    std::string line = "cd '" + folder + "' && HOME='" + folder + "' bash -euc '" + quoted + "' 2>&1";
    std::FILE* pipe = popen(line.c_str(), "r");
    char buffer[4096];
    while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output->append(buffer, got);
    return pclose(pipe);
}

// A word of a command as a path: "~/" is HOME, a relative path is in HOME.
std::string pathIn(const std::string& home, const std::string& word) {
    if (word.rfind("~/", 0) == 0) return home + word.substr(1);
    if (!word.empty() && word[0] == '/') return word;
    return home + "/" + word;
}

bool isTool(const std::vector<std::string>& words, const std::string& tool) {
    return !words.empty() && std::filesystem::path(words[0]).filename() == tool;
}

// The editions' folders in a user's home as the install lists name them:
// `~/.lv2/Pulsewane.lv2/` and the like.
std::set<std::string> installedFolders(const std::string& markdown) {
    std::set<std::string> folders;
    std::regex folder("`~/(\\.[a-z0-9]+/Pulsewane\\.[a-z0-9]+)/?`");
    for (std::sregex_iterator at(markdown.begin(), markdown.end(), folder), end; at != end; ++at) {
        folders.insert((*at)[1]);
    }
    return folders;
}

int frames(const std::string& path, int* channels) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return -1;
    sf_close(file);
    *channels = info.channels;
    return static_cast<int>(info.frames);
}

TEST(ReadmeCommands, RunAsWritten) {
    const std::string readme = readmeText();
    const std::set<std::string> folders = installedFolders(readme);
    ASSERT_GE(folders.size(), 3u) << "the install lists name no folders";

    TempDir home;
    std::filesystem::create_directory_symlink(BUILD_DIR, home.file("build"));

    int installs = 0, renders = 0, faces = 0;
    for (const std::string& command : shellCommands(readme)) {
        if (command.rfind("./build.sh", 0) == 0) continue;
        SCOPED_TRACE(command);
        std::vector<std::string> words = shellWords(command);
        const bool render = isTool(words, "pulsewane-render");
        if (render) {
            // The user's own file: a second of the demo's chord.
            ASSERT_GE(words.size(), 3u);
            std::string in = pathIn(home.path(), words[words.size() - 2]), made;
            ASSERT_EQ(run(home.path(), "build/tools/demo/pulsewane-demo-signal '" + in + "' 1", &made), 0)
                << made;
        }

        std::string output;
        ASSERT_EQ(run(home.path(), command, &output), 0) << output;

        if (words.size() >= 2 && words[0] == "cmake" && words[1] == "--install") {
            ++installs;
            auto prefix = std::find(words.begin(), words.end(), "--prefix");
            std::string root = prefix != words.end() && prefix + 1 != words.end()
                                   ? pathIn(home.path(), prefix[1])
                                   : home.path();
            for (const std::string& folder : folders) {
                EXPECT_TRUE(std::filesystem::exists(root + "/" + folder)) << root << "/" << folder;
            }
        } else if (render) {
            ++renders;
            int inChannels = 0, outChannels = 0;
            int in = frames(pathIn(home.path(), words[words.size() - 2]), &inChannels);
            int out = frames(pathIn(home.path(), words.back()), &outChannels);
            EXPECT_GT(in, 0);
            EXPECT_EQ(out, in) << output;
            EXPECT_EQ(outChannels, 2);
        } else if (isTool(words, "pulsewane-face")) {
            ++faces;
            // The face's size at 2x, as the README's own picture has it.
            PictureDifference difference =
                comparePictures(SOURCE_DIR "/docs/images/face.png", pathIn(home.path(), words.back()));
            EXPECT_EQ(difference.problem, "") << output;
        }
    }
    EXPECT_GE(installs, 1) << "the README shows no install into a prefix";
    EXPECT_GE(renders, 1) << "the README shows no render";
    EXPECT_GE(faces, 1) << "the README shows no face drawn";
}

}  // namespace
