// The instance's lifecycle, buses, processing, parameters and units; the
// state calls are in Vst3State.cpp.
#include "vst3/Vst3Pulsewane.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/factory_bank.h"
#include "core/note_values.h"
#include "core/process_then_answer.h"
#include "core/rate.h"
#include "core/sync_parameters.h"
#include "vst3/Vst3Strings.h"
#include "vst3/Vst3View.h"

using namespace vst3;

namespace {

// Enough for an atomic whose value stands alone. Where a store also announces other writes, as
// with hostChanged, release order is used instead.
constexpr auto relaxed = std::memory_order_relaxed;

// More queues than this in one block are a host's mistake: the extra ones
// are passed by. We have eight parameters.
constexpr int32_t kMostQueues = 16;

// A stereo bus the processing can use: two channels of single precision.
bool usableStereo(const AudioBusBuffers* buses, int32_t count) {
    // The count is tested before buses[0] is read, and the channel array before its entries. A
    // mono bus or a null channel makes the whole bus unusable.
    return buses && count >= 1 && buses[0].numChannels >= 2 && buses[0].channelBuffers32 &&
           buses[0].channelBuffers32[0] && buses[0].channelBuffers32[1];
}

// What a host's context says, for the follower. The position is
// projectTimeMusic alone: Ardour's barPositionMusic is the bar's number,
// not its start. projectTimeSamples, which has no flag, is the host's frame
// count: Ardour rounds projectTimeMusic to its ticks (1/1920 quarter) but
// counts frames exactly, and the follower keeps to the frames.
HostTransport reportOf(const ProcessContext& context) {
    HostTransport report;
    report.hasFrame = true;
    report.frame = context.projectTimeSamples;
    report.rolling = (context.state & ProcessContext::kPlaying) != 0;
    report.hasPosition = (context.state & ProcessContext::kProjectTimeMusicValid) != 0;
    report.quarters = context.projectTimeMusic;
    report.hasTempo = (context.state & ProcessContext::kTempoValid) != 0;
    report.tempo = context.tempo;
    return report;
}

bool isStereoAudioBus(int32_t type, int32_t dir, int32_t index) {
    return type == kAudio && (dir == kInput || dir == kOutput) && index == 0;
}

}  // namespace

Vst3Pulsewane::Vst3Pulsewane() {
    // A new instance sounds as program 0, as the VST 2 edition's does.
    for (int32_t i = 0; i < kVst3KnobCount; ++i) tremoloPanner.setValue(i, kFactoryPrograms[0].value(i));
}

Vst3Pulsewane::~Vst3Pulsewane() {
    // Gives back the reference setComponentHandler took, if a handler is still set.
    if (IComponentHandler* h = handler.exchange(nullptr)) h->release();
}

// ------------------------------------------------------------- FUnknown

tresult Vst3Pulsewane::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    // The result pointer is nulled before this test, so each failure below leaves the caller with
    // null rather than a stale pointer.
    if (!iid) return kNoInterface;
    void* found = nullptr;
    // FUnknown is reachable through several bases. It is answered through IComponent every time,
    // so that a host comparing two FUnknown pointers of this object finds them equal. Each cast
    // names its interface because the bases lie at different addresses inside the object, and the
    // void pointer must hold the right one.
    if (kFUnknownIid.matches(iid) || kIPluginBaseIid.matches(iid) || kIComponentIid.matches(iid))
        found = static_cast<IComponent*>(this);
    else if (kIAudioProcessorIid.matches(iid))
        found = static_cast<IAudioProcessor*>(this);
    else if (kIProcessContextRequirementsIid.matches(iid))
        found = static_cast<IProcessContextRequirements*>(this);
    else if (kIEditControllerIid.matches(iid))
        found = static_cast<IEditController*>(this);
    else if (kIUnitInfoIid.matches(iid))
        found = static_cast<IUnitInfo*>(this);
    if (!found) return kNoInterface;
    // The caller receives a reference of its own and must release it.
    addRef();
    *obj = found;
    return kResultOk;
}

// Relaxed order is enough here: whoever adds a reference already holds one, so the object cannot
// go away meanwhile.
uint32_t Vst3Pulsewane::addRef() { return references.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32_t Vst3Pulsewane::release() {
    // The acquire and release order makes what other threads wrote before dropping their
    // references visible to the thread that deletes. The count is kept in a local because no
    // member may be read after the delete.
    uint32_t left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

tresult Vst3Pulsewane::initialize(FUnknown*) {
    initializeCount.fetch_add(1, relaxed);
    return kResultOk;
}

tresult Vst3Pulsewane::terminate() {
    // Pairs with initialize, and only the last call stops the instance. After two initialize calls
    // the first terminate finds 2 and just stores 1; the second finds 1, stores 0 and clears both
    // flags. A surplus call finds 0 and leaves the count there, so it never goes negative.
    int32_t count = initializeCount.load(relaxed);
    if (count > 0) initializeCount.store(count - 1, relaxed);
    if (count <= 1) {
        processing.store(false, relaxed);
        active.store(false, relaxed);
    }
    return kResultOk;
}

// ------------------------------------------------------------ IComponent

tresult Vst3Pulsewane::getControllerClassId(TUID classId) {
    // One object: there is no controller class to make.
    if (classId) std::memset(classId, 0, sizeof(TUID));
    return kResultFalse;
}

tresult Vst3Pulsewane::setIoMode(int32_t) { return kResultOk; }

int32_t Vst3Pulsewane::getBusCount(int32_t type, int32_t dir) {
    // One main bus each way for audio. Any other media type, events included, has none.
    return type == kAudio && (dir == kInput || dir == kOutput) ? 1 : 0;
}

tresult Vst3Pulsewane::getBusInfo(int32_t type, int32_t dir, int32_t index, BusInfo& bus) {
    if (!isStereoAudioBus(type, dir, index)) return kInvalidArgument;
    // Clears the whole struct first, so that nothing left in the host's memory shows in the name's
    // tail or in a field not set below.
    std::memset(&bus, 0, sizeof bus);
    bus.mediaType = kAudio;
    bus.direction = dir;
    bus.channelCount = 2;
    copyToUtf16(dir == kInput ? "Stereo In" : "Stereo Out", bus.name, 128);
    bus.busType = kMain;
    bus.flags = kDefaultActive;
    return kResultOk;
}

tresult Vst3Pulsewane::getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) {
    if (inInfo.mediaType != kAudio || inInfo.busIndex != 0) return kResultFalse;
    outInfo = inInfo;
    return kResultOk;
}

tresult Vst3Pulsewane::activateBus(int32_t type, int32_t dir, int32_t index, TBool) {
    // Both buses always work; a host may switch them as it likes.
    return isStereoAudioBus(type, dir, index) ? kResultOk : kInvalidArgument;
}

tresult Vst3Pulsewane::setActive(TBool state) {
    // Only the step from inactive to active restarts the oscillators. A repeated activation leaves
    // their phases running.
    if (state) {
        // Each activation starts the oscillators afresh, as a new instance.
        if (!active.load(relaxed)) tremoloPanner.restartOscillators();
        active.store(true, std::memory_order_release);
    } else {
        processing.store(false, relaxed);
        active.store(false, std::memory_order_release);
    }
    return kResultOk;
}

// ------------------------------------------------------- IAudioProcessor

tresult Vst3Pulsewane::setBusArrangements(SpeakerArrangement* inputs, int32_t numIns,
                                          SpeakerArrangement* outputs, int32_t numOuts) {
    // Stereo in, stereo out, or nothing: a refused offer keeps stereo.
    if (numIns != 1 || numOuts != 1 || !inputs || !outputs) return kResultFalse;
    // Nothing is stored either way: the arrangement is fixed, and after a refusal the host can
    // read stereo back from getBusArrangement.
    return inputs[0] == kSpeakerStereo && outputs[0] == kSpeakerStereo ? kResultTrue : kResultFalse;
}

tresult Vst3Pulsewane::getBusArrangement(int32_t dir, int32_t index, SpeakerArrangement& arr) {
    if ((dir != kInput && dir != kOutput) || index != 0) return kInvalidArgument;
    arr = kSpeakerStereo;
    return kResultOk;
}

tresult Vst3Pulsewane::canProcessSampleSize(int32_t size) {
    return size == kSample32 ? kResultTrue : kResultFalse;
}

tresult Vst3Pulsewane::setupProcessing(ProcessSetup& setup) {
    // All tests come before the first store, so a refused setup leaves the earlier one whole.
    if (setup.symbolicSampleSize != kSample32) return kResultFalse;
    const double rate = setup.sampleRate;
    // Written as a negated comparison so that NaN fails too, since every comparison with NaN is
    // false. Infinity passes that test and is caught by isfinite.
    if (!(rate > 0.0) || !std::isfinite(rate) || setup.maxSamplesPerBlock < 0) return kResultFalse;
    rateFactor.store(rateFactorForSampleRate(rate), relaxed);
    sampleRate.store(rate, relaxed);
    setupRateCode.store(rateCodeForSampleRate(rate), relaxed);
    maxBlock.store(setup.maxSamplesPerBlock, relaxed);
    // Not processing now: the follower is the processing's alone.
    follower.setSampleRate(rate);
    return kResultOk;
}

tresult Vst3Pulsewane::setProcessing(TBool state) {
    processing.store(state != 0, relaxed);
    return kResultOk;
}

void Vst3Pulsewane::setSync(TremoloPanner::Stage stage, int32_t noteValue) {
    syncWatch.set(tremoloPanner, stage, noteValue);
}

inline bool Vst3Pulsewane::followsSong() { return syncWatch.followsSong(tremoloPanner); }

void Vst3Pulsewane::run(const float* inL, const float* inR, float* outL, float* outR,
                        int32_t from, int32_t to) {
    if (to <= from) return;
    if (followsSong())
        tremoloPanner.process(inL + from, inR + from, outL + from, outR + from, to - from,
                              rateFactor.load(relaxed), follower.clock());
    else
        tremoloPanner.process(inL + from, inR + from, outL + from, outR + from, to - from,
                              rateFactor.load(relaxed));
    follower.advance(to - from);
}

void Vst3Pulsewane::applyPoint(ParamID id, double value, int32_t offset, int32_t told[],
                               bool& anyTold) {
    // A value outside the range is the host's mistake: the nearest end. No
    // number at all changes nothing.
    if (std::isnan(value)) return;
    value = std::clamp(value, 0.0, 1.0);
    if (int32_t knob = knobOfParamId(id); knob >= 0) {
        tremoloPanner.setValue(knob, static_cast<float>(value));
        told[knob] = -1;  // the host knows this value: it sent it
        hostChanged.fetch_or(1u << knob, std::memory_order_release);
        return;
    }
    if (int32_t sync = syncOfParamId(id); sync >= 0) {
        setSync(kSyncParameters[sync].stage, noteValueOfNormalized(value));
        told[kVst3KnobCount + sync] = -1;
        hostChanged.fetch_or(1u << (kVst3KnobCount + sync), std::memory_order_release);
        return;
    }
    if (id != kProgramParamId) return;
    setProgram(programOfNormalized(value));
    for (int32_t i = 0; i < kToldCount; ++i) told[i] = offset;
    anyTold = true;
}

void Vst3Pulsewane::tellHost(const int32_t told[], IParameterChanges* out) {
    if (!out) return;
    for (int32_t i = 0; i < kToldCount; ++i) {
        if (told[i] < 0) continue;
        int32_t queueIndex = 0, pointIndex = 0;
        const bool knob = i < kVst3KnobCount;
        const int32_t sync = i - kVst3KnobCount;
        const ParamID id = knob ? static_cast<ParamID>(i) : kVst3SyncParamIds[sync];
        // The value is read at the block's end, not saved at the point. With two program points,
        // at 32 and 96, the entry holds 96 and the value is the second program's, so the two
        // agree.
        const double value = knob ? double(tremoloPanner.value(i))
                                  : normalizedOfNoteValue(tremoloPanner.sync(kSyncParameters[sync].stage));
        // The host may have no queue to give; that value is then left untold.
        if (IParamValueQueue* queue = out->addParameterData(id, queueIndex))
            queue->addPoint(told[i], value, pointIndex);
    }
}

// Kept out of process, which hosts call with a context at every block:
// its registers and stack stay those of the plain path.
[[gnu::noinline]] void Vst3Pulsewane::takeContext(const ProcessContext& context) {
    follower.take(reportOf(context));
}

tresult Vst3Pulsewane::process(ProcessData& data) {
    if (data.symbolicSampleSize != kSample32) return kInvalidArgument;
    if (data.processContext) takeContext(*data.processContext);
    // Asked before the buffers are looked at, so that only the data and
    // the instance live across the host's call.
    IParameterChanges* changes = data.inputParameterChanges;
    const int32_t offered = changes ? changes->getParameterCount() : 0;

    // The usual block: no changes, stereo in and out, both stages free. The
    // song moves on first, since the plain processing reads no clock, and
    // the block is the last thing done.
    if (offered == 0 && data.numSamples > 0 && usableStereo(data.outputs, data.numOutputs) &&
        usableStereo(data.inputs, data.numInputs)) [[likely]] {
        // The channels as the checks read them: read again after the
        // stores below, they would put three loads in a row before the
        // first sample.
        const float* inL = data.inputs[0].channelBuffers32[0];
        const float* inR = data.inputs[0].channelBuffers32[1];
        float* outL = data.outputs[0].channelBuffers32[0];
        float* outR = data.outputs[0].channelBuffers32[1];
        if (!followsSong()) [[likely]] {
            data.outputs[0].silenceFlags = 0;
            follower.advance(data.numSamples);
            return processThenAnswer<kResultOk>(tremoloPanner, inL, inR, outL, outR,
                                                data.numSamples, rateFactor.load(relaxed));
        }
    }
    return processOtherwise(data, offered);
}

// Any other block: without input, without output, synced, or with changes
// to cut it at.
[[gnu::noinline]] tresult Vst3Pulsewane::processOtherwise(ProcessData& data, int32_t offered) {
    IParameterChanges* changes = data.inputParameterChanges;
    const int32_t frames = std::max(data.numSamples, 0);
    const bool haveOutput = usableStereo(data.outputs, data.numOutputs);
    const bool haveInput = usableStereo(data.inputs, data.numInputs);
    const bool audio = frames > 0 && haveOutput;
    float* outL = haveOutput ? data.outputs[0].channelBuffers32[0] : nullptr;
    float* outR = haveOutput ? data.outputs[0].channelBuffers32[1] : nullptr;
    const float* inL = outL;
    const float* inR = outR;
    if (audio) {
        data.outputs[0].silenceFlags = 0;
        if (haveInput) {
            inL = data.inputs[0].channelBuffers32[0];
            inR = data.inputs[0].channelBuffers32[1];
        } else {
            // No input: the processing runs in place on silence.
            std::fill(outL, outL + frames, 0.0f);
            std::fill(outR, outR + frames, 0.0f);
        }
    }

    // Most blocks bring no change: the whole block in one go.
    if (offered == 0) {
        if (audio)
            run(inL, inR, outL, outR, 0, frames);
        else
            follower.advance(frames);
    } else {
        runCut(*changes, offered, frames,
               audio ? StereoBuffers{inL, inR, outL, outR} : StereoBuffers{},
               data.outputParameterChanges);
    }
    return frames == 0 || haveOutput ? kResultOk : kInvalidArgument;
}

// The points of every queue, merged by offset: the block is cut at each
// point's offset. A point earlier than one before it is applied where the
// processing stands; one at or past the block's end after the block's last
// frame. Without audio (no output buffers) the song still moves on.
[[gnu::noinline]] void Vst3Pulsewane::runCut(IParameterChanges& changes, int32_t offered,
                                             int32_t frames, const StereoBuffers& audio,
                                             IParameterChanges* out) {
    int32_t done = 0;
    auto runTo = [&](int32_t at) {
        if (at <= done) return;
        if (audio.outL)
            run(audio.inL, audio.inR, audio.outL, audio.outR, done, at);
        else
            follower.advance(at - done);
        done = at;
    };

    IParamValueQueue* queues[kMostQueues];
    int32_t pointCount[kMostQueues];
    int32_t next[kMostQueues];
    int32_t queueCount = 0;
    for (int32_t q = 0; q < offered && queueCount < kMostQueues; ++q) {
        IParamValueQueue* queue = changes.getParameterData(q);
        if (!queue) continue;
        const int32_t points = queue->getPointCount();
        if (points <= 0) continue;
        queues[queueCount] = queue;
        pointCount[queueCount] = points;
        next[queueCount] = 0;
        ++queueCount;
    }
    // The knobs and syncs a program point set, with its offset, for the
    // host's controls; -1 for one the host set itself after the program.
    int32_t told[kToldCount];
    std::fill(told, told + kToldCount, -1);
    bool anyTold = false;
    for (;;) {
        int32_t best = -1;
        int32_t bestOffset = 0;
        double bestValue = 0.0;
        for (int32_t q = 0; q < queueCount; ++q) {
            while (next[q] < pointCount[q]) {
                int32_t offset = 0;
                double value = 0.0;
                if (queues[q]->getPoint(next[q], offset, value) == kResultOk) {
                    offset = std::clamp(offset, done, frames);
                    if (best < 0 || offset < bestOffset) {
                        best = q;
                        bestOffset = offset;
                        bestValue = value;
                    }
                    break;
                }
                ++next[q];  // a point the host cannot give is passed by
            }
        }
        if (best < 0) break;
        runTo(bestOffset);
        applyPoint(queues[best]->getParameterId(), bestValue, bestOffset, told, anyTold);
        ++next[best];
    }
    runTo(frames);
    if (anyTold) tellHost(told, out);
}

// ------------------------------------------------------- IEditController

TextRate Vst3Pulsewane::textRate() const {
    // Until setupProcessing has succeeded these are the defaults, 44100 and a factor of 1.
    return {sampleRate.load(relaxed), rateFactor.load(relaxed)};
}

tresult Vst3Pulsewane::getParameterInfo(int32_t index, vst3::ParameterInfo& info) {
    return describeParameter(index, info) ? kResultOk : kInvalidArgument;
}

tresult Vst3Pulsewane::getParamStringByValue(ParamID id, ParamValue value, String128 string) {
    return parameterText(id, value, textRate(), string) ? kResultOk : kInvalidArgument;
}

tresult Vst3Pulsewane::getParamValueByString(ParamID id, char16* string, ParamValue& value) {
    double parsed = 0.0;
    // Parsed into a local, so the caller's value stays untouched when the text is refused.
    if (!parameterFromText(id, string, textRate(), parsed)) return kInvalidArgument;
    value = parsed;
    return kResultOk;
}

ParamValue Vst3Pulsewane::normalizedParamToPlain(ParamID id, ParamValue value) {
    return plainOfNormalized(id, value);
}

ParamValue Vst3Pulsewane::plainParamToNormalized(ParamID id, ParamValue plain) {
    return normalizedOfPlain(id, plain);
}

ParamValue Vst3Pulsewane::getParamNormalized(ParamID id) {
    if (int32_t knob = knobOfParamId(id); knob >= 0) return tremoloPanner.value(knob);
    if (id == kProgramParamId) return normalizedOfProgram(currentProgram.load(relaxed));
    if (int32_t sync = syncOfParamId(id); sync >= 0)
        return normalizedOfNoteValue(tremoloPanner.sync(kSyncParameters[sync].stage));
    return 0.0;
}

tresult Vst3Pulsewane::setParamNormalized(ParamID id, ParamValue value) {
    if (std::isnan(value)) return kInvalidArgument;
    value = std::clamp(value, 0.0, 1.0);
    if (int32_t knob = knobOfParamId(id); knob >= 0) {
        // The value the editor set, handed back, is no change.
        const float v = static_cast<float>(value);
        if (v == tremoloPanner.value(knob)) return kResultOk;
        tremoloPanner.setValue(knob, v);
        hostChanged.fetch_or(1u << knob, std::memory_order_release);
        return kResultOk;
    }
    if (int32_t sync = syncOfParamId(id); sync >= 0) {
        // The note value the editor picked, handed back, is no change.
        const int32_t noteValue = noteValueOfNormalized(value);
        const auto stage = kSyncParameters[sync].stage;
        if (noteValue == tremoloPanner.sync(stage)) return kResultOk;
        setSync(stage, noteValue);
        hostChanged.fetch_or(1u << (kVst3KnobCount + sync), std::memory_order_release);
        return kResultOk;
    }
    if (id != kProgramParamId) return kInvalidArgument;
    setProgram(programOfNormalized(value));
    return kResultOk;
}

// The program must be a valid index: the factory table is read without a check.
void Vst3Pulsewane::setProgram(int32_t program) {
    float values[kVst3KnobCount];
    for (int32_t i = 0; i < kVst3KnobCount; ++i) values[i] = kFactoryPrograms[program].value(i);
    // Every factory program runs free.
    const int32_t syncs[kNumSyncParams] = {kNoteValueFree, kNoteValueFree};
    setAllValues(values, syncs, program);
}

void Vst3Pulsewane::setAllValues(const float values[5], const int32_t syncs[kNumSyncParams],
                                 int32_t program) {
    for (int32_t i = 0; i < kVst3KnobCount; ++i) tremoloPanner.setValue(i, values[i]);
    for (int32_t k = 0; k < kNumSyncParams; ++k) setSync(kSyncParameters[k].stage, syncs[k]);
    currentProgram.store(program, relaxed);
    hostChanged.fetch_or((1u << kToldCount) - 1, std::memory_order_release);
}

tresult Vst3Pulsewane::setComponentHandler(IComponentHandler* newHandler) {
    // The new reference is taken before the old one is dropped, so setting the same handler again
    // cannot bring its count to zero in between. Null simply clears the handler.
    if (newHandler) newHandler->addRef();
    if (IComponentHandler* old = handler.exchange(newHandler)) old->release();
    return kResultOk;
}

IPlugView* Vst3Pulsewane::createView(FIDString name) {
    if (!name || std::strcmp(name, "editor") != 0) return nullptr;
    // An exception must not cross into the host, so running out of memory becomes a null view.
    try {
        return new Vst3View(*this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// -------------------------------------------------------------- IUnitInfo

tresult Vst3Pulsewane::getUnitInfo(int32_t unitIndex, UnitInfo& info) {
    if (unitIndex != 0) return kInvalidArgument;
    std::memset(&info, 0, sizeof info);
    info.id = kRootUnitId;
    info.parentUnitId = kNoParentUnitId;
    copyToUtf16("Pulsewane", info.name, 128);
    // Ties the root unit to the list that getProgramListInfo describes; the host then asks for
    // names by this id, not by the list's index.
    info.programListId = kProgramListId;
    return kResultOk;
}

tresult Vst3Pulsewane::getProgramListInfo(int32_t listIndex, ProgramListInfo& info) {
    if (listIndex != 0) return kInvalidArgument;
    std::memset(&info, 0, sizeof info);
    info.id = kProgramListId;
    copyToUtf16("Factory Programs", info.name, 128);
    info.programCount = kNumFactoryPrograms;
    return kResultOk;
}

tresult Vst3Pulsewane::getProgramName(int32_t listId, int32_t index, String128 name) {
    if (listId != kProgramListId || index < 0 || index >= kNumFactoryPrograms || !name)
        return kInvalidArgument;
    copyToUtf16(kFactoryPrograms[index].name, name, 128);
    return kResultOk;
}

tresult Vst3Pulsewane::getProgramInfo(int32_t, int32_t, const char*, String128) {
    return kResultFalse;  // no attributes beyond the name
}

tresult Vst3Pulsewane::selectUnit(int32_t unitId) {
    // Nothing is remembered: the root is the only unit and so always the selected one.
    return unitId == kRootUnitId ? kResultOk : kInvalidArgument;
}

tresult Vst3Pulsewane::getUnitByBus(int32_t type, int32_t dir, int32_t busIndex, int32_t channel,
                                    int32_t& unitId) {
    // Channels 0 and 1 are the two that getBusInfo reports for each bus.
    if (!isStereoAudioBus(type, dir, busIndex) || channel < 0 || channel > 1) return kInvalidArgument;
    unitId = kRootUnitId;
    return kResultOk;
}
