// The face over the LV2 edition's edited effect, offscreen, as the host's
// port events reach it: a synced speed knob is dimmed and still turns (its
// port written, its value kept for Free), its caption stays on reading the
// note value's rate at the tempo the host_tempo port said (120 BPM before
// it said any, a tempo no host could mean ignored), and Free gives the knob
// and its caption back.
#include "face/FaceHost.h"
#include "face/controls/KnobDelegate10.h"
#include "face/controls/SyncSelector.h"
#include "face/controls/ValueReadout.h"
#include "face/toolkit/offscreen.h"
#include "lv2/Lv2EditedEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Writes {
    std::vector<std::string> log;
    static void write(LV2UI_Controller c, uint32_t port, uint32_t, uint32_t, const void* buffer) {
        static_cast<Writes*>(c)->log.push_back(std::to_string(port) + " " +
                                               std::to_string(*static_cast<const float*>(buffer)));
    }
};

class Lv2SyncedFace : public ::testing::Test {
protected:
    void SetUp() override {
        tk::offscreen::use();
        tk::Bundle::setBundleForClassOverride(PULSEWANE_LV2_BUNDLE_DIR);
        face = FaceHost::buildFace(&edited);
    }
    void TearDown() override { face->setEffect(nullptr); }

    // What the editor does with a port event of the sync or tempo ports.
    void hostSync(int32_t sync, float value) {
        face->updateSync(sync, edited.takeHostSync(sync, value));
    }
    void hostTempo(float bpm) {
        if (edited.takeHostTempo(bpm)) face->tempoChanged();
    }
    KnobDelegate10& controls() { return *face->knobView(); }
    const std::string& caption(int32_t speed) {
        return controls().readoutForParameter(speed)->text();
    }
    bool dimmed(int32_t speed) { return controls().knobForParameter(speed)->dimmed(); }

    Writes writes;
    Lv2EditedEffect edited{&Writes::write, &writes, nullptr};
    std::shared_ptr<VossenUiView10> face;
};

TEST_F(Lv2SyncedFace, ASyncedSpeedIsDimmedReadsItsRateAtTheHostsTempoAndStillTurns) {
    ASSERT_NE(controls().selectorForSync(0), nullptr);
    EXPECT_FALSE(dimmed(kTremoloSpeed));
    EXPECT_EQ(caption(kTremoloSpeed), "");

    struct Step {
        const char* what;
        int32_t tremoloSync;         // -1: unchanged
        std::optional<float> tempo;  // what host_tempo said, if anything
        bool dimmed;
        const char* caption;
    };
    const Step steps[] = {
        {"1/8 before any tempo", 11, std::nullopt, true, "1/8 \u00b7 4.00 Hz"},
        {"the host's 90 BPM", -1, 90.0f, true, "1/8 \u00b7 3.00 Hz"},
        {"a tempo of 0", -1, 0.0f, true, "1/8 \u00b7 3.00 Hz"},
        {"a tempo past 999", -1, 1000.0f, true, "1/8 \u00b7 3.00 Hz"},
        {"a tempo of NaN", -1, std::nanf(""), true, "1/8 \u00b7 3.00 Hz"},
        {"1/8 T", 12, std::nullopt, true, "1/8 T \u00b7 4.50 Hz"},
        {"Free", 0, std::nullopt, false, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.tremoloSync >= 0) hostSync(0, static_cast<float>(s.tremoloSync));
        if (s.tempo) hostTempo(*s.tempo);
        EXPECT_EQ(dimmed(kTremoloSpeed), s.dimmed);
        EXPECT_EQ(caption(kTremoloSpeed), s.caption);
        EXPECT_FALSE(dimmed(kPannerSpeed));
        EXPECT_EQ(caption(kPannerSpeed), "");
    }

    // Synced again, the dimmed knob turns and writes its own port; Free
    // keeps what it was turned to.
    hostSync(0, 11.0f);
    ControlPoint10* point = controls().knobForParameter(kTremoloSpeed)->controlPoint();
    const int32_t before = point->value();
    writes.log.clear();
    point->scrollWheel(tk::Event(tk::EventType::ScrollWheel, {24, 24}, nullptr, 0, 1, 1.0f));
    ASSERT_EQ(writes.log, std::vector<std::string>{"5 " + std::to_string((before + 1) / 100.0f)});
    EXPECT_EQ(caption(kTremoloSpeed), "1/8 \u00b7 3.00 Hz")
        << "the knob's turn is not what drives it";
    hostSync(0, 0.0f);
    EXPECT_EQ(point->value(), before + 1);
}

}  // namespace
