// The audio thread and the controller's thread at once, as hosts run them:
// process with points on one thread while the other sets and reads
// parameters, picks programs, saves and restores the state and asks for
// texts. A data race shows as a ThreadSanitizer report charged to this
// check (in the TSan build); in every build the sound must stay finite.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

#include "tests/validator/audio.h"
#include "tests/validator/vst3/vst3_check.h"

namespace validator::vst3check {

using namespace ::vst3;
using vst3test::MemoryStream;
using vst3test::ParameterChanges;

void checkVst3Threads(Vst3Context& context, Result& result) {
    auto in = startedInstance(context, result, 44100.0, 512);
    if (!in) return;
    const int rounds = int(2000 / context.slowdown);
    std::atomic<bool> running{true};
    std::atomic<int64_t> blocks{0};
    std::atomic<bool> finite{true};
    std::thread audio([&] {
        StereoBuffer io(512);
        std::mt19937 rng(5);
        while (running.load()) {
            ParameterChanges changes;
            float values[kKnobs];
            randomKnobs(rng, values);
            addKnobPoints(changes, values, int32_t(rng() % 512));
            io.noise(rng, 512);
            in->process(io.channels(), io.channels(), 512, &changes);
            for (int i = 0; i < 512; ++i) finite = finite && std::isfinite(io.channel(0)[i]);
            ++blocks;
        }
    });
    std::mt19937 rng(6);
    String128 text;
    // Both sides at work for a while: the rounds, and blocks enough beside.
    for (int n = 0; n < rounds || (blocks.load() < 200 && n < 100 * rounds); ++n) {
        const ParamID id = ParamID(n % kKnobs);
        in->controller->setParamNormalized(id, std::uniform_real_distribution<double>(0, 1)(rng));
        in->controller->getParamNormalized(id);
        in->controller->getParamStringByValue(id, 0.5, text);
        in->controller->normalizedParamToPlain(id, 0.25);
        if (n % 10 == 0) {
            MemoryStream state;
            in->component->getState(&state);
            state.position = 0;
            in->component->setState(&state);
            state.position = 0;
            in->controller->setComponentState(&state);
        }
        if (n % 50 == 0) in->controller->setParamNormalized(10, (n / 50 % 10) / 9.0);
    }
    running = false;
    audio.join();
    result.expect(finite.load(), "the output was not finite while the controller's thread worked");
    char figures[160];
    std::snprintf(figures, sizeof figures, "%d controller rounds beside %lld blocks", rounds,
                  static_cast<long long>(blocks.load()));
    result.figures(figures);
}

}  // namespace validator::vst3check
