// The parameters' texts: percent for the depths and the mix, the
// oscillator's frequency in hertz for the speeds at the rate in effect, and
// text back to a value, for what a host's user may type.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/clap/ClapHost.h"

using namespace claptest;

namespace {

class ClapParamTexts : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        module = ClapModule::load(PULSEWANE_CLAP, error);
        ASSERT_TRUE(module) << error;
        instance = Instance::create(*module, host);
        ASSERT_TRUE(instance);
        params = instance->params();
    }

    std::string text(clap_id id, double value, uint32_t capacity = 64) {
        char buffer[128];
        std::memset(buffer, '#', sizeof buffer);
        if (!params->value_to_text(instance->plugin(), id, value, buffer, capacity)) return "<refused>";
        return buffer;
    }
    // -1 for a refused text.
    double value(clap_id id, const char* text) {
        double v = -1.0;
        if (!params->text_to_value(instance->plugin(), id, text, &v)) return -1.0;
        return v;
    }

    std::unique_ptr<ClapModule> module;
    TestHost host;
    std::unique_ptr<Instance> instance;
    const clap_plugin_params_t* params = nullptr;
};

TEST_F(ClapParamTexts, ValuesReadAsPercentAndHertz) {
    // Before any activation the rate is 44.1 kHz's. A speed's frequency is
    // (speed x 10) table steps per sample, times the rate, over the table:
    // 18002 steps for the tremolo's half wave, 36004 for the panner's wave.
    struct Case {
        clap_id id;
        double value;
        const char* shown;
    };
    const Case cases[] = {
        {0, 0.634999f, "63.5 %"}, {0, 0.0, "0.0 %"},   {0, 1.0, "100.0 %"},
        {2, 0.455, "45.5 %"},     {4, 0.545, "54.5 %"}, {1, 0.174999f, "4.29 Hz"},
        {1, 1.0, "24.50 Hz"},     {1, 0.0, "0.00 Hz"},  {3, 0.5, "6.12 Hz"},
        {3, 1.0, "12.25 Hz"},
    };
    for (const Case& c : cases) EXPECT_EQ(text(c.id, c.value), c.shown) << c.id << " " << c.value;
}

TEST_F(ClapParamTexts, SpeedsInHertzFollowTheRateInEffect) {
    // The factor nearest 44100 / rate keeps the frequency: at 96 kHz the
    // same speed reads the same hertz, within the factor's rounding.
    ASSERT_TRUE(instance->activate(96000.0));
    EXPECT_EQ(text(1, 1.0), "24.50 Hz");
    EXPECT_EQ(text(3, 0.5), "6.12 Hz");
    instance->deactivate();
    // At a rate with no code the factor is nearest 44100 / 32000.
    ASSERT_TRUE(instance->activate(32000.0));
    EXPECT_EQ(text(1, 1.0), "24.50 Hz");
    // And a speed typed in hertz is the same value at any rate.
    EXPECT_NEAR(value(1, "12.25 Hz"), 0.5, 1e-4);
}

TEST_F(ClapParamTexts, TextsReadBackAsValues) {
    struct Case {
        clap_id id;
        const char* text;
        double value;  // -1: refused
    };
    const Case cases[] = {
        {0, "63.5 %", 0.635},   {0, "63.5%", 0.635},  {0, "63.5", 0.635},   {0, "  50 % ", 0.5},
        {4, "+25", 0.25},       {4, "150 %", 1.0},     {4, "-3 %", 0.0},     {2, "1e1", 0.1},
        {1, "24.497 Hz", 1.0},  {1, "12.25hz", 0.5},  {3, "6.125 HZ", 0.5}, {3, "100 Hz", 1.0},
        {0, "", -1},            {0, "%", -1},         {0, "abc", -1},       {0, "50 Hz", -1},
        {1, "5 %", -1},         {1, "5 Hz x", -1},    {0, "nan", -1},       {0, "inf", -1},
        {9, "50", -1},          {0, "0x10", -1},
    };
    for (const Case& c : cases) {
        double got = value(c.id, c.text);
        if (c.value < 0)
            EXPECT_EQ(got, -1.0) << c.id << " '" << c.text << "'";
        else
            EXPECT_NEAR(got, c.value, 1e-4) << c.id << " '" << c.text << "'";
    }
    EXPECT_FALSE(params->text_to_value(instance->plugin(), 0, nullptr, nullptr));
}

TEST_F(ClapParamTexts, EveryShownTextReadsBackToItsValue) {
    for (clap_id id = 0; id < 5; ++id)
        for (int step = 0; step <= 100; ++step) {
            double v = step / 100.0;
            std::string shown = text(id, v);
            double back = value(id, shown.c_str());
            // Shown to a tenth of a percent, or a hundredth of a hertz.
            EXPECT_NEAR(back, v, id == 1 || id == 3 ? 0.01 / 12.0 : 0.0005) << id << " " << shown;
        }
}

// The syncs: each entry's text, and back from the texts musicians type or
// the entry's number; nothing else.
TEST_F(ClapParamTexts, SyncsReadAsNoteValuesAndBack) {
    const char* texts[17] = {"Free",  "4/1",    "2/1",  "1/1",    "1/2 D", "1/2",
                             "1/2 T", "1/4 D",  "1/4",  "1/4 T",  "1/8 D", "1/8",
                             "1/8 T", "1/16 D", "1/16", "1/16 T", "1/32"};
    for (clap_id id : {5u, 6u})
        for (int entry = 0; entry < 17; ++entry) {
            EXPECT_EQ(text(id, entry), texts[entry]) << id;
            EXPECT_EQ(text(id, entry + 0.3), texts[entry]) << id;  // a host's in-between value
            EXPECT_EQ(value(id, texts[entry]), double(entry)) << texts[entry];
            EXPECT_EQ(value(id, std::to_string(entry).c_str()), double(entry));
        }
    EXPECT_EQ(value(5, "free"), 0.0);
    EXPECT_EQ(value(5, "1/8T"), 12.0);
    EXPECT_EQ(value(6, "1/4."), 7.0);
    EXPECT_EQ(value(6, " 12 "), 12.0);
    for (const char* bad : {"", "1/3", "17", "-1", "1.5", "1/8 X", "Hz", "0x3"})
        EXPECT_EQ(value(5, bad), -1.0) << '"' << bad << '"';
    EXPECT_EQ(value(7, "Free"), -1.0);
    // A knob takes no note value.
    EXPECT_EQ(value(1, "1/8"), -1.0);
}

TEST_F(ClapParamTexts, BuffersTooSmallOrBadValuesAreRefused) {
    EXPECT_EQ(text(0, 0.5, 7), "50.0 %");        // exactly its length and terminator
    EXPECT_EQ(text(0, 0.5, 6), "<refused>");
    EXPECT_EQ(text(1, 1.0, 3), "<refused>");
    EXPECT_EQ(text(0, std::nan(""), 64), "<refused>");
    EXPECT_EQ(text(0, INFINITY, 64), "<refused>");
    EXPECT_EQ(text(7, 0.5, 64), "<refused>");
    EXPECT_EQ(text(5, 17.0, 64), "<refused>");
    EXPECT_EQ(text(5, -1.0, 64), "<refused>");
    EXPECT_EQ(text(6, std::nan(""), 64), "<refused>");
    EXPECT_EQ(text(5, 12.0, 6), "1/8 T");  // exactly its length and terminator
    EXPECT_EQ(text(5, 12.0, 5), "<refused>");
    EXPECT_EQ(text(CLAP_INVALID_ID, 0.5, 64), "<refused>");
    char one[1] = {'#'};
    EXPECT_FALSE(params->value_to_text(instance->plugin(), 0, 0.5, one, 1));
    EXPECT_EQ(one[0], 0);
    EXPECT_FALSE(params->value_to_text(instance->plugin(), 0, 0.5, nullptr, 0));
}

}  // namespace
