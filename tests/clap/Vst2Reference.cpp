/*
 * Renders reference audio through the VST 2 plug-in and provides the noise and bit-exact
 * comparison that go with it. renderVst2 opens a fresh effect, sets its rate code, then walks the
 * schedule block by block, alternating parameter changes with stretches of processing. Changes too
 * late for their block are carried into the next one.
 */
#include "tests/clap/Vst2Reference.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>

#include "core/factory_bank.h"

namespace claptest {

namespace {

// The effect may call this while its entry function still runs, before there is an effect to look
// at, so the answer depends on the opcode alone.
intptr_t host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

}  // namespace

Vst2Reference::Vst2Reference(const std::string& path) {
    // Kept mapped after dlclose, as the CLAP module is (ClapHost.cpp says why).
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) throw std::runtime_error("cannot load " + path);
    auto entry = reinterpret_cast<AEffect* (*)(HostCallback)>(dlsym(handle, "VSTPluginMain"));
    effect = entry ? entry(host) : nullptr;
    if (!effect) {
        // A constructor that throws gets no destructor call, so the handle is closed here.
        dlclose(handle);
        throw std::runtime_error(path + " made no effect");
    }
    // Opened first, then switched on with effMainsChanged at 1; the destructor undoes the two in
    // reverse.
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
}

Vst2Reference::~Vst2Reference() {
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    // By VST 2 convention effClose frees the effect, so it is the last use of the pointer, and it
    // must precede dlclose.
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    dlclose(handle);
}

Signal noiseSignal(uint32_t seed, size_t frames) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    Signal in;
    for (size_t i = 0; i < frames; ++i) {
        // Both channels draw in turn from one generator, so for a given seed a shorter signal is
        // the beginning of a longer one.
        in.left.push_back(d(rng));
        in.right.push_back(d(rng));
    }
    return in;
}

size_t firstDifference(const Signal& a, const Signal& b) {
    // Bits are compared, not values: 0.0 and -0.0 differ, while two NaNs with the same bits match.
    for (size_t i = 0; i < a.left.size(); ++i)
        if (std::memcmp(&a.left[i], &b.left[i], 4) || std::memcmp(&a.right[i], &b.right[i], 4)) return i;
    return a.left.size();
}

Signal renderVst2(const std::string& path, int32_t code, const Signal& in, uint32_t block,
                  const Schedule& schedule, ChangeOrder order, bool atFrames) {
    Vst2Reference vst2(path);
    // The code goes in as it is, not scaled to 0..1, and before any audio runs.
    vst2.setParameter(5, float(code));
    // The output starts as silence, and frames beyond the schedule's blocks stay so. The input
    // must hold at least schedule.size() * block frames, because run does not check.
    Signal out{std::vector<float>(in.left.size()), std::vector<float>(in.right.size())};
    auto apply = [&vst2](const ScheduledChange& c) {
        if (c.parameter != kProgramChange) {
            vst2.setParameter(c.parameter, c.value);
            return;
        }
        // The value serves as an index, so it must name an existing program. The loop leaves
        // parameter 5, the rate code, untouched.
        const FactoryProgram& program = kFactoryPrograms[static_cast<int32_t>(c.value)];
        for (int32_t i = 0; i < 5; ++i) vst2.setParameter(i, program.value(i));
    };
    std::vector<ScheduledChange> late;  // at or past a block's end: before the next block
    for (size_t b = 0; b < schedule.size(); ++b) {
        // Applied before any frame of this block, whatever their own frame says: with blocks of
        // 64, a change at 70 lands at the next block's frame 0, not 6. Those left over from the
        // last block go unapplied.
        for (const ScheduledChange& c : late) apply(c);
        late.clear();
        uint32_t done = 0;
        // Renders from where the block stands up to frame `to`; a target already reached does
        // nothing, so several changes may share a frame.
        auto run = [&](uint32_t to) {
            if (to <= done) return;
            const size_t at = b * block + done;
            float* inputs[2] = {const_cast<float*>(in.left.data()) + at, const_cast<float*>(in.right.data()) + at};
            float* outputs[2] = {out.left.data() + at, out.right.data() + at};
            vst2.process(inputs, outputs, int32_t(to - done));
            done = to;
        };
        std::vector<ScheduledChange> changes = schedule[b];
        if (order == ChangeOrder::byFrame)
            std::stable_sort(changes.begin(), changes.end(),
                             [](const ScheduledChange& x, const ScheduledChange& y) { return x.frame < y.frame; });
        for (const ScheduledChange& c : changes) {
            if (c.frame >= block) {
                late.push_back(c);
                continue;
            }
            // max keeps time from running backwards. With changes listed at 10, 40 and 20, the
            // third applies at 40; sorted by frame, the cuts fall at 10, 20 and 40. Without
            // atFrames nothing runs here, so the changes all precede the block's audio.
            if (atFrames) run(std::max(done, c.frame));
            apply(c);
        }
        // Renders what remains after the last cut, or the whole block when there was none.
        run(block);
    }
    return out;
}

}  // namespace claptest
