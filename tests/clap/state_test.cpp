// The state a host saves and loads: the five values, the program and the two
// syncs in a small versioned record (the first release's version, without
// the syncs, still loads), read through streams that may move one byte per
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

// FNV-1a over all but the record's last four bytes, which hold it.
uint32_t checksum(const std::vector<uint8_t>& bytes) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i + 4 < bytes.size(); ++i) h = (h ^ bytes[i]) * 16777619u;
    return h;
}

void putWord(std::vector<uint8_t>& bytes, size_t at, uint32_t word);

// What the first release wrote: version 1, 36 bytes, no syncs.
std::vector<uint8_t> version1Record(const float values[5], uint32_t program) {
    std::vector<uint8_t> bytes(36, 0);
    bytes[0] = 'P', bytes[1] = 'W', bytes[2] = 'S', bytes[3] = 'T';
    putWord(bytes, 4, 1);
    for (int i = 0; i < 5; ++i) putWord(bytes, 8 + 4 * i, std::bit_cast<uint32_t>(values[i]));
    putWord(bytes, 28, program);
    putWord(bytes, 32, checksum(bytes));
    return bytes;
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
    // Sets the five values (and the syncs, ids 5 and 6) through a flush, as
    // a host's automation would.
    void set(Instance& instance, const float values[5], int tremoloSync = -1, int pannerSync = -1) {
        EventList events;
        for (clap_id id = 0; id < 5; ++id) events.paramValue(0, id, values[id]);
        if (tremoloSync >= 0) events.paramValue(0, 5, tremoloSync);
        if (pannerSync >= 0) events.paramValue(0, 6, pannerSync);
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
    set(*instance, values, 12, 3);
    std::vector<uint8_t> bytes = savedState(*instance);
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "PWST");
    EXPECT_EQ(bytes[4], 2);  // version 2, little-endian
    for (int i = 0; i < 5; ++i) {
        uint32_t word = 0;
        for (int k = 0; k < 4; ++k) word |= uint32_t(bytes[8 + 4 * i + k]) << (8 * k);
        EXPECT_EQ(std::bit_cast<float>(word), values[i]);
    }
    EXPECT_EQ(bytes[28], 0);  // program 0
    EXPECT_EQ(bytes[32], 12);  // Tremolo Sync: 1/8 T
    EXPECT_EQ(bytes[36], 3);   // Panner Sync: 1/1
    uint32_t stored = 0;
    for (int k = 0; k < 4; ++k) stored |= uint32_t(bytes[40 + k]) << (8 * k);
    EXPECT_EQ(stored, checksum(bytes));
}

TEST_F(ClapState, TheFirstReleasesRecordsStillLoadWithBothOscillatorsFree) {
    const float values[5] = {0.1f, 0.9f, 0.3f, 0.7f, 0.55f};
    for (uint32_t program : {0u, 4u, 9u}) {
        auto target = make();
        const float others[5] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
        set(*target, others, 8, 16);
        ASSERT_TRUE(load(*target, version1Record(values, program), 1)) << program;
        for (clap_id id = 0; id < 5; ++id) EXPECT_EQ(target->value(id), double(values[id]));
        EXPECT_EQ(target->value(5), 0.0);
        EXPECT_EQ(target->value(6), 0.0);
        // Saved again, it is a version 2 record of the same values and program.
        const std::vector<uint8_t> again = savedState(*target);
        ASSERT_EQ(again.size(), 44u);
        EXPECT_EQ(again[28], program);
    }
}

TEST_F(ClapState, SavedAndLoadedThroughStreamsOfAnyStride) {
    auto source = make();
    const float values[5] = {0.3f, 0.61f, 0.0f, 0.999f, 0.5f};
    set(*source, values);
    auto* presets = source->extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
    ASSERT_TRUE(presets->from_location(source->plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "7"));
    set(*source, values, 7, 15);  // the program stays 7, the values are edited
    const std::vector<uint8_t> whole = savedState(*source);
    for (uint64_t chunk : {1ull, 3ull, 7ull, 43ull, 44ull, 1000ull}) {
        EXPECT_EQ(savedState(*source, chunk), whole) << "written " << chunk << " bytes per call";
        auto target = make();
        int rescansBefore = host.rescans;
        ASSERT_TRUE(load(*target, whole, chunk)) << "read " << chunk << " bytes per call";
        for (clap_id id = 0; id < 5; ++id) EXPECT_EQ(target->value(id), double(values[id]));
        EXPECT_EQ(target->value(5), 7.0);
        EXPECT_EQ(target->value(6), 15.0);
        EXPECT_EQ(savedState(*target), whole);
        // The host reads the values again.
        EXPECT_EQ(host.rescans, rescansBefore + 1);
        EXPECT_EQ(host.lastRescanFlags, uint32_t(CLAP_PARAM_RESCAN_VALUES));
    }
}

TEST_F(ClapState, AnythingButOneWholeValidRecordIsRefusedAndChangesNothing) {
    auto source = make();
    const float values[5] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    set(*source, values, 5, 9);
    const std::vector<uint8_t> good = savedState(*source);
    ASSERT_EQ(good.size(), 44u);
    const std::vector<uint8_t> first = version1Record(values, 3);

    auto withChecksum = [](std::vector<uint8_t> bytes) {
        putWord(bytes, bytes.size() - 4, checksum(bytes));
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
    std::vector<uint8_t> future = edited(4, 3);
    future.resize(52, 0);  // a later version may be longer, too
    auto resized = [&](const std::vector<uint8_t>& from, size_t size) {
        std::vector<uint8_t> bytes = from;
        bytes.resize(size, 0);
        return withChecksum(bytes);
    };
    std::vector<uint8_t> firstEdited = first;
    putWord(firstEdited, 28, 10);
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
        {"version 3", edited(4, 3)},
        {"version 3, longer", withChecksum(future)},
        {"version 0", edited(4, 0)},
        {"version 1 at version 2's length", edited(4, 1)},
        {"version 2 at version 1's length", [&] { auto b = resized(first, 36); putWord(b, 4, 2); return withChecksum(b); }()},
        {"version 1, one byte long", [&] { auto b = first; b.push_back(0); return b; }()},
        {"version 1, one byte short", std::vector<uint8_t>(first.begin(), first.end() - 1)},
        {"version 1, program 10", withChecksum(firstEdited)},
        {"Tremolo Sync 17", edited(32, 17)},
        {"Panner Sync -1", edited(36, 0xffffffff)},
        {"a value of NaN", edited(12, 0x7fc00000)},
        {"a value of 1.5", edited(16, std::bit_cast<uint32_t>(1.5f))},
        {"a value of -0.25", edited(8, std::bit_cast<uint32_t>(-0.25f))},
        {"program 10", edited(28, 10)},
        {"program -1", edited(28, 0xffffffff)},
        {"all zeros", std::vector<uint8_t>(44, 0)},
        {"all zeros, version 1's length", std::vector<uint8_t>(36, 0)},
    };
    for (const Case& c : cases) {
        for (uint64_t chunk : {uint64_t{1}, uint64_t{UINT64_MAX}}) {
            auto target = make();
            const float others[5] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
            set(*target, others, 11, 2);
            const std::vector<uint8_t> before = savedState(*target);
            int rescansBefore = host.rescans;
            EXPECT_FALSE(load(*target, c.bytes, chunk)) << c.what;
            EXPECT_EQ(savedState(*target), before) << c.what << ": the instance changed";
            EXPECT_EQ(target->value(0), 0.5) << c.what;
            EXPECT_EQ(target->value(5), 11.0) << c.what;
            EXPECT_EQ(host.rescans, rescansBefore) << c.what;
        }
    }
    // The good records themselves load (the cases above differ from them only as said).
    auto target = make();
    EXPECT_TRUE(load(*target, good, 1));
    EXPECT_TRUE(load(*target, first, 1));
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
