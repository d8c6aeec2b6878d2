#include "tests/validator/rt_probe.h"

#include <dlfcn.h>

namespace validator {

RtProbe::RtProbe() {
    arm = reinterpret_cast<PwRtArmProc>(dlsym(RTLD_DEFAULT, "pw_rt_arm"));
    disarm = reinterpret_cast<PwRtDisarmProc>(dlsym(RTLD_DEFAULT, "pw_rt_disarm"));
    mode = reinterpret_cast<PwRtModeProc>(dlsym(RTLD_DEFAULT, "pw_rt_mode"));
}

int64_t RtProbe::total() const {
    int64_t sum = 0;
    for (int64_t c : totals) sum += c;
    return sum;
}

std::string RtProbe::describe() const {
    std::string text;
    for (int i = 0; i < rtKindCount; ++i) {
        if (!totals[i]) continue;
        if (!text.empty()) text += ", ";
        text += std::string(rtKindName(i)) + " " + std::to_string(totals[i]);
    }
    return text;
}

void RtProbe::clear() {
    for (auto& c : totals) c = 0;
}

}  // namespace validator
