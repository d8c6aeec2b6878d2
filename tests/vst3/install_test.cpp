// `cmake --install` (./build.sh install) puts the VST 3 bundle whole under
// the prefix's .vst3, where hosts look for a user's plug-ins: the installed
// module loads and makes the effect, the editor's images travel with it,
// and the bundle holds no other .so (Qtractor's scanner takes every one).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/vst3/Vst3Host.h"

namespace fs = std::filesystem;
using namespace vst3test;

namespace {

TEST(Vst3Install, TheBundleLandsInDotVst3AndLoadsFromThere) {
    std::string pattern = (fs::temp_directory_path() / "pulsewane-vst3-install-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    const fs::path prefix = pattern;
    const std::string command = std::string("\"") + CMAKE_COMMAND + "\" --install \"" + BUILD_DIR +
                                "\" --prefix \"" + prefix.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const fs::path bundle = prefix / ".vst3" / "Pulsewane.vst3";
    const fs::path module = bundle / "Contents" / "x86_64-linux" / "Pulsewane.so";
    EXPECT_TRUE(fs::exists(bundle / "Contents" / "Resources" / "tremolobk.png"));
    int modules = 0;
    for (const auto& entry : fs::recursive_directory_iterator(bundle))
        modules += entry.path().extension() == ".so";
    EXPECT_EQ(modules, 1);

    std::string error;
    {
        auto loaded = Vst3Module::load(module.string(), error);
        ASSERT_TRUE(loaded) << error;
        auto instance = Vst3Instance::create(*loaded, error);
        EXPECT_TRUE(instance) << error;
    }
    fs::remove_all(prefix);
}

}  // namespace
