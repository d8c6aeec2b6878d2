// Reading the host's feature array: what is found, what counts as absent,
// and ui:scaleFactor from the options.
#include "lv2/Lv2UiFeatures.h"

#include <lv2/atom/atom.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Plays the host's urid:map, numbering URIs from 1 in the order they are first asked for. emplace
// leaves a known URI alone, so asking again returns the same number, and 0, which LV2 reserves for
// "no URID", is never given out. The map holds this object's own address as its handle, so a copy
// would still fill the original's ids.
struct Urids {
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map map{this, [](LV2_URID_Map_Handle h, const char* uri) {
                         auto& ids = static_cast<Urids*>(h)->ids;
                         return ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1))
                             .first->second;
                     }};
    LV2_URID id(const char* uri) { return map.map(this, uri); }
};

TEST(Lv2UiFeatures, FindsWhatTheHostOffersAndSkipsWhatItLeftEmpty) {
    int parentData = 0;
    LV2UI_Resize resize{};
    LV2UI_Touch touch{};
    Urids urids;
    // Only the zeroed terminator: this test compares the array's address and never looks for an
    // option in it.
    LV2_Options_Option options[] = {{LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    const LV2_Feature parent{LV2_UI__parent, &parentData}, idle{LV2_UI__idleInterface, nullptr},
        resizeF{LV2_UI__resize, &resize}, touchF{LV2_UI__touch, &touch},
        mapF{LV2_URID__map, &urids.map}, optionsF{LV2_OPTIONS__options, options},
        emptyTouch{LV2_UI__touch, nullptr}, noUri{nullptr, &parentData},
        unknown{"urn:elsewhere:feature", &parentData};

    // The entry without a URI stands first on purpose. Only a null pointer ends the array, so
    // parse must step over a null URI without comparing it and still find what follows.
    const LV2_Feature* all[] = {&noUri,  &parent,   &idle,    &resizeF, &touchF,
                                &mapF,   &optionsF, &unknown, nullptr};
    Lv2UiFeatures f = Lv2UiFeatures::parse(all);
    EXPECT_EQ(f.parent, &parentData);
    EXPECT_TRUE(f.idleInterface);
    EXPECT_EQ(f.resize, &resize);
    EXPECT_EQ(f.touch, &touch);
    EXPECT_EQ(f.map, &urids.map);
    EXPECT_EQ(f.options, options);

    // Touch is useless without its data, so a null there counts as absent. The idle feature above
    // also has null data yet is found, because its presence alone is the message.
    const LV2_Feature* sparse[] = {&emptyTouch, nullptr};
    Lv2UiFeatures none = Lv2UiFeatures::parse(sparse);
    EXPECT_EQ(none.touch, nullptr);
    EXPECT_FALSE(none.idleInterface);
    Lv2UiFeatures fromNull = Lv2UiFeatures::parse(nullptr);
    EXPECT_EQ(fromNull.parent, nullptr);
    EXPECT_EQ(fromNull.map, nullptr);
}

TEST(Lv2UiFeatures, ScaleFactorIsAPositiveFiniteFloatOption) {
    Urids urids;
    // These ids must come from the same map that is handed to f below, or no key or type would
    // match. In this order they are 1, 2, 3 and 4.
    const LV2_URID scale = urids.id(LV2_UI__scaleFactor);
    const LV2_URID floatType = urids.id(LV2_ATOM__Float);
    const LV2_URID intType = urids.id(LV2_ATOM__Int);
    const LV2_URID other = urids.id("urn:elsewhere:option");
    // A plain "greater than 0" test turns away zero and NaN but lets infinity through, so each has
    // its own row below.
    const float two = 2.0f, zero = 0.0f, infinite = std::numeric_limits<float>::infinity(),
                nan = std::nanf("");
    const int32_t intTwo = 2;
    // The first row is the one good option, and each later row spoils it in one respect, so a
    // failure points to the check that is missing.
    struct Case {
        const char* what;
        LV2_URID key, type;
        uint32_t size;
        const void* value;
        bool withMap;
        std::optional<float> expected;
    } cases[] = {
        {"a float", scale, floatType, 4, &two, true, 2.0f},
        {"without urid:map", scale, floatType, 4, &two, false, std::nullopt},
        {"an int", scale, intType, 4, &intTwo, true, std::nullopt},
        {"a wrong size", scale, floatType, 8, &two, true, std::nullopt},
        {"zero", scale, floatType, 4, &zero, true, std::nullopt},
        {"infinite", scale, floatType, 4, &infinite, true, std::nullopt},
        {"NaN", scale, floatType, 4, &nan, true, std::nullopt},
        {"another option", other, floatType, 4, &two, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Another option of another type first: passed over.
        LV2_Options_Option options[] = {
            {LV2_OPTIONS_INSTANCE, 0, other, 4, intType, &intTwo},
            {LV2_OPTIONS_INSTANCE, 0, c.key, c.size, c.type, c.value},
            {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
        };
        // Filled by hand instead of through parse, so that these cases rest on scaleFactor alone.
        Lv2UiFeatures f;
        f.options = options;
        if (c.withMap) f.map = &urids.map;
        EXPECT_EQ(f.scaleFactor(), c.expected);
    }
    // The reverse of the "without urid:map" row: a map but no options array must also give no
    // scale.
    Lv2UiFeatures noOptions;
    noOptions.map = &urids.map;
    EXPECT_EQ(noOptions.scaleFactor(), std::nullopt);
}

}  // namespace
