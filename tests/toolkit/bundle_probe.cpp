// A module that asks the toolkit for its own bundle, loaded by the bundle
// tests from inside a bundle folder and from outside any.
#include "face/toolkit/toolkit.h"

#include <string>

extern "C" __attribute__((visibility("default"))) const char* pulsewaneProbeBundlePath() {
    static std::string path;
    path = tk::Bundle::bundleForClass().bundlePath();
    return path.c_str();
}
