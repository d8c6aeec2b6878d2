// Qtractor's plug-in scanner, the program Qtractor itself runs on every
// plug-in file it finds, indexes both editions: the VST 2 edition with its
// name, pins, six parameters and editor, the CLAP edition with its name,
// ports, five parameters, editor, state and real-time processing. The CLAP
// line's last field hashes a pointer and differs on every run: it is only
// checked to be a number. A scanner that is missing or disagrees fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* kScanner = "/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan";

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> list;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '|');) list.push_back(field);
    return list;
}

struct Scan {
    int status = -1;
    std::vector<std::string> lines;
    std::string all;
};

// One scanner process for every request, as Qtractor runs it: requests on
// its input, answers on its output, no display, a home of its own.
Scan scan(const std::vector<std::string>& requests) {
    fs::path home = fs::temp_directory_path() / ("pulsewane-qtractor-" + std::to_string(getpid()));
    fs::create_directories(home);
    fs::path input = home / "requests";
    {
        std::ofstream out(input);
        for (const auto& r : requests) out << r << "\n";
    }
    std::string command = "env -u DISPLAY HOME='" + home.string() + "' XDG_CACHE_HOME='" +
                          (home / "cache").string() + "' " + kScanner + " < '" + input.string() +
                          "' 2>/dev/null";
    Scan result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.all.append(buffer, n);
    result.status = pclose(pipe);
    std::stringstream lines(result.all);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) result.lines.push_back(line);
    fs::remove_all(home);
    return result;
}

TEST(QtractorScanner, IndexesBothEditions) {
    struct stat st;
    ASSERT_EQ(stat(kScanner, &st), 0) << kScanner << " is missing (Debian package qtractor)";

    Scan result = scan({std::string("VST:") + PULSEWANE_SO, std::string("CLAP:") + PULSEWANE_CLAP});
    ASSERT_TRUE(WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0)
        << "scanner status " << result.status << "\n" << result.all;
    ASSERT_EQ(result.lines.size(), 2u) << result.all;
    std::printf("Qtractor's scanner printed:\n%s", result.all.c_str());

    EXPECT_EQ(result.lines[0], std::string("VST|Pulsewane 32-Bit|2:2|0:0|6:0|GUI,RT|") + PULSEWANE_SO +
                                   "|0|0x504c5357");

    std::vector<std::string> clap = fields(result.lines[1]);
    ASSERT_EQ(clap.size(), 9u) << result.lines[1];
    const std::vector<std::string> expected = {"CLAP", "Pulsewane", "2:2", "0:0", "7:0",
                                               "GUI,EXT,RT", PULSEWANE_CLAP, "0"};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(clap[i], expected[i]) << "field " << i;
    EXPECT_TRUE(std::regex_match(clap[8], std::regex("0x[0-9a-f]+"))) << clap[8];
}

}  // namespace
