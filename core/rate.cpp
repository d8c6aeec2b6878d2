#include "core/rate.h"

#include "core/factory_bank.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr double kCodeRates[4] = {44100.0, 48000.0, 88200.0, 96000.0};

}  // namespace

const ParameterInfo& rateCodeInfo() {
    static constexpr ParameterInfo kInfo{"Sample Rate", "Hz", "rate_code", ParameterUnit::rateCode,
                                         0.0f, 10.0f, static_cast<float>(kFactoryRateCode)};
    return kInfo;
}

float rateFactorForSampleRate(double sampleRate) {
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate)) return 1.0f;
    // The quotient rounded to double and then to float can, on a tie, miss
    // the float nearest to the true quotient; the neighbours decide, by the
    // size of their error measured in extended precision.
    auto error = [sampleRate](float f) {
        return std::fabs(static_cast<long double>(f) * sampleRate - 44100.0L);
    };
    float best = static_cast<float>(44100.0 / sampleRate);
    if (!std::isfinite(best)) return best;
    for (float candidate : {std::nextafter(best, 0.0f), std::nextafter(best, INFINITY)})
        if (std::isfinite(candidate) && error(candidate) < error(best)) best = candidate;
    return best;
}

int32_t rateCodeForSampleRate(double sampleRate) {
    for (int32_t n = 0; n < 4; ++n)
        if (sampleRate == kCodeRates[n]) return 7 + n;
    return 0;
}
