// The host-tempo output as a UI in another process reads it, the port
// connected as Ardour and jalv connect it (every run, or once): 120 BPM
// until the host reports a tempo, then the last good one it reported,
// whatever came after (0, negative, NaN, infinite, above 999, written as
// text, a position without one), wherever in the block the positions lie,
// synced or free, at every rate, and through deactivate and activate. An
// instance without urid:map cannot read positions and stays at 120; a new
// instance starts at 120 whatever another one was told. The port's memory
// holds a NaN before every run, so a run that leaves it unwritten shows.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "tests/validator/audio.h"
#include "tests/validator/lv2/lv2_check.h"
#include "tests/validator/lv2/lv2_player.h"
#include "tests/validator/lv2/lv2_tempo_report.h"
#include "tests/validator/lv2/lv2_transport.h"

namespace validator {

namespace {

enum class Field { number, text, absent };

// One time:Position of a block: its tempo, how the field is written, and
// where it lies as a share of the block (0 its start, 1 its end; below 0
// dated before the block, above 1 beyond it).
struct Report {
    float bpm;
    double at = 0.0;
    Field field = Field::number;
    bool rolling = true;
};

struct Step {
    const char* what;
    uint32_t frames;
    std::vector<Report> reports;
};

const float kNan = std::nanf("");

// The order matters: each step starts from the tempo the steps before it
// left, so a bad tempo follows a good one other than the default.
const std::vector<Step>& steps() {
    static const std::vector<Step> table = {
        {"nothing reported yet", 256, {}},
        {"run(0) before any report", 0, {}},
        {"a good tempo", 256, {{90.0f}}},
        {"no report", 64, {}},
        {"a tempo of 0", 256, {{0.0f}}},
        {"a tempo of -0", 256, {{-0.0f}}},
        {"a negative tempo", 256, {{-60.0f}}},
        {"a NaN tempo", 256, {{kNan}}},
        {"an infinite tempo", 256, {{INFINITY}}},
        {"a tempo of -infinity", 256, {{-INFINITY}}},
        {"the float above 999", 256, {{std::nextafter(999.0f, 1000.0f)}}},
        {"a tempo of 1000", 256, {{1000.0f}}},
        {"the largest float", 256, {{FLT_MAX}}},
        {"the largest good tempo", 256, {{999.0f}}},
        {"the smallest normal float", 256, {{FLT_MIN}}},
        {"an odd tempo mid-block", 37, {{133.33333f, 0.5}}},
        {"two tempos, the later taken", 512, {{140.0f, 0.0}, {70.0f, 0.5}}},
        {"a good tempo, then a NaN", 512, {{141.0f, 0.25}, {kNan, 0.75}}},
        {"a good tempo, then one above 999", 512, {{142.0f, 0.0}, {5000.0f, 1.0}}},
        {"a tempo at the block's end", 128, {{143.0f, 1.0}}},
        {"a tempo beyond the block's end", 128, {{144.0f, 3.0}}},
        {"a tempo dated before the block", 128, {{145.0f, -2.0}}},
        {"a tempo written as text", 256, {{150.0f, 0.0, Field::text}}},
        {"a position without a tempo", 256, {{151.0f, 0.0, Field::absent}}},
        {"a stopped transport's tempo", 256, {{100.0f, 0.0, Field::number, false}}},
        {"a tempo of 0 while stopped", 256, {{0.0f, 0.0, Field::number, false}}},
        {"a tempo in a block of one frame", 1, {{111.0f}}},
        {"run(0) after a report", 0, {}},
        {"a tempo in the largest block", 8192, {{128.5f, 0.3}}},
        {"no report again", 4096, {}},
    };
    return table;
}

// What the port must read after a step: the last good tempo of the block,
// else what it read before.
float tempoAfter(const Step& step, float before) {
    for (const Report& r : step.reports)
        if (r.field == Field::number && usableHostTempo(r.bpm)) before = r.bpm;
    return before;
}

void fill(TransportBuffer& transport, const Step& step) {
    transport.clear();
    for (const Report& r : step.reports) {
        PositionFields f;
        f.rolling = r.rolling;
        f.bpm = r.bpm;
        f.withTempo = r.field != Field::absent;
        f.mistyped = r.field == Field::text;
        f.quarters = 8.0;
        transport.addPosition(static_cast<int64_t>(std::floor(r.at * step.frames)), f);
    }
}

struct Walk {
    Lv2Player& player;
    TransportBuffer& transport;
    StereoBuffer& io;
    std::mt19937& rng;
    std::string where;
};

// The table through one player; each run's value against `expected`
// (the model when null). Returns the tempo the port read at the end.
float walk(Walk w, Result& result, const float* expected = nullptr) {
    float want = kHostTempoDefault;
    for (const Step& step : steps()) {
        fill(w.transport, step);
        w.io.noise(w.rng, static_cast<int32_t>(step.frames));
        w.player.run(w.io.channel(0), w.io.channel(1), w.io.channel(0), w.io.channel(1), step.frames);
        want = expected ? *expected : tempoAfter(step, want);
        const std::string fault = hostTempoFault(w.player.reportedTempo(), want);
        if (!fault.empty()) {
            result.fail(fault + " after " + step.what + " (" + std::to_string(step.frames) + " frames), " +
                        w.where);
            if (result.failureTotal() > 30) break;
            want = w.player.reportedTempo();  // go on from what it says
        }
    }
    return want;
}

}  // namespace

void checkLv2HostTempo(Lv2Context& context, Result& result) {
    const double rates[] = {44100.0, 48000.0, 96000.0, 1.0, 1000000.0};
    HostUridMap uris;
    TransportBuffer transport(uris);
    StereoBuffer io(8192);
    std::mt19937 rng(static_cast<uint32_t>(context.seed) + 13);
    int walks = 0;
    for (double rate : rates) {
        for (auto mode : {Lv2Player::Connect::everyRun, Lv2Player::Connect::once}) {
            const bool synced = mode == Lv2Player::Connect::everyRun;
            char where[120];
            std::snprintf(where, sizeof where, "%.9g Hz, ports connected %s, oscillators %s", rate,
                          synced ? "every run" : "once", synced ? "synced" : "free");
            auto player = Lv2Player::create(*context.module, rate, mode, uris.features());
            if (!result.expect(player != nullptr, "instantiate answered null")) return;
            player->setSync(0, synced ? 8.0f : 0.0f);
            player->setSync(1, synced ? 12.0f : 0.0f);
            // The transport port unconnected (it may be), then connected.
            transport.clear();
            io.noise(rng, 64);
            player->run(io.channel(0), io.channel(1), io.channel(0), io.channel(1), 64);
            std::string fault = hostTempoFault(player->reportedTempo(), kHostTempoDefault);
            result.expect(fault.empty(), fault + " with the transport port unconnected, " + std::string(where));
            player->setTransport(transport.sequence());
            const float last = walk({*player, transport, io, rng, where}, result);
            ++walks;

            // Hosts report a tempo when it changes: activate keeps it.
            player->instance().deactivate();
            player->instance().activate();
            transport.clear();
            player->run(io.channel(0), io.channel(1), io.channel(0), io.channel(1), 64);
            fault = hostTempoFault(player->reportedTempo(), last);
            result.expect(fault.empty(), fault + " after deactivate and activate, " + std::string(where));

            // A new instance knows nothing of what the other was told.
            auto fresh = Lv2Player::create(*context.module, rate, mode, uris.features());
            if (!result.expect(fresh != nullptr, "instantiate answered null")) return;
            fresh->setTransport(transport.sequence());
            fresh->run(io.channel(0), io.channel(1), io.channel(0), io.channel(1), 64);
            fault = hostTempoFault(fresh->reportedTempo(), kHostTempoDefault);
            result.expect(fault.empty(), fault + " in a new instance beside one told " +
                                             std::to_string(last) + " BPM, " + std::string(where));
        }
        // Without urid:map the positions mean nothing to the plug-in.
        auto unmapped = Lv2Player::create(*context.module, rate);
        if (!result.expect(unmapped != nullptr, "instantiate answered null")) return;
        unmapped->setTransport(transport.sequence());
        char where[80];
        std::snprintf(where, sizeof where, "%.9g Hz, instantiated without urid:map", rate);
        walk({*unmapped, transport, io, rng, where}, result, &kHostTempoDefault);
        ++walks;
        if (result.failureTotal() > 30) return;
    }
    char figures[160];
    std::snprintf(figures, sizeof figures, "%zu steps x %d walks (%zu rates, connected every run and once, "
                  "with and without urid:map)", steps().size(), walks, sizeof rates / sizeof rates[0]);
    result.figures(figures);
}

}  // namespace validator
