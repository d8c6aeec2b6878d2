/*
 * Fills bank records from the factory tables through one shared routine, with relaxed stores. The
 * constructor writes the default to every slot, then the factory programs from slot 0 on, and only
 * then selects a program.
 */
#include "vst2/ProgramBank.h"

#include "core/factory_bank.h"
#include "vst2/VstXSynth.h"
#include "vst2/format/vststring.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

void writeRecord(ProgramRecord& record, const FactoryProgram& program) {
    // A knob the VST 2 edition has no parameter for has no field.
    for (int32_t parameter = 0; parameter < kNumKnobParams; ++parameter)
        if (std::atomic<float>* knob = record.knob(parameter))
            knob->store(program.value(parameter), relaxed);
    record.rateCode.store(kFactoryRateCode, relaxed);
    vst_strncpy(record.name, program.name, sizeof(record.name) - 1);
}

}  // namespace

void writeDefaultRecord(ProgramRecord& record) { writeRecord(record, kDefaultProgram); }

void writeFactoryBank(ProgramRecord* records, int32_t count) {
    int32_t n = 0;
    for (const FactoryProgram& program : kFactoryPrograms) {
        // The shorter of table and bank ends the loop; a count of 0 writes nothing.
        if (n >= count) break;
        writeRecord(records[n++], program);
    }
}
