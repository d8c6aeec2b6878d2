// The UI module as a host finds it, with no X server at all: one descriptor
// with the UI's URI and the idle and show interfaces, and no UI from
// instantiate (there is nowhere to show it), which the host survives.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break it.
#include <gtest/gtest.h>

#include "tests/lv2ui/Lv2UiHost.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace {

TEST(Lv2UiModule, OneDescriptorWithTheUisUriAndItsInterfaces) {
    Lv2UiHost host(PULSEWANE_LV2_UI_MODULE, PULSEWANE_LV2_BUNDLE_DIR "/");
    const LV2UI_Descriptor* d = host.descriptor();
    EXPECT_STREQ(d->URI, "urn:brennick-music:pulsewane#ui");
    ASSERT_TRUE(d->instantiate && d->cleanup && d->port_event && d->extension_data);
    auto idle = static_cast<const LV2UI_Idle_Interface*>(d->extension_data(LV2_UI__idleInterface));
    auto show = static_cast<const LV2UI_Show_Interface*>(d->extension_data(LV2_UI__showInterface));
    ASSERT_TRUE(idle && show);
    EXPECT_TRUE(idle->idle && show->show && show->hide);
    EXPECT_EQ(d->extension_data(LV2_UI__resize), nullptr);
    EXPECT_EQ(d->extension_data("urn:elsewhere:interface"), nullptr);

    void* module = dlopen(PULSEWANE_LV2_UI_MODULE, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(module);
    auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(module, "lv2ui_descriptor"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry(1), nullptr);
    EXPECT_EQ(entry(UINT32_MAX), nullptr);
    dlclose(module);
}

TEST(Lv2UiModule, WithoutAnXServerThereIsNoUi) {
    ASSERT_EQ(std::getenv("DISPLAY"), nullptr);
    Lv2UiHost host(PULSEWANE_LV2_UI_MODULE, PULSEWANE_LV2_BUNDLE_DIR "/");
    EXPECT_FALSE(host.instantiate(0, {}));
    EXPECT_FALSE(host.instantiate(0x200001, {}));
    EXPECT_TRUE(host.events.empty());
}

}  // namespace
