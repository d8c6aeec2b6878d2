// Processing at every rate and block size a host may use, through separate
// and in-place buffers; and parameter events of every kind a host (or a
// broken one) may send, held against the same instance driven with the
// block cut at each event's frame.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tests/validator/audio.h"
#include "tests/validator/clap/clap_check.h"
#include "tests/validator/layouts.h"

namespace validator::clap {

using claptest::EventList;
using claptest::Instance;
using claptest::TestHost;

// For each rate two new instances run through the list of block sizes: `a` writes to a separate
// buffer, `b` processes in place. The generator starts from the run's seed, so a failing run can
// be repeated with the same seed.
void checkClapProcessing(ClapContext& context, Result& result) {
    std::mt19937 rng(static_cast<uint32_t>(context.seed));
    LayoutBuffers buffers;
    StereoBuffer& input = buffers.input;
    StereoBuffer& separate = buffers.separate;
    StereoBuffer& inPlace = buffers.inPlace;
    int64_t frameCount = 0, calls = 0;
    size_t sizeCount = 0;
    char where[200];
    for (double rate : kHostRates) {
        TestHost host;
        auto a = makeInstance(context, host, result);
        auto b = makeInstance(context, host, result);
        if (!a || !b) return;
        // Activated once for the largest block, so all the sizes that follow run within one
        // activation and state carries over from block to block.
        if (!result.expect(a->activate(rate, 1, kMaxBlock) && b->activate(rate, 1, kMaxBlock) &&
                               a->startProcessing() && b->startProcessing(),
                           "activate refused at " + std::to_string(rate)))
            return;
        float values[kKnobs];
        randomKnobs(rng, values);
        auto sizes = blockSizes(rng);
        sizeCount = sizes.size();
        for (size_t n = 0; n < sizes.size(); ++n) {
            const int32_t frames = sizes[n];
            const uint32_t count = uint32_t(frames);
            EventList events;
            // Blocks 0, 5, 10 and so on bring new knob values at frame 0. `values` stays as it is
            // in between, so the failure text still names the last ones sent.
            if (n % 5 == 0) {
                randomKnobs(rng, values);
                addKnobEvents(events, values);
            }
            // Written before either call, because the checks of both layouts use it in their
            // messages.
            std::snprintf(where, sizeof where, "rate %.7g, block %u (%s)", rate, count, describeKnobs(values).c_str());
            buffers.startBlock(rng, int32_t(count));
            result.expect(a->process(input.channels(), separate.channels(), count, events.list()) ==
                              CLAP_PROCESS_CONTINUE,
                          std::string("process did not answer continue, ") + where);
            expectSeparateClean(result, buffers, frames, where);

            buffers.startInPlace(int32_t(count));
            b->process(inPlace.channels(), inPlace.channels(), count, events.list());
            calls += 2;
            expectInPlaceSame(result, buffers, frames, where);
            frameCount += 2 * int64_t(count);
            // Gives up after the 51st failure. The figures line is then left unset.
            if (result.failureTotal() > 50) return;
        }
    }
    char figures[200];
    std::snprintf(figures, sizeof figures, "7 rates x %zu block sizes x 2 layouts, %lld process calls, %lld frames",
                  sizeCount, static_cast<long long>(calls), static_cast<long long>(frameCount));
    result.figures(figures);
}

namespace {

// One random event of any kind, and what it means, by the plug-in's rules.
struct Planned {
    // The event as the host's list receives it. Its length equals the size in its own header, also
    // for the shortened kinds.
    std::vector<uint8_t> bytes;
    uint32_t time = 0;
    bool isChange = false;  // a parameter value the plug-in takes
    // Index and value mean something only when isChange is set.
    uint32_t index = 0;
    float value = 0.0f;  // as the plug-in holds it: clamped, in single precision
};

// Draws time, value, parameter and kind independently, so an odd value can meet an odd time or an
// unknown parameter. About 70 in 100 events are plain parameter values; the others differ in a
// header field or in their length.
Planned randomEvent(std::mt19937& rng, uint32_t frames) {
    std::uniform_int_distribution<int> pick(0, 99);
    const uint32_t times[] = {0, frames / 2, frames ? frames - 1 : 0, frames, frames + 1, 0xffffffffu};
    Planned p;
    int t = pick(rng);
    // One time in five comes from the edge list: t = 80 picks the block's last frame, t = 82 the
    // first frame past it, t = 83 the largest possible time. A block of no frames falls back to 0
    // rather than wrapping below it.
    p.time = t < 80 ? std::uniform_int_distribution<uint32_t>(0, frames ? frames - 1 : 0)(rng) : times[t % 6];
    const double values[] = {0.0, 1.0, -0.5, 1.5, 1e300, -INFINITY, INFINITY, std::nan(""), 4.9e-324, 0.999999999};
    int v = pick(rng);
    double value = v < 70 ? std::uniform_real_distribution<double>(0.0, 1.0)(rng) : values[v % 10];
    const clap_id ids[] = {5, 6, 77, 1000, CLAP_INVALID_ID};
    int i = pick(rng);
    // 85 in 100 events name one of the knobs. The others use ids from 5 up, which no knob has.
    clap_id id = i < 85 ? clap_id(i % kKnobs) : ids[i % 5];
    int kind = pick(rng);
    clap_event_param_value_t e{};
    e.header = {sizeof e, p.time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    e.param_id = id;
    e.note_id = kind % 2 ? -1 : 0;  // as Qtractor sends them, too
    e.port_index = kind % 3 ? -1 : 0;
    e.channel = -1;
    e.key = -1;
    e.value = value;
    size_t size = sizeof e;
    if (kind < 70) {
        // Only the id and NaN decide whether the value is taken. Infinities count as changes and
        // end at 0 or 1, and the note and port fields play no part.
        p.isChange = id < kKnobs && !std::isnan(value);
    } else if (kind < 75) {
        e.header.space_id = 1 + uint16_t(kind);  // another space
    } else if (kind < 80) {
        e.header.type = CLAP_EVENT_PARAM_MOD;
    } else if (kind < 85) {
        e.header.type = uint16_t(kind % 2 ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END);
        // The shorter gesture event also has its parameter id right behind the header, so cutting
        // the bytes here still leaves a complete event.
        e.header.size = size = sizeof(clap_event_param_gesture_t);
    } else if (kind < 90) {
        e.header.type = uint16_t(kind % 2 ? CLAP_EVENT_NOTE_ON : CLAP_EVENT_MIDI);
    } else if (kind < 95) {
        // Leaves the header alone or 8 or 16 bytes behind it, while the type still says parameter
        // value. The header tells the true size, so a reader that checks it never goes past the
        // bytes.
        e.header.size = size = sizeof(clap_event_header_t) + uint32_t(kind % 3) * 8;  // too short
    } else {
        e.header.type = 200;  // no such type
    }
    if (p.isChange) {
        p.index = id;
        // Clamped while still a double, since 1e300 does not fit a float. Then -0.5 becomes 0,
        // infinity becomes 1, and 0.999999999 rounds to exactly 1.0f.
        p.value = float(std::clamp(value, 0.0, 1.0));
    }
    const auto* raw = reinterpret_cast<const uint8_t*>(&e);
    p.bytes.assign(raw, raw + size);
    return p;
}

}  // namespace

// Each round gives `a` a whole block with its list of events, and `b` the same input cut into
// pieces with each event flushed in between. Output must match bit for bit. Both instances live
// through all rounds, so an event that is applied wrongly can also show up in later rounds.
void checkClapEvents(ClapContext& context, Result& result) {
    const int rounds = int(3000 / context.slowdown);
    std::mt19937 rng(static_cast<uint32_t>(context.seed) + 3);
    TestHost host;
    auto a = makeInstance(context, host, result);  // one block with its events
    auto b = makeInstance(context, host, result);  // the block cut at their frames
    if (!a || !b) return;
    if (!result.expect(a->activate(48000.0, 1, 2048) && b->activate(48000.0, 1, 2048) && a->startProcessing() &&
                           b->startProcessing(),
                       "activate refused"))
        return;
    StereoBuffer input(2048), inputCopy(2048), outA(2048), outB(2048);
    float shadow[kKnobs];
    // `shadow` follows the expected parameter values. It starts from what a new instance reports
    // and then changes only with the events that count as changes.
    for (uint32_t i = 0; i < kKnobs; ++i) shadow[i] = float(a->value(i));
    int64_t events = 0, changes = 0, outOfOrder = 0, pastEnd = 0;
    for (int round = 0; round < rounds && result.failureTotal() < 20; ++round) {
        const uint32_t frames = std::uniform_int_distribution<uint32_t>(1, 2048)(rng);
        std::vector<Planned> planned;
        const int count = std::uniform_int_distribution<int>(0, 24)(rng);
        for (int k = 0; k < count; ++k) planned.push_back(randomEvent(rng, frames));
        // Mostly in time order, as hosts must send them; now and then not.
        if (rng() % 4) std::stable_sort(planned.begin(), planned.end(), [](auto& x, auto& y) { return x.time < y.time; });
        // The list keeps the order of `planned`, which the loop for `b` follows too. The sort
        // above is stable, so events at the same frame stay in the order drawn and the last one
        // wins on both sides.
        EventList list;
        for (const Planned& p : planned) list.raw(p.bytes.data(), p.bytes.size());
        events += count;

        input.noise(rng, int32_t(frames));
        // Keeps the samples as they were before either instance ran, for the level bound checked
        // further down.
        inputCopy.copyFrom(input, int32_t(frames));
        // Also marks the block's own frames, so a frame that `a` leaves unwritten stays NaN and
        // counts as a fault.
        outA.fillGuardZone(int32_t(frames));
        a->process(input.channels(), outA.channels(), frames, list.list());

        // The same by hand: each event where the processing stands when it
        // comes (its frame, never before the last one's, never past the end).
        uint32_t done = 0;
        for (const Planned& p : planned) {
            // An event can neither go back nor pass the end. With 100 frames and times 40, 20, 300
            // the cuts fall at 40, 40 and 100. `done` never exceeds `frames`, which the clamp
            // needs for its bounds.
            uint32_t at = std::clamp(p.time, done, frames);
            if (p.time < done) ++outOfOrder;
            if (p.time > frames) ++pastEnd;
            // Events at the same cut are flushed one after another, without a call for zero frames
            // between them.
            if (at > done) {
                float* src[2] = {input.channel(0) + done, input.channel(1) + done};
                float* dst[2] = {outB.channel(0) + done, outB.channel(1) + done};
                b->process(src, dst, at - done);
                done = at;
            }
            // A list of one event, flushed between two process calls, takes effect exactly at the
            // cut. An event at or past the end comes after the last frame, so it is heard from the
            // next round on but already counts in the values read below.
            EventList one;
            one.raw(p.bytes.data(), p.bytes.size());
            b->params()->flush(b->plugin(), one.list(), nullptr);
            if (p.isChange) {
                shadow[p.index] = p.value;
                ++changes;
            }
        }
        // The rest after the last cut, or the whole block when there were no events. Nothing is
        // left when an event fell on the end.
        if (done < frames) {
            float* src[2] = {input.channel(0) + done, input.channel(1) + done};
            float* dst[2] = {outB.channel(0) + done, outB.channel(1) + done};
            b->process(src, dst, frames - done);
        }
        int32_t first = -1;
        const bool same = sameBits(outA, outB, int32_t(frames), first);
        result.expect(same,
                      "round " + std::to_string(round) + ": the events were not applied at their frames (first "
                      "difference at frame " + std::to_string(first) + " of " + std::to_string(frames) + ")");
        result.expect(outA.guardZoneIntact(int32_t(frames)), "written past the block, round " + std::to_string(round));
        std::string fault = outputFault(inputCopy, outA, int32_t(frames), true);
        result.expect(fault.empty(), fault + ", round " + std::to_string(round));
        // Exact comparison is right here: `shadow` holds the clamped single-precision value, and
        // widening a float to double loses nothing.
        for (uint32_t i = 0; i < kKnobs; ++i)
            result.expect(a->value(i) == double(shadow[i]),
                          "round " + std::to_string(round) + ": parameter " + std::to_string(i) + " reads " +
                              std::to_string(a->value(i)) + " where the events left " + std::to_string(shadow[i]));
    }
    char figures[220];
    std::snprintf(figures, sizeof figures,
                  "%d blocks, %lld events (%lld changes taken, %lld out of order, %lld past the block's end)",
                  rounds, static_cast<long long>(events), static_cast<long long>(changes),
                  static_cast<long long>(outOfOrder), static_cast<long long>(pastEnd));
    result.figures(figures);
}

}  // namespace validator::clap
