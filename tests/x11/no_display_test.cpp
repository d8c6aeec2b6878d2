// Without an X server (no DISPLAY, or one nobody answers at) the editor opens
// as with a null handle: open answers true, nothing is shown, nothing
// crashes, and the effect keeps processing. Each case runs in a process of
// its own, since the toolkit picks its backend once per process.
#include <gtest/gtest.h>

#include "tools/preview/EditorHost.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

class NoDisplayTest : public ::testing::TestWithParam<const char*> {};

TEST_P(NoDisplayTest, EditorOpensShownNowhereAndProcessingGoesOn) {
    if (*GetParam())
        setenv("DISPLAY", GetParam(), 1);
    else
        unsetenv("DISPLAY");
    auto host = EditorHost::load(PULSEWANE_PLUGIN_PATH);
    // What a host hands over: its window id, and its Display* (none here).
    void* windowId = reinterpret_cast<void*>(uintptr_t{0x200001});
    for (void* handle : {windowId, static_cast<void*>(nullptr)}) {
        ASSERT_TRUE(host->openEditor(handle));
        for (int i = 0; i < 3; ++i) {
            host->idleEditor();
            host->processSilence(256);
        }
        auto rect = host->editorRect();
        ASSERT_TRUE(rect);
        EXPECT_EQ(rect->bottom, 100);
        EXPECT_EQ(rect->right, 100);
        host->setParameter(1, 0.5f);
        host->idleEditor();
        EXPECT_EQ(host->parameter(1), 0.5f);
        host->closeEditor();
        host->processSilence(256);
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, NoDisplayTest, ::testing::Values("", ":997"),
                         [](const auto& info) {
                             return std::string(*info.param ? "Unreachable" : "Unset");
                         });

}  // namespace
