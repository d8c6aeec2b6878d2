// Lv2EditedEffect on its own: what the face's calls become for the host
// (port writes and touches) and which host values reach the face.
#include "lv2/Lv2EditedEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes and touches share one log, so their relative order shows too. `touch` holds this object's
// address, so a Recorder has to stay where it was built.
struct Recorder {
    std::vector<std::string> log;
    LV2UI_Touch touch{this, [](LV2UI_Feature_Handle h, uint32_t port, bool grabbed) {
                          static_cast<Recorder*>(h)->log.push_back(
                              (grabbed ? "grab " : "release ") + std::to_string(port));
                      }};
    static void write(LV2UI_Controller c, uint32_t port, uint32_t size, uint32_t protocol,
                      const void* buffer) {
        static_cast<Recorder*>(c)->log.push_back(
            "write " + std::to_string(port) + " " + std::to_string(size) + " " +
            std::to_string(protocol) + " " + std::to_string(*static_cast<const float*>(buffer)));
    }
};

TEST(Lv2EditedEffect, StartsFromThePortDefaultsWithNoRate) {
    Recorder r;
    Lv2EditedEffect e(&Recorder::write, &r, &r.touch);
    for (int32_t i = 0; i < kNumKnobParams; ++i)
        EXPECT_EQ(e.getParameter(i), parameterInfo(i)->defaultValue);
    // The rate code starts at 0, and so do indices that name no parameter, such as 6 and -1.
    EXPECT_EQ(e.getParameter(kFaceRateCode), 0.0f);
    EXPECT_EQ(e.getParameter(6), 0.0f);
    EXPECT_EQ(e.getParameter(-1), 0.0f);
    EXPECT_FALSE(e.canPickRate());
}

// The face sends only the knob the user moved: each change is a write to
// its port; the rate code, the plug-in's output, never is.
TEST(Lv2EditedEffect, EachKnobChangeIsAWriteToItsPort) {
    Recorder r;
    Lv2EditedEffect e(&Recorder::write, &r, &r.touch);
    e.setParameter(2, 0.56f);
    e.setParameter(0, 0.634999f);  // a double-click's factory value, between two steps
    e.setParameter(kFaceRateCode, 10.0f);
    e.setParameter(7, 0.5f);
    e.setParameter(-1, 0.5f);
    // Knob n writes to port n + 4, so knob 2 goes to port 6, as a 4-byte float under protocol 0.
    // The rate code and the indices 7 and -1 leave no line in the log.
    EXPECT_EQ(r.log, (std::vector<std::string>{"write 6 4 0 " + std::to_string(0.56f),
                                               "write 4 4 0 " + std::to_string(0.634999f)}));
    // The value is kept exactly as set, not snapped to a step.
    EXPECT_EQ(e.getParameter(2), 0.56f);
    EXPECT_EQ(e.getParameter(0), 0.634999f);
}

TEST(Lv2EditedEffect, GesturesAreTouchPairsAndOneStillOpenEndsWithTheEffect) {
    // The recorder lives outside the inner scope because the effect's destructor still calls into
    // it.
    Recorder r;
    {
        Lv2EditedEffect e(&Recorder::write, &r, &r.touch);
        e.beginGesture(0);
        e.beginGesture(0);  // no second grab
        e.endGesture(0);
        e.endGesture(1);  // never begun
        e.beginGesture(kFaceRateCode);
        e.beginGesture(4);
    }
    // Knob 0 gives one pair on port 4 despite the repeated begin. The rate code gives nothing, and
    // knob 4, never ended, has its release on port 8 from the destructor.
    EXPECT_EQ(r.log, (std::vector<std::string>{"grab 4", "release 4", "grab 8", "release 8"}));
}

TEST(Lv2EditedEffect, WithoutTouchOrWriteNothingIsCalled) {
    Lv2EditedEffect e(nullptr, nullptr, nullptr);
    e.beginGesture(0);
    // With no write function the value is still stored, so the face reads back what it set.
    e.setParameter(0, 0.9f);
    e.endGesture(0);
    EXPECT_EQ(e.getParameter(0), 0.9f);
}

TEST(Lv2EditedEffect, HostValuesReachTheFaceUnlessHeldOrOurOwnEcho) {
    Recorder r;
    Lv2EditedEffect e(&Recorder::write, &r, &r.touch);
    EXPECT_TRUE(e.takeHostValue(0, 0.3f)) << "an initial value";
    // This write makes 0.53 the value to expect back. The host's 0.7 then ends that expectation,
    // which is why a later 0.53 counts as news and returns true.
    e.setParameter(0, 0.53f);
    EXPECT_FALSE(e.takeHostValue(0, 0.53f)) << "the echo of our write";
    EXPECT_TRUE(e.takeHostValue(0, 0.7f)) << "a preset";
    EXPECT_TRUE(e.takeHostValue(0, 0.53f)) << "after a value of the host's own, no echo";
    EXPECT_EQ(e.getParameter(0), 0.53f);

    // A grab blocks only its own knob: the host's 0.9 for knob 1 is stored but answered with
    // false, while knob 2 still takes its value. Ending the gesture lets knob 1 through again.
    e.beginGesture(1);
    EXPECT_FALSE(e.takeHostValue(1, 0.9f)) << "held by the user";
    EXPECT_EQ(e.getParameter(1), 0.9f) << "noted all the same";
    EXPECT_TRUE(e.takeHostValue(2, 0.9f)) << "another knob";
    e.endGesture(1);
    EXPECT_TRUE(e.takeHostValue(1, 0.8f));

    // The rate code is refused by setParameter but accepted from the host, the one direction in
    // which it travels. Indices without a parameter answer false.
    EXPECT_TRUE(e.takeHostValue(kFaceRateCode, 9.0f));
    EXPECT_EQ(e.getParameter(kFaceRateCode), 9.0f);
    EXPECT_FALSE(e.takeHostValue(6, 1.0f));
    EXPECT_FALSE(e.takeHostValue(-1, 1.0f));
}

}  // namespace
