// Automation as LV2 hosts play it: between runs of varying size the host
// writes new values into the control ports (up to five per run), and now
// and then loads a factory preset (all five at once). Two players hear the
// same input: one connected anew every run, part of the time in place (as
// Ardour), one connected once with the values written into the same memory
// (as jalv). Both must give the reference's output (lv2_reference.h) to the
// bit, at every rate, block after block.
#include <cstdio>
#include <random>

#include "core/factory_bank.h"
#include "tests/validator/audio.h"
#include "tests/validator/lv2/lv2_check.h"
#include "tests/validator/lv2/lv2_player.h"
#include "tests/validator/lv2/lv2_reference.h"

namespace validator {

namespace {

constexpr int32_t kMaxFrames = 512;

// The first frame where `got` differs from `want`, or -1.
int32_t firstDifference(StereoBuffer& got, StereoBuffer& want, int32_t frames, int& channel) {
    // `channel` is the caller's variable, so an early return leaves it naming the channel that
    // differs. When nothing differs it ends at 2, which is no valid index, so callers look at the
    // result first.
    for (channel = 0; channel < 2; ++channel)
        for (int32_t i = 0; i < frames; ++i)
            if (bitsOf(got.channel(channel)[i]) != bitsOf(want.channel(channel)[i])) return i;
    return -1;
}

}  // namespace

void checkLv2Automation(Lv2Context& context, Result& result) {
    // A slowdown of 10 leaves 60 blocks per rate instead of 600.
    const int32_t blocks = static_cast<int32_t>(600 / context.slowdown);
    // One generator supplies sizes, knob values and noise for the rates in turn, so a seed replays
    // the run, and an added or removed draw changes what comes after it.
    std::mt19937 rng(static_cast<uint32_t>(context.seed) + 1);
    std::uniform_int_distribution<int32_t> size(0, kMaxFrames), changes(0, 5), knob(0, kKnobs - 1),
        pick(0, 15);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    StereoBuffer input(kMaxFrames), want(kMaxFrames), everyRunOut(kMaxFrames), inPlace(kMaxFrames),
        onceIn(kMaxFrames), onceOut(kMaxFrames);
    int64_t knobChanges = 0, presetLoads = 0, frameCount = 0;
    int vst2Rates = 0, coreRates = 0;
    char where[200];

    for (double rate : kLv2Rates) {
        std::string why;
        auto reference = Lv2Reference::forRate(context, rate, why);
        // A rate without a reference fails and the next rate is tried, while a player that cannot
        // be created ends the whole check without figures.
        if (!result.expect(reference != nullptr, why + " at " + std::to_string(rate) + " Hz")) continue;
        auto everyRun = Lv2Player::create(*context.module, rate, Lv2Player::Connect::everyRun);
        auto once = Lv2Player::create(*context.module, rate, Lv2Player::Connect::once);
        if (!result.expect(everyRun && once,
                           "instantiate answered null at " + std::to_string(rate) + " Hz"))
            return;
        (expectedRateCode(rate) ? vst2Rates : coreRates) += 1;
        // Zero also marks a rate counted against the core; a nonzero code counts towards the VST 2
        // edition.
        const float wantCode = expectedRateCode(rate);
        int32_t preset = 0;
        for (int32_t block = 0; block < blocks; ++block) {
            // Blocks 49, 99 and 149 load the presets at 49 / 50 = 0, 1 and 2, wrapping at
            // kNumFactoryPrograms. Before the first load, failure messages name preset 0.
            if (block % 50 == 49) {
                preset = (block / 50) % kNumFactoryPrograms;
                for (int32_t k = 0; k < kKnobs; ++k) {
                    float v = kFactoryPrograms[preset].value(k);
                    everyRun->setKnob(k, v);
                    once->setKnob(k, v);
                    reference->setKnob(k, v);
                }
                ++presetLoads;
            }
            // The count is drawn once, and a knob may come up again in the same block, where the
            // last value holds. These writes follow the preset load, so they may override part of
            // it.
            for (int n = changes(rng); n > 0; --n) {
                int32_t k = knob(rng);
                int p = pick(rng);
                // Of the 16 picks, 0 and 1 give the exact ends of the range, which `unit` alone
                // would hardly ever hit; the other 14 draw from it.
                float v = p == 0 ? 0.0f : p == 1 ? 1.0f : unit(rng);
                everyRun->setKnob(k, v);
                once->setKnob(k, v);
                reference->setKnob(k, v);
                ++knobChanges;
            }
            // Blocks 0, 194 and 388 run no frames and blocks 97 and 291 run one, so both edge
            // sizes turn up without relying on the random draw.
            const int32_t frames = block % 97 == 0 ? block % 2 : size(rng);
            input.noise(rng, frames);
            reference->process(input.channel(0), input.channel(1), want.channel(0), want.channel(1),
                               frames);

            // Blocks 1, 4, 7 and so on run in place, so the buffers handed to this player keep
            // changing between runs.
            const bool inPlaceRun = block % 3 == 1;
            StereoBuffer& got = inPlaceRun ? inPlace : everyRunOut;
            if (inPlaceRun) {
                // The run overwrites its buffer, so it works on a copy; `input` is still needed
                // for the other player.
                inPlace.copyFrom(input, frames);
                everyRun->run(inPlace.channel(0), inPlace.channel(1), inPlace.channel(0),
                              inPlace.channel(1), frames);
            } else {
                everyRun->run(input.channel(0), input.channel(1), everyRunOut.channel(0),
                              everyRunOut.channel(1), frames);
            }
            // This player is handed the same four addresses in every run, in keeping with its
            // single connection.
            onceIn.copyFrom(input, frames);
            once->run(onceIn.channel(0), onceIn.channel(1), onceOut.channel(0), onceOut.channel(1), frames);
            frameCount += frames;

            std::snprintf(where, sizeof where, "rate %.9g Hz, block %d of %d frames, last preset %d (%s)",
                          rate, block, frames, preset, reference->name().c_str());
            int channel = 0;
            int32_t at = firstDifference(got, want, frames, channel);
            if (at >= 0) {
                char text[160];
                // Nine significant digits are enough to tell any two different finite floats
                // apart.
                std::snprintf(text, sizeof text,
                              "connected every run%s: channel %d frame %d is %.9g, not %.9g, ",
                              inPlaceRun ? " and in place" : "", channel, at, got.channel(channel)[at],
                              want.channel(channel)[at]);
                result.fail(text + std::string(where));
            }
            at = firstDifference(onceOut, want, frames, channel);
            if (at >= 0) {
                char text[160];
                std::snprintf(text, sizeof text, "connected once: channel %d frame %d is %.9g, not %.9g, ",
                              channel, at, onceOut.channel(channel)[at], want.channel(channel)[at]);
                result.fail(text + std::string(where));
            }
            // Both players are asked after every run, even one of 0 frames, which has no audio to
            // compare.
            for (auto* p : {everyRun.get(), once.get()})
                result.expect(bitsOf(p->reportedRateCode()) == bitsOf(wantCode),
                              "the rate-code port reads " + std::to_string(p->reportedRateCode()) +
                                  ", not " + std::to_string(wantCode) + ", " + where);
            // Exactly 30 failures still let the next block run. Leaving here skips the figures.
            if (result.failureTotal() > 30) return;
        }
    }
    char figures[240];
    std::snprintf(figures, sizeof figures,
                  "%d blocks at each of %d rates (%d against the VST 2 edition, %d against the core), "
                  "%lld knob changes, %lld preset loads, %lld frames, 2 connection styles",
                  blocks, vst2Rates + coreRates, vst2Rates, coreRates, static_cast<long long>(knobChanges),
                  static_cast<long long>(presetLoads), static_cast<long long>(frameCount));
    result.figures(figures);
}

}  // namespace validator
