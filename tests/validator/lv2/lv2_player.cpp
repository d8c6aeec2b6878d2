/*
 * Plays the host for one plug-in instance, turning the values set between runs into port memory
 * and connecting that memory before a block. The setters change only the player's own copies;
 * connectPorts writes knobs and syncs into the current slot, and the report getters and
 * knobsIntact read that same slot after the run. Results must therefore be read before the next
 * connectPorts.
 */
#include "tests/validator/lv2/lv2_player.h"

#include <cstring>

#include "core/factory_bank.h"
#include "tests/validator/audio.h"

namespace validator {

std::unique_ptr<Lv2Player> Lv2Player::create(const Lv2Module& module, double sampleRate, Connect connect,
                                             const LV2_Feature* const* features) {
    if (!module.plugin()) return nullptr;
    auto instance = Lv2Instance::create(module.plugin(), sampleRate, module.bundlePath(), features);
    if (!instance) return nullptr;
    std::unique_ptr<Lv2Player> player(new Lv2Player(std::move(instance), connect));
    // The array has no initializer, so it is filled here, before connectPorts can copy it.
    for (int32_t k = 0; k < kKnobs; ++k) player->knobs[k] = kFactoryPrograms[0].value(k);
    player->in->activate();
    return player;
}

void Lv2Player::setKnobs(const float values[kKnobs]) { std::memcpy(knobs, values, sizeof knobs); }

void Lv2Player::connectPorts(const float* inL, const float* inR, float* outL, float* outR) {
    // Connecting every run, the index goes 0, 1, 2, 0; connected once, it stays at 0, because the
    // plug-in goes on using those addresses.
    if (mode == Connect::everyRun) slot = (slot + 1) % kSlots;
    Slot& s = slots[slot];
    std::memcpy(s.knobs, knobs, sizeof knobs);
    std::memcpy(s.syncs, syncs, sizeof syncs);
    s.rateCode = guardValue();
    s.hostTempo = guardValue();
    const float* audio[4] = {inL, inR, outL, outR};
    for (uint32_t port = 0; port < 4; ++port)
        if (mode == Connect::everyRun || audio[port] != audioConnected[port]) {
            in->connect(port, audio[port]);
            audioConnected[port] = audio[port];
        }
    // Taken before the flag is set below: a null transport equals the initial transportConnected,
    // so only this makes its first connection happen.
    const bool first = !controlsConnected;
    if (mode == Connect::everyRun || first) {
        for (uint32_t k = 0; k < kKnobs; ++k) in->connect(portFirstKnob + k, &s.knobs[k]);
        in->connect(portRateCode, &s.rateCode);
        controlsConnected = true;
        if (addedPortsUnconnected) {
            for (uint32_t port = kFirstReleasePorts; port < portCount; ++port)
                in->connect(port, static_cast<void*>(nullptr));
            return;
        }
        in->connect(portHostTempo, &s.hostTempo);
        for (uint32_t k = 0; k < kSyncs; ++k) in->connect(portTremoloSync + k, &s.syncs[k]);
    }
    // Connected once, later runs skip the block above, so this return is what keeps the transport
    // port at null.
    if (addedPortsUnconnected) return;
    // The transport port likewise (to null too, as LV2 asks of a host
    // that leaves an optional port unconnected).
    if (mode == Connect::everyRun || first || transport != transportConnected) {
        in->connect(portTransport, const_cast<void*>(static_cast<const void*>(transport)));
        transportConnected = transport;
    }
}

bool Lv2Player::knobsIntact() const {
    // Bytes are compared, so a NaN knob still equals itself.
    return std::memcmp(slots[slot].knobs, knobs, sizeof knobs) == 0 &&
           std::memcmp(slots[slot].syncs, syncs, sizeof syncs) == 0;
}

}  // namespace validator
