// The state extension (ClapState.h).
#include "clap/ClapState.h"

#include "clap/ClapParameters.h"
#include "clap/ClapPulsewane.h"
#include "clap/ClapExtensions.h"
#include "core/factory_bank.h"
#include "core/sync_parameters.h"

namespace {

ClapPulsewane* self(const clap_plugin_t* plugin) { return ClapPulsewane::of(plugin); }

bool stateSave(const clap_plugin_t* plugin, const clap_ostream_t* stream) {
    // A null from self() answers false to the host before any stream is touched.
    auto* p = self(plugin);
    return p && p->saveState(stream);
}

bool stateLoad(const clap_plugin_t* plugin, const clap_istream_t* stream) {
    auto* p = self(plugin);
    return p && p->loadState(stream);
}

}  // namespace

const clap_plugin_state_t kStateExtension{stateSave, stateLoad};

bool writeStateRecord(const clap_ostream_t* stream, const StateRecord& record) {
    if (!stream || !stream->write) return false;
    // The callback hands back the host's own count, which may be short of size or -1, so
    // interpreting it falls to writeStateRecordTo.
    return writeStateRecordTo(record, [stream](uint8_t* bytes, uint64_t size) {
        return stream->write(stream, bytes, size);
    });
}

std::optional<StateRecord> readStateRecord(const clap_istream_t* stream) {
    if (!stream || !stream->read) return std::nullopt;
    return readStateRecordFrom(StreamEnd::afterRecord, [stream](uint8_t* bytes, uint64_t size) {
        return stream->read(stream, bytes, size);
    });
}

bool ClapPulsewane::saveState(const clap_ostream_t* stream) const {
    // Value-initialised, so an entry the loops below don't reach is zero rather than
    // indeterminate.
    StateRecord record{};
    for (int32_t i = 0; i < kNumKnobParams; ++i) record.values[i] = tremoloPanner.value(i);
    // Syncs are stored by position in kSyncParameters, not by stage number: entry k holds the sync
    // of whichever stage row k names. Reordering that table changes what slot k of a saved record
    // means.
    for (int32_t k = 0; k < kNumSyncParams; ++k)
        record.syncs[k] = tremoloPanner.sync(kSyncParameters[k].stage);
    record.program = program();
    return writeStateRecord(stream, record);
}

bool ClapPulsewane::loadState(const clap_istream_t* stream) {
    // The record is read in full into a local before the instance is touched, so a failed read
    // returns false and leaves the current values, syncs and program as they were.
    std::optional<StateRecord> record = readStateRecord(stream);
    if (!record) return false;
    setAllValues(record->values, record->syncs, record->program);
    return true;
}
