/*
 * Fills the bank's records with their starting values. The effect's constructor calls
 * writeDefaultRecord on each record, then writeFactoryBank over the first ones, and only then
 * setProgram, which reads them. Both writers set the same fields, so no default shows through in a
 * factory record.
 */
#include "engine/factory_bank.h"

#include "engine/VstXSynth.h"
#include "vst2/vststring.h"

namespace {

// The table's rows fill these fields by position: in "Waves", 0.479999 is the panner depth and
// 0.275 its speed. Reordering the floats would still compile but change the programs.
struct FactoryProgram {
    const char* name;
    float tremoloDepth;
    float tremoloSpeed;
    float pannerDepth;
    float pannerSpeed;
    float mix;
};

constexpr int32_t kFactoryRateCode = 7;

constexpr FactoryProgram kFactoryPrograms[] = {
    {"Wurli Classic", 0.634999f, 0.174999f, 0.0f, 0.0f, 1.0f},
    {"Waves", 1.0f, 0.174999f, 0.479999f, 0.275f, 1.0f},
    {"Warble", 0.77999f, 0.5f, 1.0f, 0.495f, 0.545f},
    {"SlowHand", 1.0f, 0.14f, 0.0f, 0.0f, 1.0f},
    {"Undulate", 1.0f, 0.054999f, 1.0f, 0.75f, 0.68f},
    {"The Gentleman", 1.0f, 0.189999f, 0.455f, 0.475999f, 0.62999f},
    {"Ghosts", 1.0f, 0.189999f, 1.0f, 0.474999f, 0.62999f},
    {"New Morning", 0.69499f, 0.135f, 0.20999f, 0.474999f, 1.0f},
    {"Mystery Spot", 0.54f, 0.15999f, 1.0f, 0.35499f, 0.535f},
    {"Rotary", 0.834999f, 0.63499f, 1.0f, 0.63999f, 0.5f},
};

constexpr auto relaxed = std::memory_order_relaxed;

}  // namespace

void writeDefaultRecord(ProgramRecord& record) {
    record.pannerDepth.store(0.0f, relaxed);
    record.tremoloSpeed.store(0.2f, relaxed);
    record.tremoloDepth.store(0.75f, relaxed);
    record.pannerSpeed.store(1.0f, relaxed);
    record.mix.store(1.0f, relaxed);
    record.rateCode.store(kFactoryRateCode, relaxed);
    // One byte is held back for the terminator: a 24-byte name takes 23 characters.
    vst_strncpy(record.name, "Init", sizeof(record.name) - 1);
}

void writeFactoryBank(ProgramRecord* records, int32_t count) {
    int32_t n = 0;
    for (const FactoryProgram& program : kFactoryPrograms) {
        // A bank shorter than the table ends the copy here. In a longer one the rest stay as they
        // were: of 12 records, 10 and 11 keep "Init".
        if (n >= count) break;
        ProgramRecord& record = records[n++];
        record.pannerDepth.store(program.pannerDepth, relaxed);
        record.tremoloSpeed.store(program.tremoloSpeed, relaxed);
        record.tremoloDepth.store(program.tremoloDepth, relaxed);
        record.pannerSpeed.store(program.pannerSpeed, relaxed);
        record.mix.store(program.mix, relaxed);
        record.rateCode.store(kFactoryRateCode, relaxed);
        vst_strncpy(record.name, program.name, sizeof(record.name) - 1);
    }
}
