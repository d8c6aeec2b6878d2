// The processor's state: saved and restored whole through streams that move
// any number of bytes per call, followed by the controller
// (setComponentState); every stream that does not begin with one valid
// record is refused with nothing changed, in both halves, and what a host
// keeps after the record is left to it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/vst3/Vst3Host.h"

using namespace vst3;
using namespace vst3test;

namespace {

constexpr ParamID kProgram = 10;

using Loaded = LoadedInstance;

Loaded load() {
    std::string error;
    Loaded l = loadInstance(PULSEWANE_VST3, error);
    EXPECT_TRUE(l.instance) << error;
    return l;
}

// Values set through a block's points, as a host does.
void setThroughProcess(Vst3Instance& instance, const std::vector<std::pair<ParamID, double>>& values) {
    ParameterChanges changes;
    for (auto [id, v] : values) changes.add(id, 0, v);
    instance.process(nullptr, nullptr, 0, &changes);
}

std::vector<double> controllerValues(Vst3Instance& instance) {
    std::vector<double> v;
    for (ParamID id : {0u, 1u, 2u, 3u, 4u, 10u, 11u, 12u}) v.push_back(instance.controller->getParamNormalized(id));
    return v;
}

TEST(Vst3State, RoundTripsThroughStreamsOfAnyChunkAndSoundsTheSame) {
    Loaded a = load();
    ASSERT_TRUE(a.instance && a.instance->start(48000.0, 256));
    setThroughProcess(*a.instance, {{kProgram, 4 / 9.0}, {2, 0.125}, {11, 5 / 16.0}, {12, 12 / 16.0}});
    for (int32_t chunk : {1, 5, 44, 4096}) {
        MemoryStream saved({}, chunk);
        ASSERT_EQ(a.instance->component->getState(&saved), kResultOk);
        EXPECT_EQ(saved.bytes.size(), 44u);
        Loaded b = load();
        ASSERT_TRUE(b.instance);
        saved.position = 0;
        ASSERT_EQ(b.instance->component->setState(&saved), kResultOk) << chunk;
        saved.position = 0;
        ASSERT_EQ(b.instance->controller->setComponentState(&saved), kResultOk);
        EXPECT_EQ(b.instance->componentState(), a.instance->componentState());
        std::vector<double> expected = {1.0, 0.054999f, 0.125, 0.75f, 0.68f, 4 / 9.0, 5 / 16.0, 12 / 16.0};
        std::vector<double> got = controllerValues(*b.instance);
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-12) << i;

        // Same state, same sound from a fresh start.
        ASSERT_TRUE(b.instance->start(48000.0, 256));
        Loaded c = load();
        ASSERT_TRUE(c.instance && c.instance->start(48000.0, 256));
        MemoryStream again(saved.bytes);
        ASSERT_EQ(c.instance->component->setState(&again), kResultOk);
        std::vector<float> in(256, 0.7f), bl(256), br(256), cl(256), cr(256);
        float* ins[2] = {in.data(), in.data()};
        float* bo[2] = {bl.data(), br.data()};
        float* co[2] = {cl.data(), cr.data()};
        b.instance->process(ins, bo, 256, nullptr);
        c.instance->process(ins, co, 256, nullptr);
        EXPECT_EQ(bl, cl);
        EXPECT_EQ(br, cr);
    }
}

std::vector<uint8_t> validRecord() {
    Loaded l = load();
    setThroughProcess(*l.instance, {{0, 0.5}, {kProgram, 0.0}});
    return l.instance->componentState();
}

std::vector<uint8_t> withChecksum(std::vector<uint8_t> bytes) {
    // FNV-1a over all but the last four bytes, which hold it.
    const size_t sum = bytes.size() - 4;
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < sum; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    for (int i = 0; i < 4; ++i) bytes[sum + i] = uint8_t(hash >> (8 * i));
    return bytes;
}

struct Refusal {
    const char* name;
    std::vector<uint8_t> (*make)(std::vector<uint8_t>);
};

const Refusal kRefusals[] = {
    {"empty", [](std::vector<uint8_t>) { return std::vector<uint8_t>{}; }},
    {"short", [](std::vector<uint8_t> b) { b.resize(43); return b; }},
    {"corrupt", [](std::vector<uint8_t> b) { b[10] ^= 0x40; return b; }},
    {"foreign mark", [](std::vector<uint8_t> b) { b[0] = 'X'; return withChecksum(b); }},
    {"later version", [](std::vector<uint8_t> b) { b[4] = 3; return withChecksum(b); }},
    {"a sync past the list", [](std::vector<uint8_t> b) { b[32] = 17; return withChecksum(b); }},
    {"value past 1", [](std::vector<uint8_t> b) {
         float two = 2.0f;
         std::memcpy(&b[8], &two, 4);
         return withChecksum(b);
     }},
    {"program past 9", [](std::vector<uint8_t> b) { b[28] = 10; return withChecksum(b); }},
    {"Ardour's whole blob", [](std::vector<uint8_t> b) {
         std::vector<uint8_t> blob(8 + b.size());
         std::memcpy(blob.data(), "VST3\1\0\0", 8);
         std::memcpy(blob.data() + 8, b.data(), b.size());
         return blob;
     }},
};

TEST(Vst3State, EveryStreamThatIsNotOneValidRecordIsRefusedAndChangesNothing) {
    const std::vector<uint8_t> valid = validRecord();
    ASSERT_EQ(valid.size(), 44u);
    for (const Refusal& r : kRefusals) {
        Loaded l = load();
        ASSERT_TRUE(l.instance);
        setThroughProcess(*l.instance, {{kProgram, 7 / 9.0}, {12, 3 / 16.0}});
        l.instance->controller->setParamNormalized(kProgram, 7 / 9.0);
        const std::vector<uint8_t> before = l.instance->componentState();
        const std::vector<double> controllerBefore = controllerValues(*l.instance);
        MemoryStream bad(r.make(valid), 3);
        EXPECT_EQ(l.instance->component->setState(&bad), kResultFalse) << r.name;
        bad.position = 0;
        EXPECT_EQ(l.instance->controller->setComponentState(&bad), kResultFalse) << r.name;
        EXPECT_EQ(l.instance->componentState(), before) << r.name;
        EXPECT_EQ(controllerValues(*l.instance), controllerBefore) << r.name;
    }
    Loaded l = load();
    EXPECT_NE(l.instance->component->setState(nullptr), kResultOk);
    EXPECT_NE(l.instance->component->getState(nullptr), kResultOk);
    // The record itself is taken (the cases above fail for their fault).
    MemoryStream good(valid);
    EXPECT_EQ(l.instance->component->setState(&good), kResultOk);
}

// A record of the first release (no syncs) still loads, both oscillators
// then free; the syncs are in the record a later save writes.
TEST(Vst3State, VersionOneRecordsLoadWithBothSyncsFree) {
    Loaded a = load();
    ASSERT_TRUE(a.instance);
    setThroughProcess(*a.instance, {{kProgram, 2 / 9.0}, {0, 0.25}, {11, 1 / 16.0}, {12, 16 / 16.0}});
    std::vector<uint8_t> saved = a.instance->componentState();
    ASSERT_EQ(saved.size(), 44u);
    EXPECT_EQ(saved[32], 1);
    EXPECT_EQ(saved[36], 16);
    std::vector<uint8_t> first(saved.begin(), saved.begin() + 36);
    first[4] = 1;
    first = withChecksum(first);

    Loaded b = load();
    ASSERT_TRUE(b.instance);
    setThroughProcess(*b.instance, {{11, 7 / 16.0}, {12, 9 / 16.0}});
    MemoryStream old(first, 7);
    ASSERT_EQ(b.instance->component->setState(&old), kResultOk);
    std::vector<double> got = controllerValues(*b.instance);
    std::vector<double> expected = controllerValues(*a.instance);
    expected[6] = expected[7] = 0.0;
    EXPECT_EQ(got, expected);
}

// Ardour hands the component its whole blob, positioned at our chunk, with
// the controller's chunk and its index after it: the record is taken and
// the stream left right after it, for the controller and Ardour to read on.
TEST(Vst3State, ARecordFollowedByTheHostsDataIsTakenAndTheRestLeftUnread) {
    const std::vector<uint8_t> valid = validRecord();
    std::vector<uint8_t> blob = valid;
    for (char ch : std::string("ListCont\0\0\0\0")) blob.push_back(uint8_t(ch));
    Loaded l = load();
    ASSERT_TRUE(l.instance);
    MemoryStream stream(blob, 7);
    ASSERT_EQ(l.instance->component->setState(&stream), kResultOk);
    EXPECT_EQ(stream.position, valid.size());
    EXPECT_EQ(l.instance->componentState(), valid);
    stream.position = 0;
    ASSERT_EQ(l.instance->controller->setComponentState(&stream), kResultOk);
    EXPECT_EQ(stream.position, valid.size());
}

// The controller has no state of its own: Ardour saves and restores a chunk
// for it anyway, which changes nothing.
TEST(Vst3State, ControllersOwnStateIsEmptyAndHarmless) {
    Loaded l = load();
    ASSERT_TRUE(l.instance);
    MemoryStream saved;
    EXPECT_EQ(l.instance->controller->getState(&saved), kResultOk);
    EXPECT_TRUE(saved.bytes.empty());
    const std::vector<uint8_t> before = l.instance->componentState();
    MemoryStream junk(std::vector<uint8_t>(40, 0xAB));
    l.instance->controller->setState(&junk);
    EXPECT_EQ(l.instance->componentState(), before);
}

}  // namespace
