#include <cstdio>
#include <string>

#include "core/TransportFollower.h"
#include "core/note_values.h"
#include "core/parameters.h"
#include "core/sync_parameters.h"
#include "core/rate.h"
#include "lv2/Lv2Ports.h"
#include "lv2/ttl/bundle_files.h"
#include "lv2/ttl/turtle.h"
#include "lv2/Lv2Uris.h"

namespace {

// The rates a VST 2 rate code names; their codes come from core/rate.h.
constexpr double kNamedRates[] = {44100.0, 48000.0, 88200.0, 96000.0};

// Takes direction, index, symbol and name from one row of kAudioPorts. The last property has no
// semicolon, since the bracket follows it.
std::string audioPort(const AudioPortInfo& port) {
    std::string t = "[\n";
    t += port.output ? "\t\ta lv2:AudioPort , lv2:OutputPort ;\n"
                     : "\t\ta lv2:AudioPort , lv2:InputPort ;\n";
    t += "\t\tlv2:index " + std::to_string(port.index) + " ;\n";
    t += "\t\tlv2:symbol " + turtleString(port.symbol) + " ;\n";
    t += "\t\tlv2:name " + turtleString(port.name) + "\n";
    return t + "\t]";
}

// Depths and mix multiply the signal (1 is all of it, shown as 100 %), so
// they are coefficients; a speed is the oscillator's own measure, with no
// unit of LV2's.
std::string knobPortText(int32_t parameter) {
    // The lookup result is used unchecked, so the parameter must be a knob's, 0 to kNumKnobParams
    // - 1.
    const ParameterInfo& info = *parameterInfo(parameter);
    std::string t = "[\n";
    t += "\t\ta lv2:ControlPort , lv2:InputPort ;\n";
    t += "\t\tlv2:index " + std::to_string(knobPort(parameter)) + " ;\n";
    t += "\t\tlv2:symbol " + turtleString(info.symbol) + " ;\n";
    t += "\t\tlv2:name " + turtleString(info.name) + " ;\n";
    t += "\t\tlv2:default " + turtleNumber(info.defaultValue) + " ;\n";
    t += "\t\tlv2:minimum " + turtleNumber(info.minimum) + " ;\n";
    t += "\t\tlv2:maximum " + turtleNumber(info.maximum);
    // The maximum above is left without an ending because this line is optional: the semicolon is
    // written only when a unit follows.
    if (info.unit != ParameterUnit::speed) t += " ;\n\t\tunits:unit units:coef";
    return t + "\n\t]";
}

// Describes an output the plug-in sets, so unlike the knobs it states a range but no default.
std::string rateCodePort() {
    const ParameterInfo& info = rateCodeInfo();
    std::string t = "[\n";
    t += "\t\ta lv2:ControlPort , lv2:OutputPort ;\n";
    t += "\t\tlv2:index " + std::to_string(kPortRateCode) + " ;\n";
    t += "\t\tlv2:symbol " + turtleString(info.symbol) + " ;\n";
    t += "\t\tlv2:name " + turtleString(info.name) + " ;\n";
    t += "\t\trdfs:comment \"The VST 2 edition's rate code the host's sample rate names; 0 for "
         "any other rate, at which the oscillators keep their nominal speeds all the same.\" ;\n";
    t += "\t\tlv2:minimum " + turtleNumber(info.minimum) + " ;\n";
    t += "\t\tlv2:maximum " + turtleNumber(info.maximum) + " ;\n";
    t += "\t\tlv2:portProperty lv2:integer , lv2:enumeration , pprops:notAutomatic ;\n";
    // Code 0 is written by hand, as no rate in kNamedRates stands for it. It also opens the list,
    // so each entry after it can begin with a comma.
    t += "\t\tlv2:scalePoint [\n\t\t\trdfs:label \"other\" ;\n\t\t\trdf:value 0\n\t\t]";
    for (double rate : kNamedRates) {
        char label[32];
        // %g drops zeros that say nothing: 44100 gives "44.1 kHz" and 48000 gives "48 kHz".
        std::snprintf(label, sizeof label, "%g kHz", rate / 1000.0);
        t += " , [\n\t\t\trdfs:label " + turtleString(label) + " ;\n";
        // The code is asked of the core for each rate, so the label and the value the plug-in
        // reports cannot drift apart.
        t += "\t\t\trdf:value " + std::to_string(rateCodeForSampleRate(rate)) + "\n\t\t]";
    }
    return t + "\n\t]";
}

// The ports after 9 came after the first release, under the same URI: LV2
// lets a plug-in add a port so only when it is optional, since a host that
// knows the older version (a saved session, a cache of ports by URI) may
// leave it unconnected. Hosts still connect, show and save optional control
// ports as they do the others.
constexpr const char* kAddedPortProperty = "lv2:connectionOptional";

// The tempo the synced oscillators follow, for the plug-in's own UI, which
// may run in another process.
std::string hostTempoPort() {
    std::string t = "[\n";
    t += "\t\ta lv2:ControlPort , lv2:OutputPort ;\n";
    t += "\t\tlv2:index " + std::to_string(kPortHostTempo) + " ;\n";
    t += "\t\tlv2:symbol " + turtleString(kHostTempoSymbol) + " ;\n";
    t += "\t\tlv2:name \"Host Tempo\" ;\n";
    t += "\t\trdfs:comment \"The tempo the synced oscillators follow: the host's last good "
         "one, 120 BPM until it reports one.\" ;\n";
    t += "\t\tlv2:default " + turtleNumber(TransportFollower::kDefaultTempo) + " ;\n";
    t += "\t\tlv2:minimum 0 ;\n";
    t += "\t\tlv2:maximum " + turtleNumber(TransportFollower::kMaximumTempo) + " ;\n";
    t += "\t\tlv2:portProperty pprops:notAutomatic , " + std::string(kAddedPortProperty) + " ;\n";
    t += "\t\tunits:unit units:bpm\n";
    return t + "\t]";
}

// A list a generic UI shows as one: Free and the note values, by entry.
std::string syncPortText(int32_t sync) {
    const SyncParameterInfo& info = kSyncParameters[sync];
    std::string t = "[\n";
    t += "\t\ta lv2:ControlPort , lv2:InputPort ;\n";
    t += "\t\tlv2:index " + std::to_string(syncPort(sync)) + " ;\n";
    t += "\t\tlv2:symbol " + turtleString(info.symbol) + " ;\n";
    t += "\t\tlv2:name " + turtleString(info.name) + " ;\n";
    t += "\t\trdfs:comment \"Free: the speed knob drives the oscillator. A note value: one "
         "cycle of the oscillator per note value of the song's tempo, in step with the song "
         "position while the transport rolls.\" ;\n";
    t += "\t\tlv2:default " + std::to_string(kNoteValueFree) + " ;\n";
    t += "\t\tlv2:minimum 0 ;\n";
    t += "\t\tlv2:maximum " + std::to_string(kNumNoteValues - 1) + " ;\n";
    t += "\t\tlv2:portProperty lv2:integer , lv2:enumeration , " + std::string(kAddedPortProperty) +
         " ;\n";
    t += "\t\tlv2:scalePoint ";
    for (int32_t n = 0; n < kNumNoteValues; ++n) {
        if (n > 0) t += " , ";
        t += "[\n\t\t\trdfs:label " + turtleString(noteValueText(n)) + " ;\n";
        t += "\t\t\trdf:value " + std::to_string(n) + "\n\t\t]";
    }
    return t + "\n\t]";
}

// The host's transport: a port of its own that takes no MIDI, since Ardour
// writes positions only to such a port.
std::string transportPort() {
    std::string t = "[\n";
    t += "\t\ta lv2:InputPort , atom:AtomPort ;\n";
    t += "\t\tatom:bufferType atom:Sequence ;\n";
    t += "\t\tatom:supports time:Position ;\n";
    t += "\t\tlv2:index " + std::to_string(kPortTime) + " ;\n";
    t += "\t\tlv2:symbol \"transport\" ;\n";
    t += "\t\tlv2:name \"Transport\" ;\n";
    t += "\t\tlv2:portProperty " + std::string(kAddedPortProperty) + "\n";
    return t + "\t]";
}

}  // namespace

std::string pluginTtl() {
    std::string t =
        turtlePrefixes(
        {"atom", "doap", "foaf", "lv2", "pprops", "rdf", "rdfs", "time", "ui", "units", "urid"});
    t += "<" PULSEWANE_LV2_URI ">\n"
         "\ta lv2:Plugin , lv2:ModulatorPlugin , doap:Project ;\n"
         "\tdoap:name \"" + std::string(kIdentity.name) + "\" ;\n"
         "\trdfs:comment \"A stereo tremolo and auto-panner: a half-wave sine oscillator on the "
         "loudness, then a full-wave one moving the sound between left and right, each blended "
         "with its input by the mix.\" ;\n"
         "\tdoap:license <https://spdx.org/licenses/MIT> ;\n"
         "\tdoap:maintainer [\n"
         "\t\tfoaf:name \"" + std::string(kIdentity.vendor) + "\"\n"
         "\t] ;\n";
    t += "\tlv2:minorVersion " + std::to_string(kIdentity.lv2MinorVersion) + " ;\n";
    t += "\tlv2:microVersion " + std::to_string(kIdentity.lv2MicroVersion) + " ;\n";
    t += "\tlv2:optionalFeature lv2:hardRTCapable , urid:map ;\n"
         "\tui:ui <" PULSEWANE_LV2_UI_URI "> ;\n"
         "\tlv2:port ";
    for (const AudioPortInfo& port : kAudioPorts) t += audioPort(port) + " , ";
    for (int32_t k = 0; k < kNumKnobParams; ++k) t += knobPortText(k) + " , ";
    t += rateCodePort() + " , ";
    for (int32_t k = 0; k < kNumSyncParams; ++k) t += syncPortText(k) + " , ";
    t += transportPort() + " , ";
    t += hostTempoPort() + " .\n";
    return t;
}
