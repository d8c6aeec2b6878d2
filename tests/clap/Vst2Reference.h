// The VST 2 edition as the reference the CLAP and VST 3 editions' sound is
// held against: Pulsewane.so loaded with dlopen and driven through
// VSTPluginMain and its descriptor, blocks cut wherever the test says; and
// the stereo signals and schedules of changes the tests hold them with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vst2/format/aeffect.h"

namespace claptest {

class Vst2Reference {
public:
    // Throws std::runtime_error when the module or its entry is missing.
    explicit Vst2Reference(const std::string& path);
    ~Vst2Reference();
    Vst2Reference(const Vst2Reference&) = delete;
    Vst2Reference& operator=(const Vst2Reference&) = delete;

    void setParameter(int32_t index, float value) { effect->setParameter(effect, index, value); }
    float parameter(int32_t index) { return effect->getParameter(effect, index); }
    void process(float** in, float** out, int32_t frames) { effect->processReplacing(effect, in, out, frames); }

private:
    void* handle = nullptr;
    AEffect* effect = nullptr;
};

struct Signal {
    std::vector<float> left, right;
};

// Reproducible stereo noise in -1..1, different per channel.
Signal noiseSignal(uint32_t seed, size_t frames);
// The first frame where two signals of the same length differ in a bit, or
// their length.
size_t firstDifference(const Signal& a, const Signal& b);

// A change a test makes at a frame of a block: a knob parameter (0..4) to a
// value, or with kProgramChange the five knobs to factory program `value`.
struct ScheduledChange {
    uint32_t frame;
    int32_t parameter;
    float value;
};
constexpr int32_t kProgramChange = -1;
// Block by block.
using Schedule = std::vector<std::vector<ScheduledChange>>;

// How a format applies a block's changes: in the order listed (one earlier
// than the one before it where the processing stands: CLAP's events), or
// by frame, the order of listing kept among equal frames (VST 3's queues).
enum class ChangeOrder { asListed, byFrame };

// `in` through the VST 2 edition at rate code `code`, in blocks of `block`
// frames, each block cut at its changes' frames (a change at or past the
// block's end applied before the next block), or with `atFrames` false
// every change at its block's start.
Signal renderVst2(const std::string& path, int32_t code, const Signal& in, uint32_t block,
                  const Schedule& schedule, ChangeOrder order, bool atFrames);

}  // namespace claptest
