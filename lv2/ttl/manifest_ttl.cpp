/*
 * Builds the bundle's index: the plug-in, the UI and one entry per factory program, each pointing
 * by rdfs:seeAlso to the file with the details. Those file names must match the ones write_ttl.cpp
 * writes.
 */
#include <string>

#include "core/factory_bank.h"
#include "lv2/ttl/bundle_files.h"
#include "lv2/ttl/turtle.h"
#include "lv2/Lv2Uris.h"

std::string manifestTtl() {
    std::string t = turtlePrefixes({"lv2", "pset", "rdfs", "ui"});
    t += "<" PULSEWANE_LV2_URI ">\n"
         "\ta lv2:Plugin ;\n"
         "\tlv2:binary <" PULSEWANE_LV2_DSP_BINARY "> ;\n"
         "\trdfs:seeAlso <pulsewane.ttl> .\n\n";
    // One class only: hosts take a UI's first type as its kind.
    t += "<" PULSEWANE_LV2_UI_URI ">\n"
         "\ta ui:X11UI ;\n"
         "\tlv2:binary <" PULSEWANE_LV2_UI_BINARY "> ;\n"
         "\trdfs:seeAlso <pulsewane_ui.ttl> .\n";
    // Programs count from 0 but preset URIs from 1, so program 0 ends in 1. presetsTtl builds the
    // same URIs and must stay in step.
    for (int32_t n = 0; n < kNumFactoryPrograms; ++n) {
        t += "\n<" PULSEWANE_LV2_PRESET_URI_PREFIX + std::to_string(n + 1) + ">\n";
        t += "\ta pset:Preset ;\n";
        t += "\tlv2:appliesTo <" PULSEWANE_LV2_URI "> ;\n";
        t += "\trdfs:label " + turtleString(kFactoryPrograms[n].name) + " ;\n";
        t += "\trdfs:seeAlso <presets.ttl> .\n";
    }
    return t;
}
