// The state calls (core/state_record.h): the processor's state is the
// record; the controller follows it and has none of its own.
#include <optional>

#include "core/state_record.h"
#include "vst3_edition/Vst3Pulsewane.h"

using namespace vst3;

namespace {

std::optional<StateRecord> readRecord(IBStream* stream) {
    if (!stream) return std::nullopt;
    return readStateRecordFrom([stream](uint8_t* bytes, uint64_t size) -> int64_t {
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
    record.program = processorProgram.load(std::memory_order_relaxed);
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
    for (int32_t i = 0; i < kVst3KnobCount; ++i) tremoloPanner.setValue(i, record->values[i]);
    processorProgram.store(record->program, std::memory_order_relaxed);
    // One object: the controller's values are the same record's, whether or
    // not the host hands it over again (Qtractor and Ardour both do).
    setControllerValues(record->values, record->program);
    return kResultOk;
}

tresult Vst3Pulsewane::setComponentState(IBStream* stream) {
    std::optional<StateRecord> record = readRecord(stream);
    if (!record) return kResultFalse;
    setControllerValues(record->values, record->program);
    return kResultOk;
}

// The controller keeps nothing the processor's record does not: its own
// state is empty, and whatever a host hands back is passed by.
tresult Vst3Pulsewane::getControllerState(IBStream* stream) {
    return stream ? kResultOk : kInvalidArgument;
}

tresult Vst3Pulsewane::setControllerState(IBStream* stream) {
    return stream ? kResultOk : kInvalidArgument;
}
