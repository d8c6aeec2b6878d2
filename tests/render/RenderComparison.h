// Sample-for-sample comparison of two renders, reporting the first
// difference, so that a failed round trip says where it went wrong.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "AudioFixtures.h"

// Equal to the bit when `tolerance` is 0, else within it.
inline ::testing::AssertionResult sameAudio(const Audio& actual, const Audio& expected,
                                            float tolerance = 0) {
    if (actual.channels.size() != expected.channels.size()) {
        return ::testing::AssertionFailure() << actual.channels.size() << " channels, expected "
                                             << expected.channels.size();
    }
    if (actual.frames() != expected.frames()) {
        return ::testing::AssertionFailure() << actual.frames() << " frames, expected "
                                             << expected.frames();
    }
    for (size_t c = 0; c < actual.channels.size(); ++c) {
        for (size_t i = 0; i < actual.frames(); ++i) {
            float a = actual.channels[c][i], e = expected.channels[c][i];
            bool same = tolerance == 0 ? std::memcmp(&a, &e, sizeof a) == 0
                                       : std::fabs(a - e) <= tolerance;
            if (!same) {
                return ::testing::AssertionFailure()
                       << "channel " << c << " frame " << i << ": " << a << ", expected " << e;
            }
        }
    }
    return ::testing::AssertionSuccess();
}
