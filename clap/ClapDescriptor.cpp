#include "clap/ClapDescriptor.h"

namespace {

// There is no feature for an auto-panner; "tremolo" and "stereo" say the rest.
constexpr const char* kFeatures[] = {"audio-effect", "tremolo", "stereo", nullptr};

constexpr clap_plugin_descriptor_t kDescriptor{
    kClapVersion,
    kIdentity.clapId,
    kIdentity.name,
    kIdentity.vendor,
    "",
    "",
    "",
    kIdentity.versionText,
    kIdentity.description,
    kFeatures,
};

}  // namespace

const clap_plugin_descriptor_t& pulsewaneDescriptor() { return kDescriptor; }
