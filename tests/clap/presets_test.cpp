// The ten factory programs as factory presets: found by a host's indexer
// through the preset-discovery factory (both its ids) and loaded by key
// through preset-load (both its ids), which sets the five values and asks
// the host to read them again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/clap/ClapHost.h"

using namespace claptest;

namespace {

// Both suites hold the plug-in to one table, where a row's position is its preset key and a
// value's position is its parameter id. The discovery suite passes an Indexer to the provider,
// lets the provider's calls fill its lists, then compares those lists with the table. The load
// suite sends keys to a live instance and reads the outcome back from the parameters, the host's
// counters and the saved state. Each suite runs twice, once per id, so both ids must behave alike.
struct Program {
    const char* name;
    // Indexed by parameter id, 0 to 4. The load test widens these floats to double and compares
    // exactly, so a value must match to the last bit.
    float values[5];
};

// Order matters: row 3, "SlowHand", must be listed fourth and load with key "3". The tests also
// fix the size, since they loop to 10 and expect key "10" to be refused.
const Program kPrograms[10] = {
    {"Wurli Classic", {0.634999f, 0.174999f, 0.0f, 0.0f, 1.0f}},
    {"Waves", {1.0f, 0.174999f, 0.479999f, 0.275f, 1.0f}},
    {"Warble", {0.77999f, 0.5f, 1.0f, 0.495f, 0.545f}},
    {"SlowHand", {1.0f, 0.14f, 0.0f, 0.0f, 1.0f}},
    {"Undulate", {1.0f, 0.054999f, 1.0f, 0.75f, 0.68f}},
    {"The Gentleman", {1.0f, 0.189999f, 0.455f, 0.475999f, 0.62999f}},
    {"Ghosts", {1.0f, 0.189999f, 1.0f, 0.474999f, 0.62999f}},
    {"New Morning", {0.69499f, 0.135f, 0.20999f, 0.474999f, 1.0f}},
    {"Mystery Spot", {0.54f, 0.15999f, 1.0f, 0.35499f, 0.535f}},
    {"Rotary", {0.834999f, 0.63499f, 1.0f, 0.63999f, 0.5f}},
};

// A host's indexer and metadata receiver that write down what they are told.
struct Indexer {
    // Filled over several callbacks: one appends it with a name and key, later ones complete the
    // last entry.
    struct Preset {
        std::string name, key, pluginAbi, pluginId;
        uint32_t flags = 0;
    };
    // Shallow copies, whose pointers still belong to the provider; names are therefore copied into
    // strings alongside.
    std::vector<clap_preset_discovery_location_t> locations;
    std::vector<std::string> locationNames;
    std::vector<Preset> presets;
    int errors = 0;

    // Initialised by position, so the entries must follow the member order of CLAP's struct. The
    // lambdas capture nothing, as C function pointers require, and find this object through the
    // stored `this`; a copied Indexer would still report into the original.
    clap_preset_discovery_indexer_t indexer{
        {1, 2, 0}, "test indexer", "", "", "", this,
        [](const clap_preset_discovery_indexer_t*, const clap_preset_discovery_filetype_t*) { return true; },
        [](const clap_preset_discovery_indexer_t* self, const clap_preset_discovery_location_t* location) {
            auto* me = static_cast<Indexer*>(self->indexer_data);
            me->locations.push_back(*location);
            // A std::string can't be built from null, so a missing name becomes empty and fails
            // the test's later check.
            me->locationNames.push_back(location->name ? location->name : "");
            return true;
        },
        [](const clap_preset_discovery_indexer_t*, const clap_preset_discovery_soundpack_t*) { return true; },
        [](const clap_preset_discovery_indexer_t*, const char*) -> const void* { return nullptr; }};

    static Indexer& of(const clap_preset_discovery_metadata_receiver_t* r) {
        return *static_cast<Indexer*>(r->receiver_data);
    }
    // The same positional layout and `this` pointer as the indexer. Details the test doesn't
    // compare still get a callback that does nothing, so the provider has something to call.
    clap_preset_discovery_metadata_receiver_t receiver{
        this,
        [](const clap_preset_discovery_metadata_receiver_t* r, int32_t, const char*) { ++of(r).errors; },
        [](const clap_preset_discovery_metadata_receiver_t* r, const char* name, const char* key) {
            // Flags start at 0, so a provider that never sets them fails the factory-content
            // check.
            of(r).presets.push_back({name ? name : "", key ? key : "", "", "", 0});
            return true;
        },
        [](const clap_preset_discovery_metadata_receiver_t* r, const clap_universal_plugin_id_t* id) {
            // Needs a preset already begun: back() on an empty vector is undefined.
            of(r).presets.back().pluginAbi = id->abi;
            of(r).presets.back().pluginId = id->id;
        },
        [](const clap_preset_discovery_metadata_receiver_t*, const char*) {},
        [](const clap_preset_discovery_metadata_receiver_t* r, uint32_t flags) { of(r).presets.back().flags = flags; },
        [](const clap_preset_discovery_metadata_receiver_t*, const char*) {},
        [](const clap_preset_discovery_metadata_receiver_t*, const char*) {},
        [](const clap_preset_discovery_metadata_receiver_t*, clap_timestamp, clap_timestamp) {},
        [](const clap_preset_discovery_metadata_receiver_t*, const char*) {},
        [](const clap_preset_discovery_metadata_receiver_t*, const char*, const char*) {}};
};

class ClapPresets : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string error;
        module = ClapModule::load(PULSEWANE_CLAP, error);
        // A fatal failure here makes GoogleTest skip the test body, which uses the module
        // unchecked.
        ASSERT_TRUE(module) << error;
    }
    std::unique_ptr<ClapModule> module;
};

TEST_P(ClapPresets, TheProviderListsTheTenProgramsInsideThePlugin) {
    auto* factory = static_cast<const clap_preset_discovery_factory_t*>(module->factory(GetParam()));
    ASSERT_NE(factory, nullptr);
    ASSERT_EQ(factory->count(factory), 1u);
    // With a count of 1, index 1 is the first one out of range.
    EXPECT_EQ(factory->get_descriptor(factory, 1), nullptr);
    const clap_preset_discovery_provider_descriptor_t* d = factory->get_descriptor(factory, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(clapVersionIsCompatible(d->clap_version));
    ASSERT_NE(d->id, nullptr);
    EXPECT_GT(std::strlen(d->name), 0u);

    Indexer indexer;
    EXPECT_EQ(factory->create(factory, &indexer.indexer, "com.example.none"), nullptr);
    EXPECT_EQ(factory->create(factory, nullptr, d->id), nullptr);
    const clap_preset_discovery_provider_t* provider = factory->create(factory, &indexer.indexer, d->id);
    ASSERT_NE(provider, nullptr);
    // Creating a provider must not call the indexer yet; the location is declared only in init,
    // checked next.
    EXPECT_TRUE(indexer.locations.empty()) << "declared from inside create";
    ASSERT_TRUE(provider->init(provider));
    ASSERT_EQ(indexer.locations.size(), 1u);
    EXPECT_EQ(indexer.locations[0].kind, uint32_t(CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN));
    EXPECT_EQ(indexer.locations[0].location, nullptr);
    EXPECT_EQ(indexer.locations[0].flags, uint32_t(CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT));
    EXPECT_FALSE(indexer.locationNames[0].empty());

    // Asked before the valid request on purpose: the exact count of 10 below then also shows that
    // this refusal added no presets.
    EXPECT_FALSE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_FILE, "/tmp", &indexer.receiver));
    ASSERT_TRUE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, &indexer.receiver));
    ASSERT_EQ(indexer.presets.size(), 10u);
    for (int n = 0; n < 10; ++n) {
        EXPECT_EQ(indexer.presets[n].name, kPrograms[n].name);
        EXPECT_EQ(indexer.presets[n].key, std::to_string(n));
        EXPECT_EQ(indexer.presets[n].pluginAbi, "clap");
        EXPECT_EQ(indexer.presets[n].pluginId, "com.brennick-music.pulsewane");
        EXPECT_EQ(indexer.presets[n].flags, uint32_t(CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT));
    }
    EXPECT_EQ(provider->get_extension(provider, "anything"), nullptr);
    provider->destroy(provider);
}

INSTANTIATE_TEST_SUITE_P(FactoryIds, ClapPresets,
                         ::testing::Values(CLAP_PRESET_DISCOVERY_FACTORY_ID, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT),
                         [](const auto& info) { return info.index == 0 ? std::string("final") : std::string("draft"); });

struct LoadCase {
    const char* extensionId;
    bool hostOffersCompatOnly;
};

class ClapPresetLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ClapPresetLoad, AKeyLoadsItsProgramAndTheHostRescansValues) {
    std::string error;
    auto module = ClapModule::load(PULSEWANE_CLAP, error);
    ASSERT_TRUE(module) << error;
    HostOffers offers;
    // Exactly one of the two host extensions is offered, so the plug-in can't report through the
    // other.
    offers.presetLoad = !GetParam().hostOffersCompatOnly;
    offers.presetLoadCompat = GetParam().hostOffersCompatOnly;
    TestHost host(offers);
    // Declared after the module and host, so it is destroyed before them.
    auto instance = Instance::create(*module, host);
    ASSERT_TRUE(instance);
    auto* load = instance->extension<clap_plugin_preset_load_t>(GetParam().extensionId);
    ASSERT_NE(load, nullptr);
    // Key 9 is the last row, and 0 comes after others so that it can't pass merely because a new
    // instance starts at program 0. Program 5 stays loaded for the refusals below.
    for (int n : {9, 3, 0, 5}) {
        int rescans = host.rescans;
        const std::string key = std::to_string(n);
        ASSERT_TRUE(load->from_location(instance->plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, key.c_str()));
        for (clap_id id = 0; id < 5; ++id) EXPECT_EQ(instance->value(id), double(kPrograms[n].values[id])) << n;
        // One rescan per load, not one for each of the five values.
        EXPECT_EQ(host.rescans, rescans + 1);
        EXPECT_EQ(host.lastRescanFlags, uint32_t(CLAP_PARAM_RESCAN_VALUES));
        EXPECT_EQ(host.lastPresetKey, key);
        // The state remembers the program.
        EXPECT_EQ(savedState(*instance)[28], n);
    }
    EXPECT_EQ(host.presetsLoaded, 4);

    // Keys that name no program, and locations that are not the plug-in.
    const std::vector<uint8_t> before = savedState(*instance);
    // "10" is one past the end, while "03", " 3" and "3a" would all pass a lenient number parser
    // as 3. Only the exact decimal text is a key.
    for (const char* key : {"10", "-1", "03", " 3", "3a", "", "Rotary"})
        EXPECT_FALSE(load->from_location(instance->plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, key)) << key;
    EXPECT_FALSE(load->from_location(instance->plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, nullptr));
    // Key "3" is valid here and in the next call, so only the location can cause the refusal:
    // first the wrong kind, then the right kind with a path where null is required.
    EXPECT_FALSE(load->from_location(instance->plugin(), CLAP_PRESET_DISCOVERY_LOCATION_FILE, "/tmp/x", "3"));
    EXPECT_FALSE(load->from_location(instance->plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, "/tmp/x", "3"));
    EXPECT_EQ(savedState(*instance), before);
    // Seven bad keys, one null key and two bad locations: each refusal is reported once, 7 + 1 + 2
    // = 10.
    EXPECT_EQ(host.presetErrors, 10);
}

// Each plug-in extension id is paired with a host offering the matching edition.
INSTANTIATE_TEST_SUITE_P(ExtensionIds, ClapPresetLoad,
                         ::testing::Values(LoadCase{CLAP_EXT_PRESET_LOAD, false},
                                           LoadCase{CLAP_EXT_PRESET_LOAD_COMPAT, true}),
                         [](const auto& info) { return info.index == 0 ? std::string("final") : std::string("draft"); });

}  // namespace
