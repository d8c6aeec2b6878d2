// The programs every new instance starts with: the default record that each
// slot of the bank receives first, and the ten factory programs written over
// it, as the bank's records (the values are core/factory_bank.h's).
#pragma once

#include <cstdint>

struct ProgramRecord;

void writeDefaultRecord(ProgramRecord& record);

// Writes the factory programs into the first `count` records (at most ten).
void writeFactoryBank(ProgramRecord* records, int32_t count);
