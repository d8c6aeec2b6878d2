// Control-port fuzz: a host or a saved session can put any float into a
// control port (NaN, infinities, huge, subnormal, negative, random bits),
// range hints notwithstanding. Each goes into each knob port alone and into
// all five at once, and the LV2 edition must treat it exactly as the VST 2
// edition treats the same value from setParameter: the output of every run
// equal to the reference's to the bit, the port left as the host wrote it,
// the rate code still right. Back inside the ranges, the output is clean
// again whatever the wild values did to the oscillators.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>

#include "tests/validator/audio.h"
#include "tests/validator/lv2/lv2_check.h"
#include "tests/validator/lv2/lv2_player.h"
#include "tests/validator/lv2/lv2_reference.h"

namespace validator {

namespace {

constexpr int32_t kFrames = 64;
constexpr int32_t kAllKnobs = kKnobs;  // the round that writes every knob at once

std::vector<float> fuzzValues(std::mt19937& rng) {
    std::vector<float> v{
        std::nanf(""), -std::nanf(""), floatOf(0x7f800001u) /* signalling */, INFINITY, -INFINITY,
        -1.0f, -0.0f, 0.0f, 1e-45f, FLT_MIN / 2, FLT_MIN, 0.5f, 1.0f, 1.0000001f, 2.0f, 9.99f,
        10.0f, 127.9f, 1e6f, 2147483648.0f, -2147483904.0f, 1e30f, FLT_MAX, -FLT_MAX, -1e-45f};
    std::uniform_int_distribution<uint32_t> bits;
    std::uniform_real_distribution<float> wide(-100.0f, 100.0f);
    for (int i = 0; i < 150; ++i) v.push_back(floatOf(bits(rng)));
    for (int i = 0; i < 50; ++i) v.push_back(wide(rng));
    return v;
}

std::string describe(int32_t knob, float value) {
    char text[96];
    if (knob == kAllKnobs)
        std::snprintf(text, sizeof text, "every knob port at %.9g [0x%08x]", value, bitsOf(value));
    else
        std::snprintf(text, sizeof text, "port %u at %.9g [0x%08x]", portFirstKnob + knob, value,
                      bitsOf(value));
    return text;
}

}  // namespace

void checkLv2Parameters(Lv2Context& context, Result& result) {
    const double rates[] = {44100.0, 48000.0, 192000.0, 1.0};
    std::mt19937 rng(static_cast<uint32_t>(context.seed) + 2);
    const auto values = fuzzValues(rng);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    StereoBuffer input(kFrames), got(kFrames), want(kFrames);
    int64_t runs = 0;

    for (double rate : rates) {
        std::string why;
        auto reference = Lv2Reference::forRate(context, rate, why);
        auto player = Lv2Player::create(*context.module, rate);
        if (!result.expect(reference != nullptr, why + " at " + std::to_string(rate) + " Hz")) continue;
        if (!result.expect(player != nullptr,
                           "instantiate answered null at " + std::to_string(rate) + " Hz"))
            return;
        const float wantCode = expectedRateCode(rate);
        auto block = [&](const std::string& what, bool clean) {
            input.noise(rng, kFrames);
            got.fillGuard();
            reference->process(input.channel(0), input.channel(1), want.channel(0), want.channel(1),
                               kFrames);
            player->run(input.channel(0), input.channel(1), got.channel(0), got.channel(1), kFrames);
            ++runs;
            std::string where =
                what + ", rate " + std::to_string(rate) + " Hz against " + reference->name();
            for (int c = 0; c < 2; ++c)
                for (int32_t i = 0; i < kFrames; ++i)
                    if (bitsOf(got.channel(c)[i]) != bitsOf(want.channel(c)[i])) {
                        char text[120];
                        std::snprintf(text, sizeof text, "channel %d frame %d is %.9g, not %.9g, after ", c,
                                      i, got.channel(c)[i], want.channel(c)[i]);
                        result.fail(text + where);
                        c = 2;
                        break;
                    }
            result.expect(got.guardIntact(kFrames), "output written past the block after " + where);
            result.expect(player->knobsIntact(), "run wrote into a control input port after " + where);
            result.expect(bitsOf(player->reportedRateCode()) == bitsOf(wantCode),
                          "the rate-code port reads " + std::to_string(player->reportedRateCode()) +
                              " after " + where);
            if (clean) {
                std::string fault = outputFault(input, got, kFrames, true);
                result.expect(fault.empty(), fault + ", after " + where);
            }
        };
        for (int32_t knob = 0; knob <= kAllKnobs; ++knob) {
            for (float value : values) {
                for (int32_t k = 0; k < kKnobs; ++k) {
                    if (k != knob && knob != kAllKnobs) continue;
                    player->setKnob(k, value);
                    reference->setKnob(k, value);
                }
                block(describe(knob, value), false);
                if (result.failureTotal() > 40) return;
            }
            // Both stages running, at speeds inside the range: the
            // oscillators must be back inside their tables.
            float sane[kKnobs] = {1.0f, 0.7f, 1.0f, 0.7f, unit(rng)};
            for (int32_t k = 0; k < kKnobs; ++k) {
                player->setKnob(k, sane[k]);
                reference->setKnob(k, sane[k]);
            }
            const std::string ports = knob == kAllKnobs ? std::string("every knob port")
                                                        : "port " + std::to_string(portFirstKnob + knob);
            for (int n = 0; n < 4; ++n)
                block("the wild values of " + ports + " replaced by values in range", true);
        }
    }
    char figures[160];
    std::snprintf(figures, sizeof figures,
                  "%zu values x 6 port rounds x %zu rates, %lld runs compared to the bit", values.size(),
                  sizeof rates / sizeof rates[0], static_cast<long long>(runs));
    result.figures(figures);
}

}  // namespace validator
