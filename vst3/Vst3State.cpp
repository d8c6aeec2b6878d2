// The state calls (core/state_record.h): the processor's state is the
// record; the controller follows it and has none of its own.
//
// A host's stream may go on after our record: Ardour hands the component
// and the controller its whole blob, positioned at our chunk, with its own
// chunks and index after it. Exactly the record's bytes are read, and the
// rest is left where it is.
#include <optional>

#include "core/state_record.h"
#include "core/sync_parameters.h"
#include "vst3/Vst3Pulsewane.h"

using namespace vst3;

namespace {

std::optional<StateRecord> readRecord(IBStream* stream) {
    if (!stream) return std::nullopt;
    return readStateRecordFrom(StreamEnd::mayGoOn, [stream](uint8_t* bytes, uint64_t size) -> int64_t {
        int32_t done = 0;
        tresult result = stream->read(bytes, static_cast<int32_t>(size), &done);
        if (done < 0) return -1;
        // A stream at its end may say so either way, with nothing read.
        if (result != kResultOk) return done > 0 ? done : 0;
        return done;
    });
}

}  // namespace

tresult Vst3Pulsewane::getProcessorState(IBStream* stream) {
    if (!stream) return kInvalidArgument;
    StateRecord record{};
    for (int32_t i = 0; i < kVst3KnobCount; ++i) record.values[i] = tremoloPanner.value(i);
    record.program = program();
    for (int32_t k = 0; k < kNumSyncParams; ++k) record.syncs[k] = tremoloPanner.sync(kSyncParameters[k].stage);
    const bool written = writeStateRecordTo(record, [stream](uint8_t* bytes, uint64_t size) -> int64_t {
        int32_t done = 0;
        if (stream->write(bytes, static_cast<int32_t>(size), &done) != kResultOk) return -1;
        return done;
    });
    return written ? kResultOk : kResultFalse;
}

tresult Vst3Pulsewane::setProcessorState(IBStream* stream) {
    std::optional<StateRecord> record = readRecord(stream);
    if (!record) return kResultFalse;
    setAllValues(record->values, record->syncs, record->program);
    return kResultOk;
}

// One object, one set of values: the controller's follow the processor's
// by themselves. The record is still read whole, so that a host learns of a
// stream that is none.
tresult Vst3Pulsewane::setComponentState(IBStream* stream) {
    return readRecord(stream) ? kResultOk : kResultFalse;
}

// The controller keeps nothing the processor's record does not: its own
// state is empty, and whatever a host hands back is passed by.
tresult Vst3Pulsewane::getControllerState(IBStream* stream) {
    return stream ? kResultOk : kInvalidArgument;
}

tresult Vst3Pulsewane::setControllerState(IBStream* stream) {
    return stream ? kResultOk : kInvalidArgument;
}
