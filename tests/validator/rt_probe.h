// The validator's side of the real-time interposer: finds the preloaded
// library's entry points and counts forbidden calls made on this thread
// within one window.
#pragma once

#include <cstdint>
#include <string>

#include "tests/validator/interposer/rt_kinds.h"

namespace validator {

class RtProbe {
public:
    // Looks the interposer up; available() is false when it was not preloaded.
    RtProbe();
    bool available() const { return arm != nullptr && disarm != nullptr; }
    // True when allocations are seen through the sanitizer's hooks.
    bool sanitizerMode() const { return mode && mode() == 1; }

    void begin() { arm(); }
    void end() { disarm(totals); }

    int64_t total() const;
    // "malloc 3, free 3" for the kinds seen, or empty.
    std::string describe() const;
    void clear();

private:
    PwRtArmProc arm = nullptr;
    PwRtDisarmProc disarm = nullptr;
    PwRtModeProc mode = nullptr;
    int64_t totals[rtKindCount] = {};
};

// Makes each kind of forbidden call once inside a window: false, with the
// kinds not seen in `missing`, when the probe would prove nothing.
bool probeSeesForbiddenCalls(RtProbe& probe, std::string& missing);

class Result;

// What every realtime check does first: true when the probe is preloaded
// and sees each kind of forbidden call. Otherwise the check fails (or, when
// the probe is not `required`, is skipped) and false is answered.
bool realtimeProbeReady(RtProbe& probe, bool required, Result& result);

}  // namespace validator
