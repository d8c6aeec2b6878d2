// The threads an LV2 host runs at once, within the threading rules of
// lv2core: an audio thread runs one instance in 32-frame blocks; a control
// thread (the host's automation and generic UI) writes new knob values all
// the while, which the audio thread puts into the control ports before each
// run, as Ardour and jalv hand values across (control ports hold still for
// the length of a run); and a third thread instantiates, activates, runs,
// deactivates and cleans up other instances at other rates meanwhile, which
// LV2 allows for different instances. Under ThreadSanitizer any state the
// instances share without synchronisation (a rate or a table kept in a
// static) shows as a report, which the suite counts on this check's line.
#include <atomic>
#include <cstdio>
#include <random>
#include <thread>

#include "tests/validator/audio.h"
#include "tests/validator/lv2/lv2_check.h"
#include "tests/validator/lv2/lv2_player.h"

namespace validator {

void checkLv2Threads(Lv2Context& context, Result& result) {
    const int64_t blocks = 200000 / context.slowdown;
    constexpr uint32_t kFrames = 32;
    auto player = Lv2Player::create(*context.module, 48000.0);
    if (!result.expect(player != nullptr, "instantiate answered null")) return;

    std::atomic<float> shared[kKnobs];
    for (int32_t k = 0; k < kKnobs; ++k) shared[k].store(player->knob(k));
    std::atomic<bool> audioDone{false};
    std::atomic<int64_t> badBlocks{0}, badOthers{0};
    std::string firstFault, firstOtherFault;
    int64_t writes = 0, lives = 0;

    std::thread audio([&] {
        StereoBuffer io(kFrames), inputCopy(kFrames);
        std::mt19937 rng(static_cast<uint32_t>(context.seed) + 4);
        for (int64_t n = 0; n < blocks; ++n) {
            for (int32_t k = 0; k < kKnobs; ++k)
                player->setKnob(k, shared[k].load(std::memory_order_relaxed));
            if (n % 64 == 0) inputCopy.noise(rng, kFrames);
            io.copyFrom(inputCopy, kFrames);
            player->run(io.channel(0), io.channel(1), io.channel(0), io.channel(1), kFrames);
            std::string fault = outputFault(inputCopy, io, kFrames, true);
            if (!fault.empty() && badBlocks.fetch_add(1) == 0) firstFault = fault;
        }
        audioDone.store(true);
    });
    std::thread control([&] {
        std::mt19937 rng(static_cast<uint32_t>(context.seed) + 5);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        while (!audioDone.load()) {
            shared[writes % kKnobs].store(unit(rng), std::memory_order_relaxed);
            ++writes;
            if (writes % 64 == 0) std::this_thread::yield();
        }
    });
    std::thread others([&] {
        StereoBuffer io(kFrames), inputCopy(kFrames);
        std::mt19937 rng(static_cast<uint32_t>(context.seed) + 6);
        while (!audioDone.load()) {
            const double rate = kLv2Rates[lives % (sizeof kLv2Rates / sizeof kLv2Rates[0])];
            auto other = Lv2Player::create(*context.module, rate);
            ++lives;
            if (!other) {
                if (badOthers.fetch_add(1) == 0)
                    firstOtherFault = "instantiate answered null at " + std::to_string(rate) + " Hz";
                continue;
            }
            for (int b = 0; b < 16; ++b) {
                inputCopy.noise(rng, kFrames);
                io.copyFrom(inputCopy, kFrames);
                other->run(io.channel(0), io.channel(1), io.channel(0), io.channel(1), kFrames);
                std::string fault = outputFault(inputCopy, io, kFrames, true);
                if (!fault.empty() && badOthers.fetch_add(1) == 0)
                    firstOtherFault = fault + " at " + std::to_string(rate) + " Hz";
            }
            other->instance().deactivate();
            other->instance().activate();
        }
    });
    audio.join();
    control.join();
    others.join();

    result.expect(badBlocks.load() == 0,
                  std::to_string(badBlocks.load()) +
                      " blocks with faulty output while the knobs moved; first: " + firstFault);
    result.expect(badOthers.load() == 0,
                  std::to_string(badOthers.load()) +
                      " faults of the instances living beside it; first: " + firstOtherFault);
    char figures[200];
    std::snprintf(
        figures, sizeof figures, "%lld runs, %lld knob writes, %lld other instances' lives alongside%s",
        static_cast<long long>(blocks), static_cast<long long>(writes), static_cast<long long>(lives),
        context.slowdown > 1 ? " (counts divided by --slowdown)" : "");
    result.figures(figures);
}

}  // namespace validator
