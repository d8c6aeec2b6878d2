// The LV2 plug-in as its TTL describes it to hosts, written out here on its
// own so that the checks test the binary against the published layout, not
// against its own sources: the URI, the fourteen ports and what the
// rate-code and host-tempo outputs must report.
#pragma once

#include <cstdint>

namespace validator {

inline constexpr const char kPluginUri[] = "urn:brennick-music:pulsewane";

enum Lv2Port : uint32_t {
    portInLeft = 0,
    portInRight = 1,
    portOutLeft = 2,
    portOutRight = 3,
    portFirstKnob = 4,  // 4 + parameter index: depth, speed, panner depth, panner speed, mix
    portRateCode = 9,   // control output
    portTremoloSync = 10,  // integer enumeration: 0 Free, 1..16 the note values
    portPannerSync = 11,
    portTransport = 12,  // atom:Sequence of time:Position
    portHostTempo = 13,  // control output, BPM
    portCount = 14,
};

// The first release had ports 0 to 9; every later one (10 to 13) is
// connection optional, and a host that knows only the first release
// connects it to null.
inline constexpr uint32_t kFirstReleasePorts = 10;

inline constexpr int32_t kSyncs = 2;
inline constexpr int32_t kNoteValueEntries = 17;

constexpr int32_t kKnobs = 5;

// The code the rate-code port reports: 7 to 10 at exactly 44.1, 48, 88.2
// and 96 kHz, 0 at any other rate.
inline float expectedRateCode(double sampleRate) {
    const double rates[4] = {44100.0, 48000.0, 88200.0, 96000.0};
    for (int n = 0; n < 4; ++n)
        if (sampleRate == rates[n]) return static_cast<float>(7 + n);
    return 0.0f;
}

// What the host-tempo port declares: 120 BPM until a host reports a tempo,
// the range a reported one must lie in to be taken (above the minimum, at
// most the maximum), and the range the port itself stays in.
inline constexpr float kHostTempoDefault = 120.0f;
inline constexpr float kHostTempoMinimum = 0.0f;
inline constexpr float kHostTempoMaximum = 999.0f;

// A tempo a host may report that the port must then show.
inline bool usableHostTempo(float bpm) { return bpm > kHostTempoMinimum && bpm <= kHostTempoMaximum; }

// The rates hosts run at, an odd one, and the two ends of what instantiate
// must take.
inline constexpr double kLv2Rates[] = {1.0, 22050.0, 44100.0, 48000.0, 88200.0,
                                       96000.0, 192000.0, 1234.5678, 1000000.0};

}  // namespace validator
