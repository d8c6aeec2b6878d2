// A host's whole walk through Pulsewane.clap, every answer checked on the
// way: entry, factory, descriptor, create, init, the extensions, activate,
// processing, deactivate, destroy; and the refusals a host can meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tests/clap/ClapHost.h"

using namespace claptest;

namespace {

// The create tests pair this id with a missing host and a host that is too old, so a refusal there
// can't come from the id.
constexpr char kId[] = "com.brennick-music.pulsewane";

// Uses EXPECT because gtest's fatal assertions return without a value and so can't stand in a
// function that returns one. A failed load therefore comes back as a null pointer, and callers
// assert it again before going on.
std::unique_ptr<ClapModule> loadPlugin() {
    std::string error;
    auto module = ClapModule::load(PULSEWANE_CLAP, error);
    EXPECT_TRUE(module) << error;
    return module;
}

// Walks the descriptor's array up to its closing null pointer; a null array gives an empty list.
// The entries become std::string so that the test compares text and not addresses.
std::vector<std::string> features(const clap_plugin_descriptor_t* d) {
    std::vector<std::string> list;
    for (const char* const* f = d->features; f && *f; ++f) list.push_back(*f);
    return list;
}

TEST(ClapWalk, EntryFactoryAndDescriptor) {
    auto module = loadPlugin();
    ASSERT_TRUE(module);
    const clap_plugin_entry_t* entry = module->entry();
    EXPECT_EQ(entry->clap_version.major, 1u);
    EXPECT_TRUE(clapVersionIsCompatible(entry->clap_version));
    // Hosts init and deinit again and again.
    for (int n = 0; n < 3; ++n) {
        // Each init is matched by one deinit, so the loop leaves the balance as it found it, and
        // the factory must still answer afterwards.
        EXPECT_TRUE(entry->init(PULSEWANE_CLAP));
        entry->deinit();
    }
    EXPECT_EQ(entry->get_factory("clap.no-such-factory"), nullptr);
    EXPECT_EQ(entry->get_factory(nullptr), nullptr);

    const clap_plugin_factory_t* factory = module->pluginFactory();
    // Fatal, because the next lines call through this pointer.
    ASSERT_NE(factory, nullptr);
    ASSERT_EQ(factory->get_plugin_count(factory), 1u);
    // With a count of 1 the only valid index is 0, so 1 is the first index past the end.
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
    const clap_plugin_descriptor_t* d = factory->get_plugin_descriptor(factory, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(clapVersionIsCompatible(d->clap_version));
    EXPECT_STREQ(d->id, kId);
    EXPECT_STREQ(d->name, "Pulsewane");
    EXPECT_STREQ(d->vendor, "Brennick Music");
    EXPECT_STREQ(d->version, "1.0.0");
    // Must stop the test on null: the next line builds a std::string from it, which is undefined
    // for a null pointer.
    ASSERT_NE(d->description, nullptr);
    EXPECT_NE(std::string(d->description).find("tremolo"), std::string::npos);
    // Compares whole vectors, so a changed order or an extra feature fails as well as a missing
    // one.
    EXPECT_EQ(features(d), (std::vector<std::string>{"audio-effect", "tremolo", "stereo"}));
}

// Each call is wrong in one way only: the first two have a good host and a bad id, the last two
// the right id with no host or an unsuitable one.
TEST(ClapWalk, CreateRefusesWhatIsNotPulsewaneOrNoHost) {
    auto module = loadPlugin();
    ASSERT_TRUE(module);
    const clap_plugin_factory_t* factory = module->pluginFactory();
    TestHost host;
    EXPECT_EQ(factory->create_plugin(factory, host.host(), "com.example.other"), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, host.host(), nullptr), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, nullptr, kId), nullptr);
    // CLAP counts versions before 1.0.0 as incompatible, so a host that reports 0.9.0 is turned
    // away although its id argument is right.
    TestHost old(HostOffers{.version = {0, 9, 0}});
    EXPECT_EQ(factory->create_plugin(factory, old.host(), kId), nullptr);
    // Creating calls nothing of the host.
    EXPECT_EQ(host.rescans + host.flushRequests + host.otherRequests, 0);
}

// Works on the bare plugin pointer, where later tests use Instance, so that the answer of each
// lifecycle call can be checked. The test must therefore make the calls in CLAP's order itself,
// down to destroy. State carries over from step to step: later blocks reuse the buffers and the
// active plugin of earlier ones.
TEST(ClapWalk, EveryStepAnswersAsAHostExpects) {
    auto module = loadPlugin();
    ASSERT_TRUE(module);
    const clap_plugin_factory_t* factory = module->pluginFactory();
    TestHost host;
    const clap_plugin_t* plugin = factory->create_plugin(factory, host.host(), kId);
    ASSERT_NE(plugin, nullptr);
    EXPECT_STREQ(plugin->desc->id, kId);
    // CLAP lets a host ask for extensions only once init has begun, so the queries below must stay
    // after this line.
    ASSERT_TRUE(plugin->init(plugin));

    // Extensions: all that the edition offers, under each id a host may ask.
    for (const char* id : {CLAP_EXT_AUDIO_PORTS, CLAP_EXT_PARAMS, CLAP_EXT_STATE, CLAP_EXT_GUI,
                           CLAP_EXT_TIMER_SUPPORT, CLAP_EXT_POSIX_FD_SUPPORT, CLAP_EXT_LATENCY,
                           CLAP_EXT_TAIL, CLAP_EXT_PRESET_LOAD, CLAP_EXT_PRESET_LOAD_COMPAT})
        EXPECT_NE(plugin->get_extension(plugin, id), nullptr) << id;
    EXPECT_EQ(plugin->get_extension(plugin, "clap.preset-load"),
              nullptr);  // an id that never existed
    EXPECT_EQ(plugin->get_extension(plugin, "clap.note-ports"), nullptr);
    EXPECT_EQ(plugin->get_extension(plugin, nullptr), nullptr);
    // Both ids must lead to the same table, so a host that knows only the compatibility id gets
    // the same functions.
    EXPECT_EQ(plugin->get_extension(plugin, CLAP_EXT_PRESET_LOAD),
              plugin->get_extension(plugin, CLAP_EXT_PRESET_LOAD_COMPAT));

    // Audio ports: one stereo main in, one stereo main out, a pair in place.
    auto* ports = static_cast<const clap_plugin_audio_ports_t*>(plugin->get_extension(plugin, CLAP_EXT_AUDIO_PORTS));
    clap_audio_port_info_t in{}, out{};
    ASSERT_EQ(ports->count(plugin, true), 1u);
    ASSERT_EQ(ports->count(plugin, false), 1u);
    ASSERT_TRUE(ports->get(plugin, 0, true, &in));
    ASSERT_TRUE(ports->get(plugin, 0, false, &out));
    EXPECT_FALSE(ports->get(plugin, 1, true, &in));
    // Index and direction are valid here, so the null result pointer alone must cause the refusal.
    EXPECT_FALSE(ports->get(plugin, 0, true, nullptr));
    for (const auto* port : {&in, &out}) {
        EXPECT_EQ(port->channel_count, 2u);
        // An exact match, not a bit test: an added flag, such as one for 64-bit support, would
        // fail here.
        EXPECT_EQ(port->flags, uint32_t(CLAP_AUDIO_PORT_IS_MAIN));
        EXPECT_STREQ(port->port_type, CLAP_PORT_STEREO);
        EXPECT_GT(std::strlen(port->name), 0u);
    }
    EXPECT_NE(in.id, out.id);
    // Each port names the other's id, which tells the host that it may pass one buffer for both
    // input and output.
    EXPECT_EQ(in.in_place_pair, out.id);
    EXPECT_EQ(out.in_place_pair, in.id);

    auto* latency = static_cast<const clap_plugin_latency_t*>(plugin->get_extension(plugin, CLAP_EXT_LATENCY));
    auto* tail = static_cast<const clap_plugin_tail_t*>(plugin->get_extension(plugin, CLAP_EXT_TAIL));
    EXPECT_EQ(latency->get(plugin), 0u);
    EXPECT_EQ(tail->get(plugin), 0u);

    // Activation: only a real rate and a sensible frame range, only once.
    for (double rate : {0.0, -48000.0, double(std::nan("")), double(INFINITY)})
        EXPECT_FALSE(plugin->activate(plugin, rate, 1, 512)) << rate;
    // The rate is good, so the refusal must come from the range: a minimum of 64 frames above a
    // maximum of 32.
    EXPECT_FALSE(plugin->activate(plugin, 48000.0, 64, 32));
    EXPECT_FALSE(plugin->start_processing(plugin));  // not active
    ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 512));
    // These arguments would do for an inactive plugin; being active already is what refuses them.
    // To change the rate a host deactivates first, as the end of this test does before asking for
    // 96000.
    EXPECT_FALSE(plugin->activate(plugin, 44100.0, 1, 512));
    EXPECT_EQ(latency->get(plugin), 0u);
    ASSERT_TRUE(plugin->start_processing(plugin));

    // A block: output written, input left alone, the answer "continue".
    std::vector<float> l(256, 0.5f), r(256, -0.25f), ol(256, 7.0f), orr(256, 7.0f);
    // CLAP takes an array of channel pointers. These point into the vectors' storage, so the
    // vectors must not be resized while the blocks run.
    float* inputs[2] = {l.data(), r.data()};
    float* outputs[2] = {ol.data(), orr.data()};
    clap_audio_buffer_t inBuffer{inputs, nullptr, 2, 0, 0};
    // The constant mask starts with all bits set, so the zero expected after the block shows that
    // the plugin cleared it. A stale mask would tell the host that moving audio is constant.
    clap_audio_buffer_t outBuffer{outputs, nullptr, 2, 0, ~uint64_t{0}};
    EventList events;
    OutputEvents sent;
    // The null third field is the transport: CLAP allows it for a host that has none, and the
    // block must still run.
    clap_process_t block{0, 256, nullptr, &inBuffer, &outBuffer, 1, 1, events.list(), sent.list()};
    EXPECT_EQ(plugin->process(plugin, &block), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(outBuffer.constant_mask, 0u);
    // The outputs were filled with 7.0, far outside the input's level, so a sample that still
    // holds 7.0 was not written.
    EXPECT_NE(ol[0], 7.0f);
    EXPECT_EQ(l[100], 0.5f);
    EXPECT_TRUE(sent.events.empty());
    // The default program's tremolo runs: the level moves, never above the input's.
    float lowest = 1.0f;
    // The left input is a steady 0.5, so a smaller magnitude can only come from the effect. At
    // 48000 Hz the 256 frames last about 5.3 ms, and the level must dip within that time.
    for (float v : ol) {
        EXPECT_LE(std::fabs(v), 0.5f);
        lowest = std::min(lowest, std::fabs(v));
    }
    EXPECT_LT(lowest, 0.5f);

    // A block without usable output buffers is an error; with no frames it is nothing.
    clap_process_t noOutput{0, 64, nullptr, &inBuffer, nullptr, 1, 0, events.list(), sent.list()};
    EXPECT_EQ(plugin->process(plugin, &noOutput), CLAP_PROCESS_ERROR);
    // Has no buffers at all, yet must succeed: zero frames are accepted before missing outputs
    // count as an error.
    clap_process_t empty{0, 0, nullptr, nullptr, nullptr, 0, 0, events.list(), sent.list()};
    EXPECT_EQ(plugin->process(plugin, &empty), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(plugin->process(plugin, nullptr), CLAP_PROCESS_ERROR);
    // No input port: the output is the effect on silence.
    clap_process_t noInput{0, 64, nullptr, nullptr, &outBuffer, 0, 1, events.list(), sent.list()};
    EXPECT_EQ(plugin->process(plugin, &noInput), CLAP_PROCESS_CONTINUE);
    // Checks 64 samples because the block had 64 frames; the rest of the vector still holds the
    // first block's output.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(ol[i], 0.0f);
    // Buffers a block without events cannot run on: as outputs, the block is
    // an error; as inputs, the output is the effect on silence.
    float* firstNull[2] = {nullptr, r.data()};
    float* secondNull[2] = {l.data(), nullptr};
    // One entry serves in both roles: the buffer and its port count are passed first as the output
    // side, then as the input side.
    struct Odd {
        const char* what;
        clap_audio_buffer_t buffer;
        uint32_t count;
    };
    // In the last entry the buffer itself is sound and only the port count of 0 is wrong; the
    // others keep a count of 1 and spoil the buffer.
    const Odd odd[] = {
        {"one channel", {inputs, nullptr, 1, 0, 0}, 1},
        {"a null first channel", {firstNull, nullptr, 2, 0, 0}, 1},
        {"a null second channel", {secondNull, nullptr, 2, 0, 0}, 1},
        {"no single-precision data", {nullptr, nullptr, 2, 0, 0}, 1},
        {"a count of none", {inputs, nullptr, 2, 0, 0}, 0},
    };
    for (const Odd& o : odd) {
        // A copy, because the table is const while clap_process_t takes its output buffers through
        // a non-const pointer.
        clap_audio_buffer_t buffer = o.buffer;
        clap_process_t badOutput{0, 64, nullptr, &inBuffer, &buffer, 1, o.count, events.list(),
                                 sent.list()};
        EXPECT_EQ(plugin->process(plugin, &badOutput), CLAP_PROCESS_ERROR) << o.what;
        // Without this refill the zeros left by the block before would satisfy the silence check
        // even if this block wrote nothing.
        std::fill(ol.begin(), ol.end(), 7.0f);
        clap_process_t badInput{0, 64, nullptr, &buffer, &outBuffer, o.count, 1, events.list(),
                                sent.list()};
        EXPECT_EQ(plugin->process(plugin, &badInput), CLAP_PROCESS_CONTINUE) << o.what;
        EXPECT_TRUE(std::all_of(ol.begin(), ol.begin() + 64, [](float v) { return v == 0.0f; }))
            << o.what;
    }
    // Claims one output port but gives no pointer, where noOutput above gave neither, so the count
    // alone must not be believed.
    clap_process_t nullOutputs{0, 64, nullptr, &inBuffer, nullptr, 1, 1, events.list(), sent.list()};
    EXPECT_EQ(plugin->process(plugin, &nullOutputs), CLAP_PROCESS_ERROR);
    // A list that counts an event it cannot give (no get) is taken as empty.
    clap_input_events_t noGet{nullptr, [](const clap_input_events_t*) -> uint32_t { return 1; },
                              nullptr};
    clap_process_t withoutGet{0, 64, nullptr, &inBuffer, &outBuffer, 1, 1, &noGet, sent.list()};
    EXPECT_EQ(plugin->process(plugin, &withoutGet), CLAP_PROCESS_CONTINUE);
    // The last silent-input block left these 64 samples at zero, so a nonzero one shows that this
    // block ran on its input instead of being dropped with its events.
    EXPECT_TRUE(std::any_of(ol.begin(), ol.begin() + 64, [](float v) { return v != 0.0f; }));

    plugin->reset(plugin);
    plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
    // Active again at another rate.
    ASSERT_TRUE(plugin->activate(plugin, 96000.0, 1, 4096));
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
    // Covers the plugin's whole life, since destroy has already run.
    EXPECT_EQ(host.otherRequests, 0);
}

TEST(ClapWalk, ParametersAreTheFiveKnobsWithProgramZerosDefaultsAndTheTwoSyncs) {
    auto module = loadPlugin();
    ASSERT_TRUE(module);
    TestHost host;
    auto instance = Instance::create(*module, host);
    ASSERT_TRUE(instance);
    const clap_plugin_params_t* params = instance->params();
    ASSERT_EQ(params->count(instance->plugin()), 7u);

    // The defaults are floats, and the checks widen them to double. double(0.634999f) is not the
    // same number as the literal 0.634999, so comparing with a double literal would fail.
    struct Expected {
        const char* name;
        float defaultValue;
    };
    const Expected expected[] = {{"Tremolo Depth", 0.634999f}, {"Tremolo Speed", 0.174999f},
                                 {"Stereo Panner", 0.0f},      {"Panner Speed", 0.0f},
                                 {"Mix", 1.0f}};
    std::set<clap_id> ids;
    for (uint32_t i = 0; i < 5; ++i) {
        clap_param_info_t info;
        // Fills the struct with a nonzero pattern, so a field that get_info leaves unset shows up
        // as a wrong value and not as a plausible zero.
        std::memset(&info, 0xa5, sizeof info);
        ASSERT_TRUE(params->get_info(instance->plugin(), i, &info));
        ids.insert(info.id);
        EXPECT_EQ(info.id, i) << "ids are fixed for good: the table's indices";
        EXPECT_STREQ(info.name, expected[i].name);
        EXPECT_STREQ(info.module, "");
        EXPECT_EQ(info.min_value, 0.0);
        EXPECT_EQ(info.max_value, 1.0);
        EXPECT_EQ(info.default_value, double(expected[i].defaultValue));
        EXPECT_EQ(info.flags, uint32_t(CLAP_PARAM_IS_AUTOMATABLE));
        EXPECT_EQ(instance->value(info.id), double(expected[i].defaultValue));
    }
    // Ids 5 and 6: the syncs, stepped lists of Free and the 16 note values,
    // Free by default.
    const char* syncNames[2] = {"Tremolo Sync", "Panner Sync"};
    // Indices 5 and 6 follow on from the knobs; i - 5 turns them into 0 and 1 for the name table.
    for (uint32_t i = 5; i < 7; ++i) {
        clap_param_info_t info;
        std::memset(&info, 0xa5, sizeof info);
        ASSERT_TRUE(params->get_info(instance->plugin(), i, &info));
        ids.insert(info.id);
        EXPECT_EQ(info.id, i);
        EXPECT_STREQ(info.name, syncNames[i - 5]);
        EXPECT_STREQ(info.module, "");
        EXPECT_EQ(info.min_value, 0.0);
        // The range 0 to 16 has 17 steps: 0 for Free and 1 to 16 for the note values.
        EXPECT_EQ(info.max_value, 16.0);
        EXPECT_EQ(info.default_value, 0.0);
        EXPECT_EQ(info.flags, uint32_t(CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED |
                                       CLAP_PARAM_IS_ENUM));
        EXPECT_EQ(instance->value(info.id), 0.0);
    }
    // The set drops duplicates, so a size of 7 shows that no two parameters share an id.
    EXPECT_EQ(ids.size(), 7u);
    clap_param_info_t info;
    EXPECT_FALSE(params->get_info(instance->plugin(), 7, &info));
    double v = 0;
    EXPECT_FALSE(params->get_value(instance->plugin(), 7, &v));
    EXPECT_FALSE(params->get_value(instance->plugin(), CLAP_INVALID_ID, &v));
    // Id 0 is valid, so here the null result pointer is what must be refused.
    EXPECT_FALSE(params->get_value(instance->plugin(), 0, nullptr));
}

// The instance has not been activated, so the changes reach the parameters through flush and not
// through process. Good and bad events share one list: a bad one must be skipped without stopping
// those after it.
TEST(ClapWalk, FlushAppliesHostChangesWhenNotProcessing) {
    auto module = loadPlugin();
    ASSERT_TRUE(module);
    TestHost host;
    auto instance = Instance::create(*module, host);
    ASSERT_TRUE(instance);
    EventList events;
    events.paramValue(0, 2, 0.75);
    events.paramValue(0, 4, 1.5);         // beyond the range: its end
    events.paramValue(0, 1, std::nan(""));  // no number: nothing
    events.paramValue(0, 77, 0.5);        // no such parameter
    events.paramValue(0, 0, 0.1, 1);      // another event space
    events.gesture(0, 3, true);
    OutputEvents out;
    instance->params()->flush(instance->plugin(), events.list(), out.list());
    EXPECT_EQ(instance->value(2), 0.75);
    EXPECT_EQ(instance->value(4), 1.0);
    // Still the default: storing the NaN would have failed this, since NaN equals nothing.
    EXPECT_EQ(instance->value(1), double(0.174999f));
    EXPECT_EQ(instance->value(0), double(0.634999f));
    // Changes that came from the host are not sent back to it as output events.
    EXPECT_TRUE(out.events.empty());
    // A flush with no lists at all is harmless.
    instance->params()->flush(instance->plugin(), nullptr, nullptr);
}

TEST(ClapWalk, TheGuiAnswersX11WithoutHostExtensionsAndCreateRefusesWithoutPumping) {
    auto module = loadPlugin();
    ASSERT_TRUE(module);
    // Qtractor asks through a host that offers nothing.
    TestHost bare(HostOffers{.params = false, .gui = false, .timer = false, .fd = false,
                             .presetLoad = false, .state = false});
    auto instance = Instance::create(*module, bare);
    ASSERT_TRUE(instance);
    const clap_plugin_gui_t* gui = instance->gui();
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(gui->is_api_supported(instance->plugin(), "x11", false));
    EXPECT_TRUE(gui->is_api_supported(instance->plugin(), "x11", true));
    EXPECT_FALSE(gui->is_api_supported(instance->plugin(), "wayland", false));
    EXPECT_FALSE(gui->is_api_supported(instance->plugin(), nullptr, false));
    // Both variables start at values other than the expected answers, so the call must have
    // written them for the checks to pass.
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE(gui->get_preferred_api(instance->plugin(), &api, &floating));
    EXPECT_STREQ(api, "x11");
    EXPECT_FALSE(floating);
    // Support is a question about the window system alone, so it was answered yes above. Creating
    // also needs a host that pumps events, and this one offers neither timers nor file
    // descriptors.
    EXPECT_FALSE(gui->create(instance->plugin(), "x11", false));
    EXPECT_FALSE(gui->create(instance->plugin(), "x11", true));
    uint32_t w = 0, h = 0;
    EXPECT_FALSE(gui->get_size(instance->plugin(), &w, &h));  // nothing was created
    gui->destroy(instance->plugin());                          // harmless

    // A host that pumps, but no X server to show anything on.
    unsetenv("DISPLAY");
    TestHost pumping;
    auto other = Instance::create(*module, pumping);
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->gui()->create(other->plugin(), "win32", false));
    EXPECT_FALSE(other->gui()->create(other->plugin(), "x11", false));
    // A failed create must leave nothing registered with the host, or the host would go on calling
    // for a window that doesn't exist.
    EXPECT_TRUE(pumping.timers.empty());
    EXPECT_TRUE(pumping.descriptors.empty());
}

}  // namespace
