// The programs every new instance starts with: the default record that each
// slot of the bank receives first, and the ten factory programs written over
// it. Values are the single-precision floats nearest to the decimals shown.
#pragma once

#include <cstdint>

struct ProgramRecord;

void writeDefaultRecord(ProgramRecord& record);

// Writes the factory programs into the first `count` records (at most ten).
void writeFactoryBank(ProgramRecord* records, int32_t count);
