// A session saved and reloaded by a host, through the binary interface only.
// A VST 2 host saves the parameters as getParameter answers them and gives
// them back to a new instance with setParameter, in index order. Qtractor
// clamps each to 0..1 first and writes it with 6 significant digits
// (qtractorPlugin::Param::setValue, QString::number); Ardour writes the
// value as it is, with 12 (VSTPlugin::add_state). Either way the reloaded
// instance must have the rate it was saved with and sound the same, to the
// bit; and sessions saved before the rate travelled in 0..1 (a raw code
// 7..10, or Qtractor's clamped 1) must load as they always did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/host/PluginLoader.h"

namespace {

constexpr int32_t kParameters = 6;
constexpr int32_t kRate = 5;
constexpr int32_t kRotary = 9;  // both stages running, so the rate is heard

using Saved = std::vector<std::string>;

enum class Keeps { zeroToOne, anyFloat };

// The session file's text for each parameter.
Saved save(AEffect* effect, Keeps keeps) {
    Saved saved;
    for (int32_t i = 0; i < kParameters; ++i) {
        float value = effect->getParameter(effect, i);
        char text[64];
        if (keeps == Keeps::zeroToOne) {
            value = std::clamp(value, 0.0f, 1.0f);
            std::snprintf(text, sizeof text, "%g", value);
        } else {
            std::snprintf(text, sizeof text, "%.12g", value);
        }
        saved.push_back(text);
    }
    return saved;
}

void load(AEffect* effect, const Saved& saved) {
    for (int32_t i = 0; i < kParameters; ++i)
        effect->setParameter(effect, i, std::strtof(saved[i].c_str(), nullptr));
}

// Noise through the instance in blocks of 256: the output, both channels.
std::vector<float> render(AEffect* effect) {
    constexpr int32_t kBlock = 256, kBlocks = 24;
    std::mt19937 rng(18);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> out;
    std::vector<float> l(kBlock), r(kBlock), ol(kBlock), orr(kBlock);
    for (int32_t b = 0; b < kBlocks; ++b) {
        for (int32_t i = 0; i < kBlock; ++i) {
            l[i] = noise(rng);
            r[i] = noise(rng);
        }
        float* in[2] = {l.data(), r.data()};
        float* o[2] = {ol.data(), orr.data()};
        effect->processReplacing(effect, in, o, kBlock);
        out.insert(out.end(), ol.begin(), ol.end());
        out.insert(out.end(), orr.begin(), orr.end());
    }
    return out;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

class SavedSession : public testing::Test {
protected:
    // A new instance as a host makes one for a session: Rotary, then the
    // rate code set as the editor's buttons set it.
    AEffect* withCode(int32_t code) {
        AEffect* effect = fresh();
        dispatch(effect, effSetProgram, 0, kRotary);
        effect->setParameter(effect, kRate, static_cast<float>(code));
        return effect;
    }
    AEffect* fresh() {
        AEffect* effect = loader.create();
        EXPECT_NE(effect, nullptr);
        if (effect) effects.push_back(effect);
        return effect;
    }
    void TearDown() override {
        for (AEffect* effect : effects) dispatch(effect, effClose);
    }

    PluginLoader loader;
    std::vector<AEffect*> effects;
};

TEST_F(SavedSession, EachRateSurvivesASaveAndReloadInEitherKindOfHost) {
    std::vector<float> sounds[4];
    for (int32_t code = 7; code <= 10; ++code) {
        for (Keeps keeps : {Keeps::zeroToOne, Keeps::anyFloat}) {
            AEffect* original = withCode(code);
            const std::string shown = textOf(original, effGetParamDisplay, kRate);
            EXPECT_EQ(shown, std::to_string(code));
            const Saved saved = save(original, keeps);
            SCOPED_TRACE("code " + std::to_string(code) + " saved as \"" + saved[kRate] + "\"");
            const float stored = std::strtof(saved[kRate].c_str(), nullptr);
            EXPECT_GE(stored, 0.0f);
            EXPECT_LE(stored, 1.0f);
            AEffect* reloaded = fresh();
            load(reloaded, saved);
            EXPECT_EQ(textOf(reloaded, effGetParamDisplay, kRate), shown);
            // Saved again from the reloaded session: the same text.
            EXPECT_EQ(save(reloaded, keeps), saved);
            sounds[code - 7] = render(original);
            EXPECT_TRUE(sameBits(render(reloaded), sounds[code - 7]));
        }
    }
    // The rate is heard: each code sounds unlike the others.
    for (int32_t a = 0; a < 4; ++a)
        for (int32_t b = a + 1; b < 4; ++b) EXPECT_FALSE(sameBits(sounds[a], sounds[b])) << a << b;
}

// Sessions saved before: hosts that store any float kept the raw code;
// Qtractor and its kind kept it clamped to 1, and reloaded at code 7's
// factor ever since.
TEST_F(SavedSession, SessionsSavedWithTheOldValuesLoadAsTheyAlwaysDid) {
    struct Case {
        const char* stored;
        int32_t code;
    };
    const Case cases[] = {{"7", 7}, {"8", 8}, {"9", 9}, {"10", 10}, {"1", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stored \"") + c.stored + "\"");
        AEffect* expected = withCode(c.code);
        Saved saved = save(expected, Keeps::anyFloat);
        saved[kRate] = c.stored;
        AEffect* reloaded = fresh();
        load(reloaded, saved);
        EXPECT_EQ(textOf(reloaded, effGetParamDisplay, kRate), std::to_string(c.code));
        EXPECT_EQ(reloaded->getParameter(reloaded, kRate), expected->getParameter(expected, kRate));
        EXPECT_TRUE(sameBits(render(reloaded), render(expected)));
    }
}

}  // namespace
