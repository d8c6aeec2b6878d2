// LV2 processing at every rate from 1 Hz to 1 MHz and every block size a
// host may use (0 and 1 included), through the three buffer layouts hosts
// connect: separate buffers, in place, and all four audio ports on one
// buffer (Ardour's first block after loading). Every port is connected to
// new memory before each run, as Ardour does it, so a plug-in that keeps an
// old location reads or writes the wrong buffer and it shows here; both
// outputs (rate code and host tempo) must say what they declare after every
// run, run(0) included. A fifth instance plays a host that knows only the
// first release: its later ports (all connection optional) connected to
// null, it must sound as the others do on Free, which they are on here.
#include <cstdio>
#include <random>

#include "tests/validator/audio.h"
#include "tests/validator/layouts.h"
#include "tests/validator/lv2/lv2_check.h"
#include "tests/validator/lv2/lv2_player.h"
#include "tests/validator/lv2/lv2_tempo_report.h"
#include "tests/validator/vst2/vst2_parameters.h"

namespace validator {

namespace {

constexpr int kPools = 3;  // buffers per role, used in turn

// Where each block's buffers come from: a pool of each, in turn, so that
// no two runs in a row see the same locations.
struct Pools {
    std::vector<StereoBuffer> input, separate, inPlace, oneBuffer, twinInput, twinOutput, older;
    Pools() {
        for (auto* pool : {&input, &separate, &inPlace, &oneBuffer, &twinInput, &twinOutput, &older})
            for (int n = 0; n < kPools; ++n) pool->emplace_back(kMaxBlock);
    }
};

}  // namespace

void checkLv2Processing(Lv2Context& context, Result& result) {
    std::mt19937 rng(static_cast<uint32_t>(context.seed));
    Pools pools;
    StereoBuffer inputCopy(kMaxBlock), twinCopy(kMaxBlock);
    int64_t frameCount = 0, runs = 0;
    int32_t sizeCount = 0;
    char where[240];

    for (double rate : kLv2Rates) {
        // a: separate buffers; b: in place; c: all four ports on one buffer;
        // d: separate buffers with c's input on both channels, which c's
        // result must match; e: as a, from an older host.
        auto a = Lv2Player::create(*context.module, rate);
        auto b = Lv2Player::create(*context.module, rate);
        auto c = Lv2Player::create(*context.module, rate);
        auto d = Lv2Player::create(*context.module, rate);
        auto e = Lv2Player::create(*context.module, rate);
        if (!result.expect(a && b && c && d && e,
                           "instantiate answered null at " + std::to_string(rate) + " Hz"))
            return;
        e->leaveAddedPortsUnconnected();
        const float wantCode = expectedRateCode(rate);
        float values[kParameters];
        auto sizes = blockSizes(rng);
        sizeCount = static_cast<int32_t>(sizes.size());
        for (size_t block = 0; block < sizes.size(); ++block) {
            const int32_t frames = sizes[block];
            const int pool = static_cast<int>(block % kPools);
            if (block % 5 == 0) {
                randomParameters(rng, values);
                for (auto* p : {a.get(), b.get(), c.get(), d.get(), e.get()}) p->setKnobs(values);
            }
            std::snprintf(where, sizeof where, "rate %.9g Hz, block %zu of %d frames (%s)", rate, block,
                          frames, describeKnobs(values).c_str());

            StereoBuffer& input = pools.input[pool];
            StereoBuffer& separate = pools.separate[pool];
            input.noise(rng, frames);
            inputCopy.copyFrom(input, frames);
            separate.fillGuard();
            a->run(input.channel(0), input.channel(1), separate.channel(0), separate.channel(1), frames);
            expectSeparateClean(result, input, inputCopy, separate, frames, where);
            if (frames > 0 && separate.guardIntact(0))
                result.fail(
                    std::string("run wrote nothing into the output connected for this run (it keeps "
                                "a location from an earlier connect_port), ") +
                    where);
            result.expect(a->knobsIntact(), std::string("run wrote into a control input port, ") + where);
            float code = a->reportedRateCode();
            result.expect(bitsOf(code) == bitsOf(wantCode), "the rate-code port reads " +
                                                                std::to_string(code) + " after run, not " +
                                                                std::to_string(wantCode) + ", " + where);

            StereoBuffer& inPlace = pools.inPlace[pool];
            inPlace.fillGuard();
            inPlace.copyFrom(inputCopy, frames);
            b->run(inPlace.channel(0), inPlace.channel(1), inPlace.channel(0), inPlace.channel(1), frames);
            expectInPlaceSame(result, inPlace, separate, frames, where);

            // c and d hear the same signal on both channels; c's one buffer
            // ends up holding, frame by frame, one of d's two outputs.
            StereoBuffer& one = pools.oneBuffer[pool];
            StereoBuffer& twinIn = pools.twinInput[pool];
            StereoBuffer& twinOut = pools.twinOutput[pool];
            one.fillGuard();
            std::copy(inputCopy.channel(0), inputCopy.channel(0) + frames, one.channel(0));
            twinIn.copyFrom(one, frames);
            std::copy(inputCopy.channel(0), inputCopy.channel(0) + frames, twinIn.channel(1));
            twinCopy.copyFrom(twinIn, frames);
            twinOut.fillGuard();
            float* shared = one.channel(0);
            c->run(shared, shared, shared, shared, frames);
            d->run(twinIn.channel(0), twinIn.channel(1), twinOut.channel(0), twinOut.channel(1), frames);
            std::string fault = outputFault(twinCopy, twinOut, frames, true);
            result.expect(fault.empty(), fault + ", the same input on both channels, " + where);
            result.expect(
                one.guardIntact(frames),
                std::string("all ports on one buffer: written past the block's frames, ") + where);
            int32_t wrong = -1;
            for (int32_t i = 0; i < frames && wrong < 0; ++i)
                if (bitsOf(shared[i]) != bitsOf(twinOut.channel(0)[i]) &&
                    bitsOf(shared[i]) != bitsOf(twinOut.channel(1)[i]))
                    wrong = i;
            if (wrong >= 0) {
                char text[200];
                std::snprintf(text, sizeof text,
                              "all ports on one buffer: frame %d holds %.9g, neither output of that input "
                              "(%.9g, %.9g): an input was read after an output was written, ",
                              wrong, shared[wrong], twinOut.channel(0)[wrong], twinOut.channel(1)[wrong]);
                result.fail(text + std::string(where));
            }
            StereoBuffer& older = pools.older[pool];
            older.fillGuard();
            e->run(inputCopy.channel(0), inputCopy.channel(1), older.channel(0), older.channel(1), frames);
            int32_t differs = -1;
            for (int32_t i = 0; i < frames && differs < 0; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    if (bitsOf(older.channel(ch)[i]) != bitsOf(separate.channel(ch)[i])) differs = i;
            result.expect(differs < 0, "ports 10 to 13 connected to null (an older host): frame " +
                                           std::to_string(differs) +
                                           " differs from an instance's on Free with every port connected, " +
                                           where);
            result.expect(older.guardIntact(frames),
                          std::string("ports 10 to 13 connected to null: written past the block's frames, ") +
                              where);
            for (auto* p : {b.get(), c.get(), d.get(), e.get()}) {
                float other = p->reportedRateCode();
                result.expect(bitsOf(other) == bitsOf(wantCode),
                              "the rate-code port reads " + std::to_string(other) + ", not " +
                                  std::to_string(wantCode) + ", " + where);
            }
            // No transport here: every run reports the tempo a fresh
            // instance follows.
            for (auto* p : {a.get(), b.get(), c.get(), d.get()}) {
                const std::string tempo = hostTempoFault(p->reportedTempo(), kHostTempoDefault);
                result.expect(tempo.empty(), tempo + " before any transport, " + where);
            }
            runs += 5;
            frameCount += 5 * static_cast<int64_t>(frames);
            if (result.failureTotal() > 50) return;
        }
    }
    char figures[200];
    std::snprintf(
        figures, sizeof figures,
        "%zu rates x %d block sizes x 3 layouts and an older host's, ports reconnected every run, %lld runs, "
        "%lld frames",
        sizeof kLv2Rates / sizeof kLv2Rates[0], sizeCount, static_cast<long long>(runs),
        static_cast<long long>(frameCount));
    result.figures(figures);
}

}  // namespace validator
