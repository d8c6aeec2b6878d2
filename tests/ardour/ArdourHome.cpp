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
const char* kVst3Scanner = "/usr/lib/ardour7/ardour-vst3-scanner";
constexpr int kScanSeconds = 60;

}  // namespace

namespace {

// The cache file in `folder` with extension `extension` whose text holds
// `needle`; empty when there is none.
fs::path cacheEntry(const fs::path& folder, const char* extension, const std::string& needle) {
    if (!fs::exists(folder)) return {};
    for (const auto& candidate : fs::directory_iterator(folder))
        if (candidate.path().extension() == extension &&
            fileBytes(candidate.path()).find(needle) != std::string::npos)
            return candidate.path();
    return {};
}

// Ardour trusts an entry only when it is newer, in whole seconds, than the
// module: one built and scanned within the same second is ignored.
void makeNewerThan(const fs::path& entry, const std::string& module) {
    struct stat moduleStat {};
    if (stat(module.c_str(), &moduleStat) != 0) throw std::runtime_error("stat " + module);
    struct timespec times[2] = {{moduleStat.st_mtim.tv_sec + 1, 0},
                                {moduleStat.st_mtim.tv_sec + 1, 0}};
    if (utimensat(AT_FDCWD, entry.c_str(), times, 0) != 0)
        throw std::runtime_error("cannot set the time of " + entry.string());
}

}  // namespace

ArdourHome::ArdourHome() {
    std::string pattern = (fs::temp_directory_path() / "pulsewane-ardour-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp " + pattern);
    pathString = pattern;
    for (const char* folder : {"home", "config", "cache", "data"}) fs::create_directory(file(folder));
}

ArdourHome::~ArdourHome() {
    std::error_code ignored;
    fs::remove_all(pathString, ignored);
}

Environment ArdourHome::environment(const Environment& extra) const {
    const char* path = std::getenv("PATH");
    Environment environment{
        {"PATH", path ? path : "/usr/bin:/bin"},
        {"HOME", file("home")},
        {"XDG_CONFIG_HOME", file("config")},
        {"XDG_CACHE_HOME", file("cache")},
        {"XDG_DATA_HOME", file("data")},
        {"TMPDIR", pathString},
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

ArdourHome::Scan ArdourHome::scan(const ScanJob& job, const Environment& extra) const {
    Environment environment = this->environment(extra);
    environment["LD_LIBRARY_PATH"] = "/usr/lib/ardour7";
    ArdourRun run = runArdour({job.scanner, job.verbosity, "-f", job.path}, environment,
                              kScanSeconds, file(job.log));
    fs::path entry = cacheEntry(fs::path(file("cache")) / "ardour7" / "vst", job.extension,
                                job.entryMark);
    // The scanners exit 0 even for a module they refused: the entry is the
    // proof.
    if (!run.succeeded() || entry.empty()) {
        throw std::runtime_error(std::string("Ardour's ") + job.what + " scanner did not index " +
                                 job.path + " (" + run.describe() + "):\n" + run.log);
    }
    makeNewerThan(entry, job.module);
    return {run.log, fileBytes(entry)};
}

void ArdourHome::scanVst2(const std::string& module, const Environment& extra) const {
    // Ardour looks its cache up by the module's real absolute path, and the
    // scanner keys it by the path it is given: give it that one.
    std::string real = fs::canonical(module).string();
    scan({"VST 2", kScanner, "-q", real, real, ".v2i", "binary=\"" + real + "\"", "scan.log"}, extra);
}

ArdourHome::Scan ArdourHome::scanVst3(const std::string& bundle, const Environment& extra) const {
    // As for VST 2, by the real path. The scanner finds the .so inside the
    // bundle by the bundle's name.
    std::string real = fs::canonical(bundle).string();
    std::string module = real + "/Contents/x86_64-linux/" + fs::path(real).stem().string() + ".so";
    return scan({"VST 3", kVst3Scanner, "-v", real, module, ".v3i", "module=\"" + module + "\"",
                 "scan3.log"},
                extra);
}
