// The LV2 instance's life as hosts drive it: the descriptor list, instantiate
// at every rate a host may ask for (and harmlessly at ones it should not),
// with no features and with the ones Ardour and jalv offer, a thousand
// instantiate/cleanup cycles, activate after deactivate starting the sound
// afresh (LV2 requires it) with the connections kept, instances at different
// rates side by side, and 64 instances at once on 8 threads, each sounding
// exactly as it does alone. Each rate is played by an older host too, one
// that knows only the first release and connects the later ports (all
// connection optional) to null.
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>

#include "core/factory_bank.h"
#include "tests/validator/audio.h"
#include "tests/validator/instance_cycles.h"
#include "tests/validator/lv2/lv2_check.h"
#include "tests/validator/lv2/lv2_player.h"
#include "tests/validator/lv2/lv2_tempo_report.h"
#include "tests/validator/side_by_side.h"

namespace validator {

namespace {

constexpr uint32_t kFrames = 64;

// The digest of `blocks` blocks of noise from `seed`, in place in `io`,
// with program `program`'s values.
uint64_t digest(Lv2Player& player, int program, uint32_t seed, int blocks, StereoBuffer& io) {
    float values[kKnobs];
    for (int32_t k = 0; k < kKnobs; ++k) values[k] = kFactoryPrograms[program].value(k);
    player.setKnobs(values);
    return noiseDigest(seed, blocks, kFrames, io, [&](StereoBuffer& block, int32_t frames) {
        player.run(block.channel(0), block.channel(1), block.channel(0), block.channel(1), uint32_t(frames));
    });
}

uint64_t digest(Lv2Player& player, int program, uint32_t seed, int blocks) {
    StereoBuffer io(kFrames);
    return digest(player, program, seed, blocks, io);
}

void descriptorList(Lv2Context& context, Result& result) {
    const Lv2Module& module = *context.module;
    uint32_t count = 0;
    while (count < 64 && module.descriptor(count)) ++count;
    result.expect(count == 1, "lv2_descriptor lists " + std::to_string(count) + " plug-ins, not 1");
    result.expect(module.descriptor(count) == nullptr && module.descriptor(count + 1) == nullptr &&
                      module.descriptor(std::numeric_limits<uint32_t>::max()) == nullptr,
                  "lv2_descriptor answers past the end of its list");
    const LV2_Descriptor* d = module.plugin();
    if (!result.expect(d != nullptr, std::string("no descriptor has the URI ") + kPluginUri)) return;
    result.expect(d->instantiate && d->connect_port && d->run && d->cleanup,
                  "instantiate, connect_port, run or cleanup is null");
    if (d->extension_data)
        result.expect(d->extension_data("urn:validator:no-such-extension") == nullptr,
                      "extension_data answers an extension nobody defined");
}

// Instantiated at `rate`, one block must be clean and report the rate's code.
void oneCleanBlock(Lv2Player& player, double rate, Result& result) {
    StereoBuffer io(kFrames), copy(kFrames);
    std::mt19937 rng(3);
    for (int b = 0; b < 8; ++b) {
        io.noise(rng, kFrames);
        copy.copyFrom(io, kFrames);
        player.run(io.channel(0), io.channel(1), io.channel(0), io.channel(1), kFrames);
        std::string fault = outputFault(copy, io, kFrames, true);
        result.expect(fault.empty(), fault + ", instantiated at " + std::to_string(rate) + " Hz");
    }
    result.expect(bitsOf(player.reportedRateCode()) == bitsOf(expectedRateCode(rate)),
                  "instantiated at " + std::to_string(rate) + " Hz, the rate-code port reads " +
                      std::to_string(player.reportedRateCode()));
}

void rates(Lv2Context& context, Result& result, int& refused) {
    for (double rate : kLv2Rates) {
        auto player = Lv2Player::create(*context.module, rate);
        auto older = Lv2Player::create(*context.module, rate);
        if (!result.expect(player && older,
                           "instantiate answered null at " + std::to_string(rate) + " Hz"))
            continue;
        oneCleanBlock(*player, rate, result);
        older->leaveAddedPortsUnconnected();
        oneCleanBlock(*older, rate, result);
    }
    // Rates no host should send: refusing them is as good as coping.
    const double odd[] = {0.0, -44100.0, std::nan(""), INFINITY, 1e300, 1e-300};
    for (double rate : odd) {
        auto player = Lv2Player::create(*context.module, rate);
        if (!player) {
            ++refused;
            continue;
        }
        oneCleanBlock(*player, rate, result);
    }
}

// A small URID map, as every real host passes one.
struct UridMap {
    std::map<std::string, LV2_URID> ids;
    static LV2_URID map(LV2_URID_Map_Handle h, const char* uri) {
        auto& ids = static_cast<UridMap*>(h)->ids;
        auto [it, added] = ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1));
        return it->second;
    }
    static const char* unmap(LV2_URID_Unmap_Handle h, LV2_URID urid) {
        for (const auto& [uri, id] : static_cast<UridMap*>(h)->ids)
            if (id == urid) return uri.c_str();
        return nullptr;
    }
};

void features(Lv2Context& context, Result& result) {
    UridMap urids;
    LV2_URID_Map map{&urids, UridMap::map};
    LV2_URID_Unmap unmap{&urids, UridMap::unmap};
    LV2_Options_Option options[1] = {};
    char unknownData[64] = {};
    LV2_Feature isLive{LV2_CORE__isLive, nullptr}, mapFeature{LV2_URID__map, &map},
        unmapFeature{LV2_URID__unmap, &unmap}, optionsFeature{LV2_OPTIONS__options, options},
        bounded{LV2_BUF_SIZE__boundedBlockLength, nullptr},
        unknown{"urn:validator:unknown-feature", unknownData};
    const LV2_Feature* const offered[] = {&isLive, &mapFeature, &unmapFeature, &optionsFeature,
                                          &bounded, &unknown, nullptr};
    auto plain = Lv2Player::create(*context.module, 48000.0);
    auto rich = Lv2Player::create(*context.module, 48000.0, Lv2Player::Connect::everyRun, offered);
    if (!result.expect(plain && rich, "instantiate answered null with the features hosts offer")) return;
    result.expect(digest(*plain, 5, 21, 50) == digest(*rich, 5, 21, 50),
                  "the output depends on the features offered, though the plug-in requires none");
}

CycleMemory cycles(Lv2Context& context, Result& result) {
    StereoBuffer io(kFrames);
    std::mt19937 rng(8);
    return repeatCycles(context, result, "instantiate/cleanup", [&](int32_t n) {
        const double rate = kLv2Rates[n % (sizeof kLv2Rates / sizeof kLv2Rates[0])];
        if (n % 2) {
            // What a scanning host does: instantiate and clean up at once.
            auto in = Lv2Instance::create(context.module->plugin(), rate, context.module->bundlePath());
            result.expect(in != nullptr, "instantiate answered null in cycle " + std::to_string(n));
            return;
        }
        auto player = Lv2Player::create(*context.module, rate);
        if (!result.expect(player != nullptr, "instantiate answered null in cycle " + std::to_string(n)))
            return;
        io.noise(rng, kFrames);
        player->run(io.channel(0), io.channel(1), io.channel(0), io.channel(1), kFrames);
    });
}

// deactivate then activate: the sound starts afresh, through the ports as
// they were connected (activate keeps them); and ports connected before
// activate serve the first run.
void restarts(Lv2Context& context, Result& result) {
    const LV2_Descriptor* d = context.module->plugin();
    auto fresh = Lv2Player::create(*context.module, 48000.0, Lv2Player::Connect::once);
    auto restarted = Lv2Player::create(*context.module, 48000.0, Lv2Player::Connect::once);
    if (!result.expect(fresh && restarted, "instantiate answered null")) return;
    StereoBuffer kept(kFrames);
    digest(*restarted, 5, 30, 40, kept);
    restarted->instance().deactivate();
    restarted->instance().activate();
    result.expect(digest(*restarted, 5, 31, 40, kept) == digest(*fresh, 5, 31, 40),
                  "after deactivate and activate the output differs from a new instance's "
                  "(activate must reset the oscillators)");

    // Connected before activate, by hand, then run without connecting again.
    auto early = Lv2Instance::create(d, 48000.0, context.module->bundlePath());
    auto reference = Lv2Player::create(*context.module, 48000.0, Lv2Player::Connect::once);
    if (!result.expect(early && reference, "instantiate answered null")) return;
    StereoBuffer io(kFrames), want(kFrames);
    float knobs[kKnobs], code = 0.0f, syncs[kSyncs] = {}, tempo = guardValue();
    for (int32_t k = 0; k < kKnobs; ++k) knobs[k] = kFactoryPrograms[6].value(k);
    reference->setKnobs(knobs);
    early->connect(portInLeft, io.channel(0));
    early->connect(portInRight, io.channel(1));
    early->connect(portOutLeft, io.channel(0));
    early->connect(portOutRight, io.channel(1));
    for (uint32_t k = 0; k < kKnobs; ++k) early->connect(portFirstKnob + k, &knobs[k]);
    early->connect(portRateCode, &code);
    for (uint32_t k = 0; k < kSyncs; ++k) early->connect(portTremoloSync + k, &syncs[k]);
    early->connect(portTransport, static_cast<void*>(nullptr));
    early->connect(portHostTempo, &tempo);
    early->activate();
    std::mt19937 rng(32);
    bool same = true;
    for (int b = 0; b < 20 && same; ++b) {
        io.noise(rng, kFrames);
        want.copyFrom(io, kFrames);
        early->run(kFrames);
        reference->run(want.channel(0), want.channel(1), want.channel(0), want.channel(1), kFrames);
        for (int c = 0; c < 2; ++c) same &= std::memcmp(io.channel(c), want.channel(c), kFrames * 4) == 0;
    }
    result.expect(same, "ports connected before activate give other output than ports connected after it");
    result.expect(code == 8.0f,
                  "ports connected before activate: the rate-code port reads " + std::to_string(code));
    const std::string tempoFault = hostTempoFault(tempo, kHostTempoDefault);
    result.expect(tempoFault.empty(), "ports connected before activate: " + tempoFault);
}

// The sync ports set to note values, then connected to null (a session
// moved to a host that knows only the first release): the oscillators keep
// following those note values, as with the ports still connected, and
// deactivate and activate do not drop them.
void syncsKeptWhenLeftUnconnected(Lv2Context& context, Result& result) {
    for (double rate : {44100.0, 48000.0, 96000.0, 1234.5678}) {
        auto connected = Lv2Player::create(*context.module, rate);
        auto left = Lv2Player::create(*context.module, rate);
        if (!result.expect(connected && left, "instantiate answered null")) return;
        for (auto* p : {connected.get(), left.get()}) {
            p->setSync(0, 5.0f);
            p->setSync(1, 9.0f);
            digest(*p, 3, 50, 4);
        }
        left->leaveAddedPortsUnconnected();
        const std::string at = " at " + std::to_string(rate) + " Hz";
        result.expect(digest(*left, 3, 51, 40) == digest(*connected, 3, 51, 40),
                      "the sync ports connected to null after note values were set: the output "
                      "differs from that with the ports still connected" + at);
        for (auto* p : {connected.get(), left.get()}) {
            p->instance().deactivate();
            p->instance().activate();
        }
        result.expect(digest(*left, 3, 52, 40) == digest(*connected, 3, 52, 40),
                      "the sync ports connected to null: after deactivate and activate the output "
                      "differs from that with the ports still connected" + at);
    }
}

// Instances at different rates at once, each as it sounds alone, with more
// instantiated and cleaned up between their runs.
void sideBySide(Lv2Context& context, Result& result) {
    const double rates[] = {44100.0, 48000.0, 96000.0, 192000.0, 1.0, 22050.0};
    constexpr int n = sizeof rates / sizeof rates[0];
    constexpr int kBlocks = 200;
    uint64_t alone[n];
    for (int i = 0; i < n; ++i) {
        auto p = Lv2Player::create(*context.module, rates[i]);
        if (!result.expect(p != nullptr, "instantiate answered null")) return;
        alone[i] = digest(*p, 2, 40 + i, kBlocks);
    }
    std::vector<std::unique_ptr<Lv2Player>> players;
    for (int i = 0; i < n; ++i) {
        players.push_back(Lv2Player::create(*context.module, rates[i]));
        if (!result.expect(players.back() != nullptr, "instantiate answered null")) return;
    }
    // The digest of each, a block at a time in turn.
    OutputDigest together[n];
    std::vector<std::mt19937> noise;
    StereoBuffer io(kFrames);
    float values[kKnobs];
    for (int32_t k = 0; k < kKnobs; ++k) values[k] = kFactoryPrograms[2].value(k);
    for (int i = 0; i < n; ++i) {
        noise.emplace_back(40 + i);
        players[i]->setKnobs(values);
    }
    for (int b = 0; b < kBlocks; ++b) {
        for (int i = 0; i < n; ++i) {
            io.noise(noise[i], kFrames);
            players[i]->run(io.channel(0), io.channel(1), io.channel(0), io.channel(1), kFrames);
            together[i].add(io, kFrames);
        }
        if (b % 20 == 0) Lv2Player::create(*context.module, 1000000.0 - b);
    }
    for (int i = 0; i < n; ++i)
        result.expect(together[i].value() == alone[i], "the instance at " + std::to_string(rates[i]) +
                                                   " Hz sounds different next to instances at other rates");
}

// The 64 come in 20 kinds, program kind % 10 at rate kind % 4 (instance n
// is of kind n % 20, so each pair of program and rate the 64 use has one).
int64_t manyInstances(Lv2Context& context, Result& result) {
    const double rates[] = {44100.0, 48000.0, 96000.0, 192000.0};
    const int kBlocks = static_cast<int>(2000 / context.slowdown);
    auto programOf = [](int kind) { return kind % kNumFactoryPrograms; };
    return expectSoundsAloneSideBySide<Lv2Player>(
        result, 20, kBlocks,
        [&](int kind) {
            auto p = Lv2Player::create(*context.module, rates[kind % 4]);
            result.expect(p != nullptr, "instantiate answered null");
            return p;
        },
        [&](Lv2Player& player, int kind) { return digest(player, programOf(kind), 100 + programOf(kind), kBlocks); });
}

}  // namespace

void checkLv2Lifecycle(Lv2Context& context, Result& result) {
    descriptorList(context, result);
    if (!context.module->plugin()) return;
    int refused = 0;
    rates(context, result, refused);
    features(context, result);
    const CycleMemory memory = cycles(context, result);
    restarts(context, result);
    syncsKeptWhenLeftUnconnected(context, result);
    sideBySide(context, result);
    const int64_t blocks = manyInstances(context, result);
    char figures[400];
    std::snprintf(figures, sizeof figures,
                  "%zu rates (and an older host's at each), %d of 6 odd rates refused, %d instantiate/cleanup "
                  "cycles (%s), restart, syncs kept with their ports left unconnected, "
                  "6 rates side by side, 64 instances x %lld blocks on 8 threads%s",
                  sizeof kLv2Rates / sizeof kLv2Rates[0], refused, memory.cycles, memory.text(context.sanitizer).c_str(),
                  static_cast<long long>(blocks / 64),
                  context.slowdown > 1 ? " (counts divided by --slowdown)" : "");
    result.figures(figures);
}

}  // namespace validator
