#include "tests/ardour/ArdourHome.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "tests/render/AudioFixtures.h"

namespace fs = std::filesystem;

namespace {

const char* kScanner = "/usr/lib/ardour7/ardour-vst-scanner";
constexpr int kScanSeconds = 60;

}  // namespace

ArdourHome::ArdourHome() {
    std::string pattern = (fs::temp_directory_path() / "pulsewane-ardour-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp " + pattern);
    path_ = pattern;
    for (const char* folder : {"home", "config", "cache", "data"}) fs::create_directory(file(folder));
}

ArdourHome::~ArdourHome() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

Environment ArdourHome::environment(const Environment& extra) const {
    const char* path = std::getenv("PATH");
    Environment environment{
        {"PATH", path ? path : "/usr/bin:/bin"},
        {"HOME", file("home")},
        {"XDG_CONFIG_HOME", file("config")},
        {"XDG_CACHE_HOME", file("cache")},
        {"XDG_DATA_HOME", file("data")},
        {"TMPDIR", path_},
        {"LANG", "C.UTF-8"},
        // Empty: Ardour's defaults name system folders, where an installed
        // copy of the plug-in could stand in for the one under test.
        {"LXVST_PATH", ""},
        {"VST_PATH", ""},
        {"VST3_PATH", ""},
        {"LV2_PATH", ""},
        {"LADSPA_PATH", ""},
    };
    for (const auto& [name, value] : extra) environment[name] = value;
    return environment;
}

void ArdourHome::scanVst2(const std::string& module, const Environment& extra) const {
    // Ardour looks its cache up by the module's real absolute path, and the
    // scanner keys it by the path it is given: give it that one.
    std::string real = fs::canonical(module).string();
    Environment environment = this->environment(extra);
    environment["LD_LIBRARY_PATH"] = "/usr/lib/ardour7";
    ArdourRun run = runArdour({kScanner, "-q", "-f", real}, environment, kScanSeconds,
                              file("scan.log"));
    fs::path cacheFolder = fs::path(file("cache")) / "ardour7" / "vst";
    fs::path entry;
    if (fs::exists(cacheFolder)) {
        for (const auto& candidate : fs::directory_iterator(cacheFolder)) {
            if (candidate.path().extension() == ".v2i" &&
                fileBytes(candidate.path()).find("binary=\"" + real + "\"") != std::string::npos)
                entry = candidate.path();
        }
    }
    if (!run.succeeded() || entry.empty()) {
        throw std::runtime_error("Ardour's VST 2 scanner did not index " + real + " (" +
                                 run.describe() + "):\n" + run.log);
    }
    // Ardour trusts an entry only when it is newer, in whole seconds, than
    // the module: one built and scanned within the same second is ignored.
    struct stat moduleStat {};
    if (stat(real.c_str(), &moduleStat) != 0) throw std::runtime_error("stat " + real);
    struct timespec times[2] = {{moduleStat.st_mtim.tv_sec + 1, 0},
                                {moduleStat.st_mtim.tv_sec + 1, 0}};
    if (utimensat(AT_FDCWD, entry.c_str(), times, 0) != 0)
        throw std::runtime_error("cannot set the time of " + entry.string());
}
