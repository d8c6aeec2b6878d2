// Processing at every rate and block size a host may use, through separate
// and in-place buffers; and parameter points of every kind a host (or a
// broken one) may send, held against the same instance driven with the
// block cut at each point's offset.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tests/validator/audio.h"
#include "tests/validator/layouts.h"
#include "tests/validator/vst3/vst3_check.h"

namespace validator::vst3check {

using namespace ::vst3;
using vst3test::ParameterChanges;
using vst3test::Vst3Instance;

namespace {

// A part of a block, from..to, into the same places of `out`.
void processPart(Vst3Instance& in, StereoBuffer& input, StereoBuffer& out, int32_t from, int32_t to,
                 ParameterChanges* changes) {
    // Shifting both pointers by the same amount keeps each piece at its place in the whole block,
    // so the finished output can be compared frame by frame with one made in a single call.
    float* src[2] = {input.channel(0) + from, input.channel(1) + from};
    float* dst[2] = {out.channel(0) + from, out.channel(1) + from};
    in.process(src, dst, to - from, changes);
}

}  // namespace

void checkVst3Processing(Vst3Context& context, Result& result) {
    std::mt19937 rng(static_cast<uint32_t>(context.seed));
    LayoutBuffers buffers;
    StereoBuffer& input = buffers.input;
    StereoBuffer& separate = buffers.separate;
    StereoBuffer& inPlace = buffers.inPlace;
    int64_t frames = 0, calls = 0;
    char where[200];
    for (double rate : kHostRates) {
        auto a = startedInstance(context, result, rate, kMaxBlock);
        auto b = startedInstance(context, result, rate, kMaxBlock);
        if (!a || !b) return;
        const std::vector<int32_t> sizes = blockSizes(rng);
        float values[kKnobs];
        randomKnobs(rng, values);
        for (size_t n = 0; n < sizes.size(); ++n) {
            const int32_t count = sizes[n];
            ParameterChanges changes;
            if (n % 5 == 0) {
                randomKnobs(rng, values);
                addKnobPoints(changes, values);
            }
            std::snprintf(where, sizeof where, "rate %.7g, block %d", rate, count);
            buffers.startBlock(rng, count);
            result.expect(a->process(input.channels(), separate.channels(), count, &changes) == kResultOk,
                          std::string("process did not answer ok, ") + where);
            expectSeparateClean(result, buffers, count, where);

            buffers.startInPlace(count);
            b->process(inPlace.channels(), inPlace.channels(), count, &changes);
            calls += 2;
            expectInPlaceSame(result, buffers, count, where);
            frames += 2 * int64_t(count);
            if (result.failureTotal() > 50) return;
        }
    }
    char figures[200];
    std::snprintf(figures, sizeof figures, "7 rates x 30 block sizes x 2 layouts, %lld process calls, %lld frames",
                  static_cast<long long>(calls), static_cast<long long>(frames));
    result.figures(figures);
}

namespace {

// One parameter point taken out of its queue, so that points of different parameters can be sorted
// into a single timeline.
struct Planned {
    int32_t offset;
    ParamID id;
    double value;
};

double randomValue(std::mt19937& rng) {
    // Out-of-range, infinite and NaN values, with two that change when narrowed to float: 4.9e-324
    // becomes 0 and 0.999999999 becomes 1.
    const double odd[] = {0.0, 1.0, -0.5, 1.5, 1e300, -INFINITY, INFINITY, std::nan(""), 4.9e-324, 0.999999999};
    int v = std::uniform_int_distribution<int>(0, 99)(rng);
    // Draws 70 to 99 pick an odd value by their last digit, three draws for each entry: 73 and 83
    // both give 1.5.
    return v < 70 ? std::uniform_real_distribution<double>(0.0, 1.0)(rng) : odd[v % 10];
}

}  // namespace

void checkVst3Automation(Vst3Context& context, Result& result) {
    const int rounds = int(3000 / context.slowdown);
    std::mt19937 rng(static_cast<uint32_t>(context.seed) + 3);
    auto a = startedInstance(context, result, 48000.0, 2048);  // one block with its points
    auto b = startedInstance(context, result, 48000.0, 2048);  // the block cut at their offsets
    if (!a || !b) return;
    StereoBuffer input(2048), inputCopy(2048), outA(2048), outB(2048);
    double shadow[kKnobs];
    for (uint32_t i = 0; i < kKnobs; ++i) shadow[i] = a->controller->getParamNormalized(i);
    int64_t points = 0, atEnd = 0, pastEnd = 0;
    const ParamID unknown[] = {5, 77, 1000, kNoParamId};
    for (int round = 0; round < rounds && result.failureTotal() < 20; ++round) {
        const int32_t frames = std::uniform_int_distribution<int32_t>(1, 2048)(rng);
        // Queues of ascending points, as hosts must send them, with offsets
        // anywhere in the block, at its end (numSamples: Ardour's last
        // automation point) and now and then past it.
        ParameterChanges changes;
        std::vector<Planned> planned;  // queue by queue, point by point
        // One queue per id, as hosts keep them.
        std::vector<ParamID> ids{0, 1, 2, 3, 4, unknown[rng() % 4]};
        std::shuffle(ids.begin(), ids.end(), rng);
        const int queues = std::uniform_int_distribution<int>(0, 6)(rng);
        for (int q = 0; q < queues; ++q) {
            const ParamID id = ids[q];
            const int count = std::uniform_int_distribution<int>(1, 6)(rng);
            std::vector<int32_t> offsets;
            for (int k = 0; k < count; ++k) {
                int t = std::uniform_int_distribution<int>(0, 9)(rng);
                offsets.push_back(t < 7 ? std::uniform_int_distribution<int32_t>(0, frames - 1)(rng)
                                        : t < 9 ? frames : frames + 5);
            }
            std::sort(offsets.begin(), offsets.end());
            for (int32_t offset : offsets) {
                double v = randomValue(rng);
                int32_t qi = 0, pi = 0;
                changes.addParameterData(id, qi)->addPoint(offset, v, pi);
                planned.push_back({offset, id, v});
                atEnd += offset == frames;
                pastEnd += offset > frames;
            }
        }
        // What the host's queue kept (a second point at an offset replaces
        // the first), queue by queue.
        planned.clear();
        for (auto& q : changes.queues)
            for (auto& p : q->points) planned.push_back({p.offset, q->getParameterId(), p.value});
        points += int64_t(planned.size());

        input.noise(rng, frames);
        inputCopy.copyFrom(input, frames);
        outA.fillGuardZone(frames);
        a->process(input.channels(), outA.channels(), frames, &changes);

        // The same by hand: the points in offset order (queue order among
        // equal offsets), each applied by an empty block where its offset
        // cuts the audio.
        std::stable_sort(planned.begin(), planned.end(),
                         [](const Planned& x, const Planned& y) { return x.offset < y.offset; });
        int32_t done = 0;
        for (const Planned& p : planned) {
            int32_t at = std::clamp(p.offset, done, frames);
            if (at > done) {
                processPart(*b, input, outB, done, at, nullptr);
                done = at;
            }
            ParameterChanges one;
            one.add(p.id, 0, p.value);
            b->process(nullptr, nullptr, 0, &one);
            if (p.id < kKnobs && !std::isnan(p.value)) shadow[p.id] = float(std::clamp(p.value, 0.0, 1.0));
        }
        if (done < frames) processPart(*b, input, outB, done, frames, nullptr);
        int32_t first = -1;
        const bool same = sameBits(outA, outB, frames, first);
        result.expect(same,
                      "round " + std::to_string(round) + ": the points were not applied at their offsets (first "
                      "difference at frame " + std::to_string(first) + " of " + std::to_string(frames) + ")");
        result.expect(outA.guardZoneIntact(frames), "written past the block, round " + std::to_string(round));
        std::string fault = outputFault(inputCopy, outA, frames, true);
        result.expect(fault.empty(), fault + ", round " + std::to_string(round));
        for (uint32_t i = 0; i < kKnobs; ++i) {
            const double now = a->controller->getParamNormalized(i);
            result.expect(now == shadow[i], "round " + std::to_string(round) + ": parameter " + std::to_string(i) +
                                                " reads " + std::to_string(now) + " where the points left " +
                                                std::to_string(shadow[i]));
        }
    }
    char figures[220];
    std::snprintf(figures, sizeof figures, "%d blocks, %lld points (%lld at numSamples, %lld past it)", rounds,
                  static_cast<long long>(points), static_cast<long long>(atEnd), static_cast<long long>(pastEnd));
    result.figures(figures);
}

}  // namespace validator::vst3check
