// Who the CLAP edition is to a host: its one descriptor, fixed for good, and
// the version of the interface it was written against.
#pragma once

#include "clap/format/core.h"
#include "core/identity.h"

// The interface version the edition speaks: 1.2, the first with the final
// preset-discovery and preset-load ids (hosts of 1.1 load it all the same).
inline constexpr clap_version_t kClapVersion{1, 2, 0};


const clap_plugin_descriptor_t& pulsewaneDescriptor();
