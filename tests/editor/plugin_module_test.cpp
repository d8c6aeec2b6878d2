// The editor through the built plug-in module, as a host drives it: the
// entry, the dispatcher's editor requests with a null handle, and
// automation from another thread while the idle request pumps. Run in every
// build, the sanitizer ones included, against the module of the same build.
#include "vst2/format/aeffect.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <thread>

namespace {

intptr_t host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

using Entry = AEffect* (*)(HostCallback);

class PluginModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        module = dlopen(PULSEWANE_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        entry = reinterpret_cast<Entry>(dlsym(module, "VSTPluginMain"));
        ASSERT_NE(entry, nullptr);
    }
    void TearDown() override {
        if (module) dlclose(module);
    }
    void* module = nullptr;
    Entry entry = nullptr;
};

TEST_F(PluginModuleTest, OpenAutomatePumpCloseManyTimes) {
    AEffect* e = entry(host);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->flags & effFlagsHasEditor);
    e->dispatcher(e, effOpen, 0, 0, nullptr, 0);
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0);

    ERect* r = nullptr;
    ASSERT_EQ(e->dispatcher(e, effEditGetRect, 0, 0, &r, 0), 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->bottom, 400);
    EXPECT_EQ(r->right, 253);

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        float left[64] = {}, right[64] = {};
        float* io[2] = {left, right};
        for (int i = 0; !stop.load(std::memory_order_relaxed); ++i) {
            int32_t index = i % 7;  // 6: outside the parameters
            e->setParameter(e, index, index == 5 ? float(7 + i % 4) : float(i % 100) / 100.0f);
            e->processReplacing(e, io, io, 64);
        }
    });
    for (int cycle = 0; cycle < 200; ++cycle) {
        ASSERT_EQ(e->dispatcher(e, effEditOpen, 0, 0, nullptr, 0), 1);
        for (int pump = 0; pump < 5; ++pump) {
            e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0);
            e->setParameter(e, 1, 0.5f);  // the host's own control, on this thread
            std::this_thread::yield();
        }
        e->dispatcher(e, effEditClose, 0, 0, nullptr, 0);
    }
    stop = true;
    audio.join();

    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0);
    e->dispatcher(e, effClose, 0, 0, nullptr, 0);
}

// The host may delete the effect with the editor still open.
TEST_F(PluginModuleTest, ClosingThePlugInWithTheEditorOpen) {
    for (int i = 0; i < 20; ++i) {
        AEffect* e = entry(host);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->dispatcher(e, effEditOpen, 0, 0, nullptr, 0), 1);
        e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0);
        e->dispatcher(e, effClose, 0, 0, nullptr, 0);
    }
}

}  // namespace
