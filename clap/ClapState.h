// The state extension: the instance's record (core/state_record.h, shared
// with the VST 3 edition) through CLAP's streams.
#pragma once

#include <optional>

#include "clap/format/ext.h"
#include "core/state_record.h"

bool writeStateRecord(const clap_ostream_t* stream, const StateRecord& record);
std::optional<StateRecord> readStateRecord(const clap_istream_t* stream);
