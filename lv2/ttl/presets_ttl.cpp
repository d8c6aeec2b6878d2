/*
 * Writes each factory program as a preset that sets the knobs from the program's values and both
 * sync ports to Free. Its URIs and labels are formed as in manifestTtl, which is how a host ties
 * the entry it found there to the values here.
 */
#include <string>

#include "core/factory_bank.h"
#include "core/note_values.h"
#include "core/parameters.h"
#include "core/sync_parameters.h"
#include "lv2/ttl/bundle_files.h"
#include "lv2/ttl/turtle.h"
#include "lv2/Lv2Uris.h"

std::string presetsTtl() {
    std::string t = turtlePrefixes({"lv2", "pset", "rdfs"});
    for (int32_t n = 0; n < kNumFactoryPrograms; ++n) {
        const FactoryProgram& program = kFactoryPrograms[n];
        if (n > 0) t += "\n";
        t += "<" PULSEWANE_LV2_PRESET_URI_PREFIX + std::to_string(n + 1) + ">\n";
        t += "\ta pset:Preset ;\n";
        t += "\tlv2:appliesTo <" PULSEWANE_LV2_URI "> ;\n";
        t += "\trdfs:label " + turtleString(program.name) + " ;\n";
        // By symbol, as hosts apply presets; the rate code is the host's
        // rate, not the preset's, and is an output besides.
        t += "\tlv2:port ";
        for (int32_t k = 0; k < kNumKnobParams; ++k) {
            // Only the first node goes without a comma. The sync nodes below always follow a knob,
            // so they need no such case.
            t += k == 0 ? "[\n" : " , [\n";
            t += "\t\tlv2:symbol " + turtleString(parameterInfo(k)->symbol) + " ;\n";
            t += "\t\tpset:value " + turtleNumber(program.value(k)) + "\n";
            t += "\t]";
        }
        // Every factory program runs free.
        for (const SyncParameterInfo& sync : kSyncParameters) {
            t += " , [\n";
            t += "\t\tlv2:symbol " + turtleString(sync.symbol) + " ;\n";
            t += "\t\tpset:value " + std::to_string(kNoteValueFree) + "\n";
            t += "\t]";
        }
        t += " .\n";
    }
    return t;
}
