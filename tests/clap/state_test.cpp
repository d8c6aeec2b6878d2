// The state a host saves and loads: the five values and the program in a
// small versioned record, read through streams that may move one byte per
// call, and every record that is not exactly a valid one refused with the
// instance left as it was.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "tests/clap/ClapHost.h"

using namespace claptest;

namespace {

// FNV-1a over the record's first 32 bytes, as the record's last four hold it.
uint32_t checksum(const std::vector<uint8_t>& bytes) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < 32; ++i) h = (h ^ bytes[i]) * 16777619u;
    return h;
}

void putWord(std::vector<uint8_t>& bytes, size_t at, uint32_t word) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(word >> (8 * i));
}

class ClapState : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        module = ClapModule::load(PULSEWANE_CLAP, error);
        ASSERT_TRUE(module) << error;
    }
    std::unique_ptr<Instance> make() {
        auto instance = Instance::create(*module, host);
        EXPECT_TRUE(instance);
        return instance;
    }
    // Sets the five values through a flush, as a host's automation would.
    void set(Instance& instance, const float values[5]) {
        EventList events;
        for (clap_id id = 0; id < 5; ++id) events.paramValue(0, id, values[id]);
        instance.params()->flush(instance.plugin(), events.list(), nullptr);
    }
    bool load(Instance& instance, std::vector<uint8_t> bytes, uint64_t chunk = UINT64_MAX) {
        MemoryIStream in(std::move(bytes), chunk);
        return instance.state()->load(instance.plugin(), in.stream());
    }

    std::unique_ptr<ClapModule> module;
    TestHost host;
};

TEST_F(ClapState, TheRecordIsSmallVersionedAndChecked) {
    auto instance = make();
    const float values[5] = {0.25f, 0.5f, 0.75f, 1.0f, 0.125f};
    set(*instance, values);
    std::vector<uint8_t> bytes = savedState(*instance);
    ASSERT_EQ(bytes.size(), 36u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "PWST");
    EXPECT_EQ(bytes[4], 1);  // version 1, little-endian
    for (int i = 0; i < 5; ++i) {
        uint32_t word = 0;
        for (int k = 0; k < 4; ++k) word |= uint32_t(bytes[8 + 4 * i + k]) << (8 * k);
        EXPECT_EQ(std::bit_cast<float>(word), values[i]);
    }
    EXPECT_EQ(bytes[28], 0);  // program 0
    uint32_t stored = 0;
    for (int k = 0; k < 4; ++k) stored |= uint32_t(bytes[32 + k]) << (8 * k);
    EXPECT_EQ(stored, checksum(bytes));
}

TEST_F(ClapState, SavedAndLoadedThroughStreamsOfAnyStride) {
    auto source = make();
    const float values[5] = {0.3f, 0.61f, 0.0f, 0.999f, 0.5f};
    set(*source, values);
    auto* presets = source->extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
    ASSERT_TRUE(presets->from_location(source->plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "7"));
    set(*source, values);  // the program stays 7, the values are edited
    const std::vector<uint8_t> whole = savedState(*source);
    for (uint64_t chunk : {1ull, 3ull, 7ull, 35ull, 36ull, 1000ull}) {
        EXPECT_EQ(savedState(*source, chunk), whole) << "written " << chunk << " bytes per call";
        auto target = make();
        int rescansBefore = host.rescans;
        ASSERT_TRUE(load(*target, whole, chunk)) << "read " << chunk << " bytes per call";
        for (clap_id id = 0; id < 5; ++id) EXPECT_EQ(target->value(id), double(values[id]));
        EXPECT_EQ(savedState(*target), whole);
        // The host reads the values again.
        EXPECT_EQ(host.rescans, rescansBefore + 1);
        EXPECT_EQ(host.lastRescanFlags, uint32_t(CLAP_PARAM_RESCAN_VALUES));
    }
}

TEST_F(ClapState, AnythingButOneWholeValidRecordIsRefusedAndChangesNothing) {
    auto source = make();
    const float values[5] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    set(*source, values);
    const std::vector<uint8_t> good = savedState(*source);
    ASSERT_EQ(good.size(), 36u);

    auto withChecksum = [](std::vector<uint8_t> bytes) {
        putWord(bytes, 32, checksum(bytes));
        return bytes;
    };
    auto edited = [&](size_t at, uint32_t word) {
        std::vector<uint8_t> bytes = good;
        putWord(bytes, at, word);
        return withChecksum(bytes);
    };
    std::vector<uint8_t> flipped = good;
    flipped[10] ^= 0x01;  // a value's bit, checksum left as it was
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    std::vector<uint8_t> future = edited(4, 2);
    future.resize(48, 0);  // a later version may be longer, too
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"one byte", {good[0]}},
        {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"one byte long", longer},
        {"twice over", [&] { auto b = good; b.insert(b.end(), good.begin(), good.end()); return b; }()},
        {"a flipped bit", flipped},
        {"another mark", edited(0, 0x54535751)},
        {"version 2", edited(4, 2)},
        {"version 2, longer", withChecksum(future)},
        {"version 0", edited(4, 0)},
        {"a value of NaN", edited(12, 0x7fc00000)},
        {"a value of 1.5", edited(16, std::bit_cast<uint32_t>(1.5f))},
        {"a value of -0.25", edited(8, std::bit_cast<uint32_t>(-0.25f))},
        {"program 10", edited(28, 10)},
        {"program -1", edited(28, 0xffffffff)},
        {"all zeros", std::vector<uint8_t>(36, 0)},
    };
    for (const Case& c : cases) {
        for (uint64_t chunk : {uint64_t{1}, uint64_t{UINT64_MAX}}) {
            auto target = make();
            const std::vector<uint8_t> before = savedState(*target);
            int rescansBefore = host.rescans;
            EXPECT_FALSE(load(*target, c.bytes, chunk)) << c.what;
            EXPECT_EQ(savedState(*target), before) << c.what << ": the instance changed";
            EXPECT_EQ(target->value(0), double(0.634999f)) << c.what;
            EXPECT_EQ(host.rescans, rescansBefore) << c.what;
        }
    }
    // The good record itself loads (the cases above differ from it only as said).
    auto target = make();
    EXPECT_TRUE(load(*target, good, 1));
}

TEST_F(ClapState, StreamErrorsAreRefusals) {
    auto instance = make();
    const std::vector<uint8_t> good = savedState(*instance);
    // A read error halfway, after some bytes went well.
    {
        auto target = make();
        const std::vector<uint8_t> before = savedState(*target);
        MemoryIStream in(good, 4);
        in.failAt = 20;
        EXPECT_FALSE(target->state()->load(target->plugin(), in.stream()));
        EXPECT_EQ(savedState(*target), before);
    }
    // A write error, and a stream that takes nothing (no progress ever).
    MemoryOStream failing(5);
    failing.failAt = 12;
    EXPECT_FALSE(instance->state()->save(instance->plugin(), failing.stream()));
    MemoryOStream stuck;
    stuck.takeNothing = true;
    EXPECT_FALSE(instance->state()->save(instance->plugin(), stuck.stream()));
    EXPECT_FALSE(instance->state()->save(instance->plugin(), nullptr));
    EXPECT_FALSE(instance->state()->load(instance->plugin(), nullptr));
}

}  // namespace
