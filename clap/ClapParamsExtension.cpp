// The params extension: the five knobs' and two syncs' info, values and
// texts (through ClapParameters.h, at the rate in effect) and flush.
#include "clap/ClapParameters.h"
#include "clap/ClapPulsewane.h"
#include "clap/ClapExtensions.h"
#include "core/sync_parameters.h"

namespace {

// Null for a record that is not one of ours; each callback below then answers 0 or false, or does
// nothing.
ClapPulsewane* self(const clap_plugin_t* plugin) { return ClapPulsewane::of(plugin); }

uint32_t paramsCount(const clap_plugin_t* plugin) { return self(plugin) ? kClapParamCount : 0; }

bool paramsInfo(const clap_plugin_t* plugin, uint32_t index, clap_param_info_t* info) {
    return self(plugin) && describeParam(index, info);
}

bool paramsValue(const clap_plugin_t* plugin, clap_id id, double* out) {
    auto* p = self(plugin);
    return p && p->paramValue(id, out);
}

bool paramsValueToText(const clap_plugin_t* plugin, clap_id id, double value, char* out,
                       uint32_t capacity) {
    auto* p = self(plugin);
    return p && p->valueToText(id, value, out, capacity);
}

bool paramsTextToValue(const clap_plugin_t* plugin, clap_id id, const char* text, double* out) {
    auto* p = self(plugin);
    return p && p->textToValue(id, text, out);
}

// Queued editor changes are taken before the host's events are applied, so when both touch the
// same knob the host's value stands.
void paramsFlush(const clap_plugin_t* plugin, const clap_input_events_t* in,
                 const clap_output_events_t* out) {
    if (auto* p = self(plugin)) p->flush(in, out);
}

}  // namespace

// The entries are matched by position, so their order has to follow the CLAP struct's.
const clap_plugin_params_t kParamsExtension{paramsCount,       paramsInfo,        paramsValue,
                                            paramsValueToText, paramsTextToValue, paramsFlush};

// Reads the value the sound is using; an editor change still in the queue does not show here until
// a process or flush takes it.
bool ClapPulsewane::paramValue(clap_id id, double* out) const {
    // With a null out a sync's id falls through to the knob lookup, which does not know it, and
    // the answer is false.
    if (const int32_t sync = syncIndexOfParam(id); sync >= 0 && out) {
        *out = tremoloPanner.sync(kSyncParameters[sync].stage);
        return true;
    }
    int32_t index = knobIndexOfParam(id);
    if (index < 0 || !out) return false;
    *out = tremoloPanner.value(index);
    return true;
}

bool ClapPulsewane::valueToText(clap_id id, double value, char* out, uint32_t capacity) const {
    // The rate and its factor are separate atomics. activate stores both on the main thread, where
    // texts are asked for too, so the pair read here belongs together. Before the first activate
    // it is 44100 and 1.
    TextRate rate{sampleRate.load(std::memory_order_relaxed), rateFactor.load(std::memory_order_relaxed)};
    return paramValueToText(id, value, rate, out, capacity);
}

bool ClapPulsewane::textToValue(clap_id id, const char* text, double* out) const {
    TextRate rate{sampleRate.load(std::memory_order_relaxed), rateFactor.load(std::memory_order_relaxed)};
    return paramTextToValue(id, text, rate, out);
}
