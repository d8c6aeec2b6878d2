// The VST 3 edition walked as a host walks it: the module's exports, the
// factory's records, the instance's interfaces, buses and arrangements, the
// lifecycle in the orders Ardour and Qtractor use.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>

#include "tests/vst3/Vst3Host.h"

using namespace vst3;
using namespace vst3test;

namespace {

// ASSERT macros return void, so a helper that returns a value can only use EXPECT: a failed load
// is logged with the loader's error and comes back as a null pointer, which a caller must check
// before it goes through the factory.
std::unique_ptr<Vst3Module> loadModule() {
    std::string error;
    auto module = Vst3Module::load(PULSEWANE_VST3, error);
    EXPECT_TRUE(module) << error;
    return module;
}

TEST(Vst3Walk, FactoryDescribesOneEffectClassUnderItsFixedId) {
    auto module = loadModule();
    ASSERT_TRUE(module);
    PFactoryInfo info{};
    ASSERT_EQ(module->factory()->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Brennick Music");
    ASSERT_EQ(module->factory()->countClasses(), 1);
    // One past the only class, with a null record as well: the index has to be refused before
    // anything is written through the pointer.
    EXPECT_NE(module->factory()->getClassInfo(1, nullptr), kResultOk);

    PClassInfo plain{};
    ASSERT_EQ(module->factory()->getClassInfo(0, &plain), kResultOk);
    EXPECT_STREQ(plain.category, "Audio Module Class");
    EXPECT_STREQ(plain.name, "Pulsewane");
    // The id written in the README, for good.
    EXPECT_TRUE(Uid::fromWords(0x50575633, 0x42726E6B, 0x54726D50, 0x616E3031).matches(plain.cid));

    // The wider factory interface is held through a reference of its own, given back by release()
    // once its record has been compared with the plain one.
    IPluginFactory2* f2 = module->factory2();
    ASSERT_TRUE(f2);
    PClassInfo2 info2{};
    ASSERT_EQ(f2->getClassInfo2(0, &info2), kResultOk);
    // A class id is 16 raw bytes, not text: it may hold zeros and has no terminator, so it is
    // compared by length.
    EXPECT_EQ(std::memcmp(info2.cid, plain.cid, 16), 0);
    EXPECT_STREQ(info2.subCategories, "Fx|Modulation");
    EXPECT_STREQ(info2.vendor, "Brennick Music");
    // Held against the build's own version macro, so a new version needs no edit here; the SDK
    // text below is a literal and does.
    EXPECT_STREQ(info2.version, PULSEWANE_VERSION_TEXT);
    EXPECT_STREQ(info2.sdkVersion, "VST 3.7.7");
    f2->release();

    IPluginFactory3* f3 = module->factory3();
    ASSERT_TRUE(f3);
    // In this record the name and vendor are UTF-16 and need narrowing before the comparison,
    // while the category stays 8-bit.
    PClassInfoW wide{};
    ASSERT_EQ(f3->getClassInfoUnicode(0, &wide), kResultOk);
    EXPECT_EQ(narrow(wide.name), "Pulsewane");
    EXPECT_EQ(narrow(wide.vendor), "Brennick Music");
    EXPECT_STREQ(wide.category, "Audio Module Class");
    EXPECT_EQ(f3->setHostContext(nullptr), kResultOk);
    f3->release();
}

TEST(Vst3Walk, FactoryRefusesOtherClassesAndAnswersEachInterfaceItsObject) {
    auto module = loadModule();
    ASSERT_TRUE(module);
    // Starts as a non-null marker that is never dereferenced, so finding null after the refusal
    // proves that the factory cleared it.
    void* obj = reinterpret_cast<void*>(1);
    Uid other = Uid::fromWords(1, 2, 3, 4);
    EXPECT_NE(module->factory()->createInstance(other.tuid(), kIComponentIid.tuid(), &obj), kResultOk);
    EXPECT_EQ(obj, nullptr);
    std::string cid = module->classId();
    // The right class with an interface it does not offer, which has its own result code. The
    // pointer is already null from the refusal above, so the check after this one shows that
    // nothing was put in it.
    EXPECT_EQ(module->factory()->createInstance(cid.data(), kIPlugViewIid.tuid(), &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);

    std::string error;
    auto instance = Vst3Instance::create(*module, error);
    ASSERT_TRUE(instance) << error;
    // Every interface leads back to the same object, counted.
    void* again = nullptr;
    // Asking the controller for the component must give the very pointer the instance already
    // holds: both halves are one object. A successful query adds a reference, hence the release
    // two lines down.
    ASSERT_EQ(instance->controller->queryInterface(kIComponentIid.tuid(), &again), kResultOk);
    EXPECT_EQ(again, instance->component);
    static_cast<FUnknown*>(again)->release();
    EXPECT_TRUE(instance->units);
    void* missing = reinterpret_cast<void*>(1);
    EXPECT_EQ(instance->component->queryInterface(kIPlugViewIid.tuid(), &missing), kNoInterface);
    EXPECT_EQ(missing, nullptr);
}

TEST(Vst3Walk, ModuleEntryAndExitAreCountedAndTakenMoreThanOnce) {
    auto module = loadModule();
    ASSERT_TRUE(module);
    auto entry = reinterpret_cast<Vst3ModuleEntry>(module->symbol("ModuleEntry"));
    auto exit = reinterpret_cast<Vst3ModuleExit>(module->symbol("ModuleExit"));
    // Three entries against four exits: the surplus exit must still answer true, and the entry
    // after it must succeed, so an unbalanced host cannot leave the module refusing to start.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(entry(nullptr));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(exit());  // one more than made
    EXPECT_TRUE(entry(nullptr));
    // The factory answers whatever the count.
    EXPECT_EQ(module->factory()->countClasses(), 1);
}

TEST(Vst3Walk, OneStereoBusEachWayAndStereoArrangementsOnly) {
    auto module = loadModule();
    std::string error;
    auto instance = Vst3Instance::create(*module, error);
    ASSERT_TRUE(instance) << error;
    IComponent* c = instance->component;
    EXPECT_EQ(c->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(c->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(c->getBusCount(kEvent, kInput), 0);
    EXPECT_EQ(c->getBusCount(kEvent, kOutput), 0);
    for (int32_t dir : {kInput, kOutput}) {
        BusInfo bus{};
        ASSERT_EQ(c->getBusInfo(kAudio, dir, 0, bus), kResultOk);
        EXPECT_EQ(bus.channelCount, 2);
        EXPECT_EQ(bus.busType, kMain);
        // Masked, so that further flag bits would not fail the test.
        EXPECT_EQ(bus.flags & kDefaultActive, kDefaultActive);
        EXPECT_EQ(bus.direction, dir);
        // Both calls ask for a bus that does not exist: audio index 1 is past the single bus, and
        // event index 0 is past a count of zero.
        EXPECT_NE(c->getBusInfo(kAudio, dir, 1, bus), kResultOk);
        EXPECT_NE(c->getBusInfo(kEvent, dir, 0, bus), kResultOk);
    }
    IAudioProcessor* p = instance->processor;
    SpeakerArrangement stereo = kSpeakerStereo, mono = kSpeakerMono;
    // The accepted arrangement comes first, then three that must be refused: mono both ways, mono
    // into stereo, and no output bus at all. The order matters to the reads below, which check
    // that a refusal leaves the earlier arrangement in force.
    EXPECT_EQ(p->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
    EXPECT_EQ(p->setBusArrangements(&mono, 1, &mono, 1), kResultFalse);
    EXPECT_EQ(p->setBusArrangements(&mono, 1, &stereo, 1), kResultFalse);
    EXPECT_EQ(p->setBusArrangements(&stereo, 1, &stereo, 0), kResultFalse);
    SpeakerArrangement now = 0;
    ASSERT_EQ(p->getBusArrangement(kInput, 0, now), kResultOk);
    EXPECT_EQ(now, kSpeakerStereo);  // the refusals kept stereo
    ASSERT_EQ(p->getBusArrangement(kOutput, 0, now), kResultOk);
    EXPECT_EQ(now, kSpeakerStereo);
    EXPECT_EQ(p->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(p->canProcessSampleSize(kSample64), kResultFalse);
    EXPECT_EQ(p->getLatencySamples(), 0u);
    EXPECT_EQ(p->getTailSamples(), 0u);
    // Each setup has a single bad field, so the refusal can only come from that one: here the
    // 64-bit sample size, below a sample rate of zero.
    ProcessSetup wide{kRealtime, kSample64, 512, 48000.0};
    EXPECT_NE(p->setupProcessing(wide), kResultOk);
    ProcessSetup noRate{kRealtime, kSample32, 512, 0.0};
    EXPECT_NE(p->setupProcessing(noRate), kResultOk);
}

// Ardour calls initialize and terminate twice on one object; its scanner
// deactivates what it never activated; Qtractor activates before it sets
// up nothing more. Every order leaves an instance that processes.
TEST(Vst3Walk, HostsLifecycleOrdersAllLeaveAWorkingInstance) {
    auto module = loadModule();
    std::string error;
    auto instance = Vst3Instance::create(*module, error);
    ASSERT_TRUE(instance) << error;
    IComponent* c = instance->component;
    EXPECT_EQ(instance->controller->initialize(nullptr), kResultOk);  // the second
    // Neither call has a matching start before it, yet both must answer ok and leave the instance
    // able to start.
    EXPECT_EQ(instance->processor->setProcessing(0), kResultOk);     // the scanner's
    EXPECT_EQ(c->setActive(0), kResultOk);
    // The block processed below is 256 frames, well under the 1024 announced here; after the
    // restart the maximum is 64 and the block is exactly 64, the largest allowed.
    ASSERT_TRUE(instance->start(48000.0, 1024));
    std::vector<float> l(256, 0.5f), r(256, -0.5f), ol(256), orr(256);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    EXPECT_EQ(instance->process(in, out, 256, nullptr), kResultOk);
    EXPECT_NE(ol, l);  // program 0 is a tremolo: the sound changed
    instance->stop();
    // The object has been initialized twice by now, so one terminate must not tear down what
    // processing needs: the start at another rate and block size right after it has to succeed.
    EXPECT_EQ(instance->controller->terminate(), kResultOk);  // the first of two
    ASSERT_TRUE(instance->start(44100.0, 64));
    EXPECT_EQ(instance->process(in, out, 64, nullptr), kResultOk);
}

TEST(Vst3Walk, ExportsExactlyTheThreeEntries) {
    // Kept mapped after dlclose, as the test host keeps it (Vst3Host.cpp).
    void* handle = dlopen(PULSEWANE_VST3, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_TRUE(handle);
    EXPECT_TRUE(dlsym(handle, "GetPluginFactory"));
    EXPECT_TRUE(dlsym(handle, "ModuleEntry"));
    EXPECT_TRUE(dlsym(handle, "ModuleExit"));
    // The entry points of VST 2 and CLAP must be absent, or a host that looks for several formats
    // could take this binary for one of those. A lookup on a handle also searches the libraries it
    // depends on, so a linked one exporting either name would fail here too.
    EXPECT_FALSE(dlsym(handle, "VSTPluginMain"));
    EXPECT_FALSE(dlsym(handle, "clap_entry"));
    dlclose(handle);
}

}  // namespace
