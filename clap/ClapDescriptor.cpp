#include "clap/ClapDescriptor.h"

namespace {

// There is no feature for an auto-panner; "tremolo" and "stereo" say the rest.
constexpr const char* kFeatures[] = {"audio-effect", "tremolo", "stereo", nullptr};

constexpr clap_plugin_descriptor_t kDescriptor{
    kClapVersion,
    kPulsewaneClapId,
    "Pulsewane",
    "Brennick Music",
    "",
    "",
    "",
    "1.0.0",
    "A stereo tremolo and auto-panner: a half-wave sine on the loudness, a full-wave sine "
    "between left and right, each blended with its input by the mix.",
    kFeatures,
};

}  // namespace

const clap_plugin_descriptor_t& pulsewaneDescriptor() { return kDescriptor; }
