/*
 * Prints a plain-text description of a loaded plug-in to a stream the caller supplies. It draws on
 * two sources: fields read straight from the descriptor, and answers fetched by querying the
 * instance. Identity comes first, then pins, parameters and programs, while small helpers turn the
 * packed identifier and the category code into text. Nothing is set on the way, so the values are
 * those the plug-in holds at the time of the call.
 */
#include "tools/render/Info.h"

#include <cctype>
#include <string>

#include "tools/render/Numbers.h"

namespace {

// The four characters of an identifier, first in the most significant
// byte; unprintable bytes shown as '.'.
std::string fourCharacters(int32_t id) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        // Shifts run 24, 16, 8, 0, so 0x41422001 gives "AB ." (the space is printable, 0x01 is
        // not). The byte stays unsigned because isprint() is undefined for negative values other
        // than EOF.
        unsigned char c = static_cast<unsigned char>((static_cast<uint32_t>(id) >> shift) & 0xff);
        text += std::isprint(c) ? static_cast<char>(c) : '.';
    }
    return text;
}

const char* categoryName(int32_t category) {
    switch (category) {
        case kPlugCategEffect: return "effect";
        case kPlugCategSynth: return "instrument";
        default: return "unknown";
    }
}

}  // namespace

void printInfo(PluginHost& plugin, std::FILE* out) {
    const AEffect& effect = plugin.descriptor();
    std::fprintf(out, "Module: %s\n", plugin.modulePath().c_str());
    std::fprintf(out, "Name: %s\n", plugin.effectName().c_str());
    std::fprintf(out, "Vendor: %s\n", plugin.vendor().c_str());
    std::fprintf(out, "Product: %s\n", plugin.product().c_str());
    std::fprintf(out, "Vendor version: %d\n", plugin.vendorVersion());
    std::fprintf(out, "Unique ID: %s (0x%08x)\n", fourCharacters(effect.uniqueID).c_str(),
                 static_cast<uint32_t>(effect.uniqueID));
    std::fprintf(out, "Version: %d\n", effect.version);
    std::fprintf(out, "Category: %s\n", categoryName(plugin.category()));
    std::fprintf(out, "Editor: %s\n", (effect.flags & effFlagsHasEditor) ? "yes" : "no");
    std::fprintf(out, "Inputs: %d\n", effect.numInputs);
    std::fprintf(out, "Outputs: %d\n", effect.numOutputs);
    for (int32_t pin = 0; pin < effect.numOutputs; ++pin) {
        std::string label = plugin.outputLabel(pin);
        // A pin without a label gets no line, so the numbers printed may skip.
        if (!label.empty()) std::fprintf(out, "Output %d: %s\n", pin, label.c_str());
    }

    std::fprintf(out, "Parameters: %d\n", plugin.numParameters());
    for (int32_t i = 0; i < plugin.numParameters(); ++i) {
        // The value goes through formatGeneral, not a printf conversion, so its decimal point does
        // not depend on the locale.
        std::fprintf(out, "Parameter %d: %s | value %s | display %s | label %s\n", i,
                     plugin.parameterName(i).c_str(),
                     formatGeneral(plugin.parameter(i)).c_str(),
                     plugin.parameterDisplay(i).c_str(), plugin.parameterLabel(i).c_str());
    }
    std::fprintf(out, "Programs: %d (current %d)\n", plugin.numPrograms(), plugin.program());
    for (int32_t i = 0; i < plugin.numPrograms(); ++i) {
        std::fprintf(out, "Program %d: %s\n", i, plugin.programName(i).c_str());
    }
}
