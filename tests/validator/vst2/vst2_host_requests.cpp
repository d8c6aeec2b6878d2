// What the plug-in asked of its host over the whole run, every check before
// this one included: only its version, once per instance at entry. A
// plug-in that reports automation, resizes or asks for MIDI through the
// callback does what the user never asked for (and from whatever thread it
// happens to be on).
#include <cstdio>

#include "tests/validator/vst2/vst2_check.h"

namespace validator {

void checkHostRequests(Vst2Context&, Result& result) {
    const HostRequests& requests = hostRequests();
    int64_t other = requests.other.load();
    result.expect(other == 0, std::to_string(other) + " host requests besides the version query (the last: opcode " +
                                  std::to_string(requests.lastOtherOpcode.load()) + ")");
    result.expect(requests.version.load() > 0, "the entry never asked the host for its version");
    char figures[120];
    std::snprintf(figures, sizeof figures, "%lld version queries, %lld other requests",
                  static_cast<long long>(requests.version.load()), static_cast<long long>(other));
    result.figures(figures);
}

}  // namespace validator
