// The DSP module as a file and as an entry: it exports lv2_descriptor and
// nothing else, nothing it loads (directly or through another library) is
// cairo or X11, and its one descriptor is the plug-in's.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lv2/Lv2Uris.h"
#include "tests/lv2/DspHost.h"
#include "tests/validator/elf_file.h"

namespace {

// Every library `module` brings into a host, by soname.
std::set<std::string> loadedLibraries(const std::string& module) {
    std::set<std::string> seen;
    std::string error;
    auto info = validator::readElf(module, error);
    if (!info) return seen;
    std::vector<std::string> pending = info->needed;
    while (!pending.empty()) {
        std::string name = pending.back();
        pending.pop_back();
        if (!seen.insert(name).second) continue;
        std::string path = validator::findLibrary(name);
        if (path.empty()) continue;
        if (auto more = validator::readElf(path, error))
            pending.insert(pending.end(), more->needed.begin(), more->needed.end());
    }
    return seen;
}

TEST(Lv2Binary, ExportsOnlyLv2Descriptor) {
    std::string error;
    auto info = validator::readElf(PULSEWANE_LV2_DSP, error);
    ASSERT_TRUE(info.has_value()) << error;
    EXPECT_EQ(info->exportedSymbols, std::vector<std::string>{"lv2_descriptor"});
    EXPECT_FALSE(info->textRelocations);
    EXPECT_FALSE(info->executableStack);
}

TEST(Lv2Binary, LinksNeitherCairoNorX11) {
    std::string error;
    auto info = validator::readElf(PULSEWANE_LV2_DSP, error);
    ASSERT_TRUE(info.has_value()) << error;
    ASSERT_FALSE(info->needed.empty());
    for (const std::string& name : loadedLibraries(PULSEWANE_LV2_DSP)) {
        for (const char* gui : {"libcairo", "libX", "libxcb"})
            EXPECT_NE(name.rfind(gui, 0), 0u) << PULSEWANE_LV2_DSP << " brings in " << name;
    }
}

TEST(Lv2Binary, OneDescriptorThePlugins) {
    DspModule module;
    const LV2_Descriptor* descriptor = module.descriptor(0);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_STREQ(descriptor->URI, PULSEWANE_LV2_URI);
    EXPECT_EQ(module.descriptor(1), nullptr);
    EXPECT_EQ(module.descriptor(UINT32_MAX), nullptr);
    EXPECT_EQ(descriptor->extension_data("http://lv2plug.in/ns/ext/state#interface"), nullptr);
}

}  // namespace
