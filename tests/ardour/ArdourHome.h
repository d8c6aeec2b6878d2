// A private user for Ardour: a fresh folder under the temporary directory
// that holds the home, configuration and cache Ardour sees, and the files
// of one run (sessions, exports, logs). It is removed, with everything
// Ardour wrote there, when the object goes. Every Ardour program a test
// runs gets this environment and no other, so nothing of the user's Ardour
// set-up is read or changed, and concurrent tests share nothing.
#pragma once

#include <string>

#include "tests/ardour/ArdourProcess.h"

class ArdourHome {
public:
    ArdourHome();
    ~ArdourHome();
    ArdourHome(const ArdourHome&) = delete;
    ArdourHome& operator=(const ArdourHome&) = delete;

    const std::string& path() const { return pathString; }
    std::string file(const std::string& name) const { return pathString + "/" + name; }

    // The whole environment of an Ardour program: PATH, a home and XDG
    // folders of this object's own, no display, and `extra` (plug-in search
    // paths and the like) on top.
    Environment environment(const Environment& extra = {}) const;

    // Indexes a VST 2 module in this home's cache, as Ardour requires before
    // it will list it: Ardour never scans once its engine runs, it only reads
    // the cache that its scanner writes. Throws when the scanner has no
    // entry for the module (it exits 0 even when it fails).
    void scanVst2(const std::string& module, const Environment& extra = {}) const;
    // The same for a VST 3 bundle, through Ardour's VST 3 scanner, run
    // verbose: its log, and the cache entry it wrote.
    struct Scan {
        std::string log;
        std::string entry;  // the cache file's text
    };
    Scan scanVst3(const std::string& bundle, const Environment& extra = {}) const;

private:
    struct ScanJob {
        const char* what;
        const char* scanner;
        const char* verbosity;
        std::string path;    // as the scanner is given it
        std::string module;  // the .so the entry must be newer than
        const char* extension;
        std::string entryMark;  // what the entry's text holds
        const char* log;
    };
    Scan scan(const ScanJob& job, const Environment& extra) const;

    std::string pathString;
};
