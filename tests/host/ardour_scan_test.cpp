// Ardour's VST 2 scanner, the program Ardour itself runs on every plug-in it
// finds, must index Pulsewane with its name, vendor, pins and replacing
// processing. A scanner that is missing or disagrees fails the test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* kScanner = "/usr/lib/ardour7/ardour-vst-scanner";

struct ScanResult {
    int status = -1;
    std::string output;
};

// Runs the scanner with a home and cache of its own, so that it neither
// reads nor writes the user's.
ScanResult scan(const fs::path& home, const std::string& plugin) {
    std::string command = "env HOME='" + home.string() + "' XDG_CACHE_HOME='" +
                          (home / "cache").string() + "' XDG_CONFIG_HOME='" +
                          (home / "config").string() + "' LD_LIBRARY_PATH=/usr/lib/ardour7 " +
                          kScanner + " -f -v '" + plugin + "' 2>&1";
    ScanResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) result.output.append(buffer, n);
    result.status = pclose(pipe);
    return result;
}

// The attributes of the first <VST2Info ...> element in a text.
std::map<std::string, std::string> vst2Info(const std::string& text) {
    std::map<std::string, std::string> attributes;
    std::smatch element;
    if (!std::regex_search(text, element, std::regex("<VST2Info([^>]*)>"))) return attributes;
    std::string inside = element[1].str();
    std::regex attribute("([a-z_]+)=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(inside.begin(), inside.end(), attribute);
         it != std::sregex_iterator(); ++it)
        attributes[(*it)[1].str()] = (*it)[2].str();
    return attributes;
}

void expectPulsewane(const std::map<std::string, std::string>& info, const std::string& where) {
    ASSERT_FALSE(info.empty()) << "no VST2Info in " << where;
    EXPECT_EQ(info.at("name"), "Pulsewane 32-Bit") << where;
    EXPECT_EQ(info.at("creator"), "Brennick Music") << where;
    EXPECT_EQ(info.at("n_inputs"), "2") << where;
    EXPECT_EQ(info.at("n_outputs"), "2") << where;
    EXPECT_EQ(info.at("can_process_replace"), "1") << where;
    EXPECT_EQ(info.at("id"), std::to_string(0x504C5357)) << where;
    EXPECT_EQ(info.at("category"), "Effect") << where;
    EXPECT_EQ(info.at("is_instrument"), "0") << where;
}

TEST(ArdourScanner, IndexesThePlugin) {
    struct stat scanner;
    ASSERT_EQ(stat(kScanner, &scanner), 0) << kScanner << " is missing (Debian package ardour)";

    fs::path home = fs::temp_directory_path() / ("pulsewane-ardour-" + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    // A copy of its own, so the cache the scanner may write beside it stays
    // out of the build.
    fs::path plugin = home / "Pulsewane.so";
    fs::copy_file(PULSEWANE_SO, plugin);

    ScanResult result = scan(home, plugin.string());
    ASSERT_TRUE(WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0)
        << "scanner status " << result.status << "\n" << result.output;
    EXPECT_NE(result.output.find("Found Plugin"), std::string::npos) << result.output;
    expectPulsewane(vst2Info(result.output), "the scanner's output:\n" + result.output);

    // What it saved is what Ardour reads on its next start.
    int caches = 0;
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        if (entry.path().extension() != ".v2i") continue;
        std::ifstream in(entry.path());
        std::string saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        expectPulsewane(vst2Info(saved), entry.path().string());
        ++caches;
    }
    EXPECT_EQ(caches, 1) << result.output;
    fs::remove_all(home);
}

}  // namespace
