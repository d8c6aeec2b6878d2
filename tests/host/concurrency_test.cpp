// A host automating every parameter and switching programs on one thread
// while another processes, as DAWs do. Under ThreadSanitizer this proves the
// sharing free of data races; in every build it checks that no block ever
// comes out louder than its input (beyond rounding) or other than finite (all values here are
// in their ranges, so every gain is between 0 and 1).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "tests/host/PluginLoader.h"

namespace {

TEST(Concurrency, AutomationAndProgramChangesWhileProcessing) {
    PluginLoader loader;
    AEffect* effect = loader.create();
    ASSERT_NE(effect, nullptr);
    dispatch(effect, effSetProgram, 0, 9);

    std::atomic<bool> processing{true};
    std::thread automation([&] {
        const float codes[] = {7.0f, 8.0f, 9.0f, 10.0f};
        char text[256];
        for (int32_t n = 0; n < 20000 && processing.load(); ++n) {
            float value = static_cast<float>(n % 101) / 100.0f;
            for (int32_t index = 0; index < 5; ++index)
                effect->setParameter(effect, index, index == 1 || index == 3 ? value * 0.8f : value);
            effect->setParameter(effect, 5, codes[n % 4]);
            if (n % 97 == 0) dispatch(effect, effSetProgram, 0, n % 10);
            if (n % 13 == 0) {
                dispatch(effect, effGetParamDisplay, n % 6, 0, text);
                effect->getParameter(effect, n % 6);
            }
        }
    });

    const int32_t frames = 127;
    std::vector<float> l(frames), r(frames), ol(frames), orr(frames);
    for (int32_t i = 0; i < frames; ++i) {
        l[i] = std::sin(0.05f * i);
        r[i] = -std::cos(0.07f * i);
    }
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    // A mix m and its complement 1 - m can add up to a hair above 1.
    const float kRounding = 1.000001f;
    bool bounded = true;
    for (int32_t block = 0; block < 3000; ++block) {
        effect->processReplacing(effect, in, out, frames);
        // The audio thread automates too.
        if (block % 10 == 0) effect->setParameter(effect, 4, (block % 7) / 6.0f);
        for (int32_t i = 0; i < frames; ++i) {
            bounded = bounded && std::isfinite(ol[i]) && std::isfinite(orr[i]) &&
                      std::fabs(ol[i]) <= std::fabs(l[i]) * kRounding &&
                      std::fabs(orr[i]) <= std::fabs(r[i]) * kRounding;
        }
    }
    processing.store(false);
    automation.join();
    EXPECT_TRUE(bounded);
    EXPECT_EQ(dispatch(effect, effClose), 1);
}

}  // namespace
