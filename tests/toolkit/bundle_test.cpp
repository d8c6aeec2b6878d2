// Bundles: resources found by name in Contents/Resources (NAME.vst) or
// Resources (the flat NAME.lv2), and the plug-in's own bundle found from the
// loaded code, never from the working directory or the executable.
#include "face/toolkit/toolkit.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace tk;

namespace {

// Resolves symbolic links, so that a path from the build settings can be compared with one derived
// from the loaded code. A path that does not exist gives an empty string.
std::string real(const std::string& p) {
    char buf[PATH_MAX];
    return realpath(p.c_str(), buf) ? buf : "";
}

TEST(Bundle, FindsTheGeneratedPicturesByNameInEitherLayout) {
    struct Layout {
        std::string bundle, resources;
    } layouts[] = {
        {PULSEWANE_TEST_BUNDLE, PULSEWANE_TEST_BUNDLE "/Contents/Resources"},
        {PULSEWANE_TEST_LV2_BUNDLE, PULSEWANE_TEST_LV2_BUNDLE "/Resources"},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.bundle);
        // A host's bundle path ends in "/" (LV2's always does).
        Bundle b = Bundle::bundleWithPath(layout.bundle + "/");
        // The path was passed in with a trailing slash and must come back without it.
        EXPECT_EQ(b.bundlePath(), layout.bundle);
        EXPECT_EQ(b.resourcePath(), layout.resources);
        std::string res = b.resourcePath() + "/";
        struct Case {
            std::string found, expected;
        } cases[] = {
            {b.pathForImageResource("tremolobk"), res + "tremolobk.png"},
            {b.pathForImageResource("ringbutton2"), res + "ringbutton2.png"},
            {b.pathForImageResource("ringbutton1.png"), res + "ringbutton1.png"},
            {b.pathForResource("knob0", "png"), res + "knob0.png"},
            {b.pathForResource("knob127", "png"), res + "knob127.png"},
            {b.pathForResource("knob128", "png"), ""},
            {b.pathForResource("knob0", "jpg"), ""},
            {b.pathForImageResource("nothing"), ""},
            {b.pathForImageResource("../Resources/knob0"), ""},
            {b.pathForImageResource(""), ""},
        };
        // An image name without an extension gets .png, and one that has it is used as it stands.
        // A lookup that fails answers with an empty string. "../Resources/knob0" would reach an
        // existing picture if it were simply joined to the folder, so its empty answer shows that
        // names leading out of the folder are refused.
        for (auto& c : cases) EXPECT_EQ(c.found, c.expected);
    }
}

TEST(Bundle, AnEmptyBundleHasNoResources) {
    Bundle b = Bundle::bundleWithPath("");
    EXPECT_EQ(b.resourcePath(), "");
    EXPECT_EQ(b.pathForImageResource("tremolobk"), "");
    EXPECT_EQ(b.pathForResource("knob0", "png"), "");
}

TEST(Bundle, AnExecutableOutsideABundleHasNoneUnlessTold) {
    EXPECT_EQ(Bundle::bundleForClass().bundlePath(), "");
    // The override holds for the whole process, so it is cleared again below; left set, it would
    // change the answer for tests that run later.
    Bundle::setBundleForClassOverride(PULSEWANE_TEST_BUNDLE);
    EXPECT_EQ(Bundle::bundleForClass().pathForResource("knob5", "png"),
              PULSEWANE_TEST_BUNDLE "/Contents/Resources/knob5.png");
    Bundle::setBundleForClassOverride("");
    EXPECT_EQ(Bundle::bundleForClass().bundlePath(), "");
}

// Loads a probe module from another working directory and asks it.
std::string probe(const char* module) {
    std::string cwd = std::filesystem::current_path();
    // The root directory is current only while the module loads, so the module path must be
    // absolute.
    std::filesystem::current_path("/");
    // Each probe exports the same function name. RTLD_LOCAL and the lookup through this handle
    // keep one module's function from standing in for another's.
    void* h = dlopen(module, RTLD_NOW | RTLD_LOCAL);
    std::filesystem::current_path(cwd);
    if (!h) return std::string("dlopen failed: ") + dlerror();
    auto fn = reinterpret_cast<const char* (*)()>(dlsym(h, "pulsewaneProbeBundlePath"));
    // The returned pointer belongs to a static string inside the module, so the text is copied
    // before dlclose can unload it.
    std::string answer = fn ? fn() : "no probe function";
    dlclose(h);
    return answer;
}

TEST(Bundle, TheLoadedModuleFindsTheBundleThatHoldsIt) {
    // Both sides must be resolved paths. If the expected bundle did not exist, real() would give
    // an empty string, the same answer as for the loose module.
    EXPECT_EQ(probe(PULSEWANE_PROBE_IN_BUNDLE), real(PULSEWANE_PROBE_BUNDLE));
    EXPECT_EQ(probe(PULSEWANE_PROBE_IN_LV2_BUNDLE), real(PULSEWANE_PROBE_LV2_BUNDLE));
    EXPECT_EQ(probe(PULSEWANE_PROBE_LOOSE), "");
}

}  // namespace
