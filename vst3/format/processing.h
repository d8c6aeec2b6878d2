// The VST 3 binary interface, second part: the component (buses, state,
// activation), the audio processor, the process call's records, the host's
// parameter-change queues and the event list, and the transport's context.
// See vst3/format/base.h for how these declarations are written.
#pragma once

#include "vst3/format/base.h"

namespace vst3 {

// ------------------------------------------------------------------ enums

enum MediaType : int32_t { kAudio = 0, kEvent = 1 };
// These enumerators are passed as plain int32_t in the calls and records below, so the compiler
// does not notice a media type and a direction given in the wrong order.
enum BusDirection : int32_t { kInput = 0, kOutput = 1 };
enum BusType : int32_t { kMain = 0, kAux = 1 };
enum BusFlags : uint32_t { kDefaultActive = 1 };
enum IoMode : int32_t { kSimple = 0, kAdvanced = 1, kOfflineProcessing = 2 };
enum SymbolicSampleSize : int32_t { kSample32 = 0, kSample64 = 1 };
enum ProcessMode : int32_t { kRealtime = 0, kPrefetch = 1, kOffline = 2 };

using SpeakerArrangement = uint64;
// One bit per speaker, so the channel count is the number of bits set: 3 has bits 0 and 1 and
// means two channels.
constexpr SpeakerArrangement kSpeakerStereo = 3;  // left | right
// Bit 19 alone. Mono has a speaker of its own, so it is not equal to an arrangement of just the
// left speaker, which is 1.
constexpr SpeakerArrangement kSpeakerMono = 0x80000;

// --------------------------------------------------------------- records

struct BusInfo {
    int32_t mediaType;
    int32_t direction;
    int32_t channelCount;
    String128 name;
    int32_t busType;
    uint32_t flags;
};
// Three integers, 256 bytes of name and two more integers: 12 + 256 + 8 = 276, without padding.
static_assert(sizeof(BusInfo) == 276);
static_assert(offsetof(BusInfo, channelCount) == 8);
static_assert(offsetof(BusInfo, name) == 12);
static_assert(offsetof(BusInfo, busType) == 268);
static_assert(offsetof(BusInfo, flags) == 272);

struct RoutingInfo {
    int32_t mediaType;
    int32_t busIndex;
    int32_t channel;
};
static_assert(sizeof(RoutingInfo) == 12);

struct ProcessSetup {
    int32_t processMode;
    int32_t symbolicSampleSize;
    // An upper bound for ProcessData::numSamples; blocks may be shorter, so buffers are sized by
    // this and loops run by numSamples.
    int32_t maxSamplesPerBlock;
    double sampleRate;
};
// The three integers end at 12, and 4 bytes of padding bring the double to 16.
static_assert(sizeof(ProcessSetup) == 24);
static_assert(offsetof(ProcessSetup, maxSamplesPerBlock) == 8);
static_assert(offsetof(ProcessSetup, sampleRate) == 16);

struct AudioBusBuffers {
    int32_t numChannels;
    // Bit i marks channel i as silent, so a fully silent stereo bus has 3.
    uint64 silenceFlags;
    // ProcessData::symbolicSampleSize decides which member may be read. Either one points to
    // numChannels pointers, one for each channel's samples.
    union {
        float** channelBuffers32;
        double** channelBuffers64;
    };
};
static_assert(sizeof(AudioBusBuffers) == 24);
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8);
static_assert(offsetof(AudioBusBuffers, channelBuffers32) == 16);

// The transport, as the host fills it for a block (flags in `state`).
struct ProcessContext {
    // The first three bits are states; the Valid ones say which fields below the host filled in.
    // With state 0x402, kPlaying and kTempoValid, tempo may be read but the time signature may
    // not.
    enum StatesAndFlags : uint32_t {
        kPlaying = 1u << 1,
        kCycleActive = 1u << 2,
        kRecording = 1u << 3,
        kSystemTimeValid = 1u << 8,
        kProjectTimeMusicValid = 1u << 9,
        kTempoValid = 1u << 10,
        kBarPositionValid = 1u << 11,
        kCycleValid = 1u << 12,
        kTimeSigValid = 1u << 13,
        kSmpteValid = 1u << 14,
        kClockValid = 1u << 15,
        kContTimeValid = 1u << 17,
        kChordValid = 1u << 18,
    };
    // Four bytes in all, which puts smpteOffsetSubframes at 92 directly after it.
    struct Chord {
        uint8_t keyNote;
        uint8_t rootNote;
        int16_t chordMask;
    };
    struct FrameRate {
        uint32_t framesPerSecond;
        uint32_t flags;
    };

    uint32_t state;
    double sampleRate;
    int64 projectTimeSamples;
    int64 systemTime;  // nanoseconds
    int64 continousTimeSamples;
    double projectTimeMusic;  // quarter notes
    double barPositionMusic;  // quarter notes (wrong in Ardour 7.3: derive it)
    // In quarter notes like the positions above, and meaningful with kCycleValid; kCycleActive
    // separately says that the loop is switched on.
    double cycleStartMusic;
    double cycleEndMusic;
    double tempo;  // quarter notes per minute
    // A bar lasts numerator * 4 / denominator quarter notes: 3.5 for 7/8.
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    Chord chord;
    int32_t smpteOffsetSubframes;
    FrameRate frameRate;
    int32_t samplesToNextClock;
};
// The last field ends at 108; the doubles' alignment rounds the size up to 112.
static_assert(sizeof(ProcessContext) == 112);
static_assert(offsetof(ProcessContext, sampleRate) == 8);
static_assert(offsetof(ProcessContext, projectTimeSamples) == 16);
static_assert(offsetof(ProcessContext, systemTime) == 24);
static_assert(offsetof(ProcessContext, continousTimeSamples) == 32);
static_assert(offsetof(ProcessContext, projectTimeMusic) == 40);
static_assert(offsetof(ProcessContext, barPositionMusic) == 48);
static_assert(offsetof(ProcessContext, cycleStartMusic) == 56);
static_assert(offsetof(ProcessContext, cycleEndMusic) == 64);
static_assert(offsetof(ProcessContext, tempo) == 72);
static_assert(offsetof(ProcessContext, timeSigNumerator) == 80);
static_assert(offsetof(ProcessContext, timeSigDenominator) == 84);
static_assert(offsetof(ProcessContext, chord) == 88);
static_assert(offsetof(ProcessContext, smpteOffsetSubframes) == 92);
static_assert(offsetof(ProcessContext, frameRate) == 96);
static_assert(offsetof(ProcessContext, samplesToNextClock) == 104);

// What a processor may ask the host to fill in its context.
enum ProcessContextNeeds : uint32_t {
    // Numbered apart from StatesAndFlags, so the two must not be mixed: tempo is 64 here and 1024
    // there, while 1024 here is the transport state.
    kNeedSystemTime = 1,
    kNeedContinousTimeSamples = 2,
    kNeedProjectTimeMusic = 4,
    kNeedBarPositionMusic = 8,
    kNeedCycleMusic = 16,
    kNeedSamplesToNextClock = 32,
    kNeedTempo = 64,
    kNeedTimeSignature = 128,
    kNeedChord = 256,
    kNeedFrameRate = 512,
    kNeedTransportState = 1024,
};

// ------------------------------------------- parameter changes and events

// One parameter's points in a block, (offset, normalized value), offsets
// ascending.
class IParamValueQueue : public FUnknown {
public:
    virtual ParamID getParameterId() = 0;
    virtual int32_t getPointCount() = 0;
    // sampleOffset counts from the start of the block. Since offsets ascend, a processor can walk
    // the points once, rendering up to each before taking its value.
    virtual tresult getPoint(int32_t index, int32_t& sampleOffset, ParamValue& value) = 0;
    virtual tresult addPoint(int32_t sampleOffset, ParamValue value, int32_t& index) = 0;
};
inline constexpr Uid kIParamValueQueueIid = Uid::fromWords(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

class IParameterChanges : public FUnknown {
public:
    // Counts the parameters that have a queue in this block, not those the plug-in has.
    virtual int32_t getParameterCount() = 0;
    // The index is a place in this list; which parameter it concerns is known only from the
    // queue's getParameterId. The queue stays the list's own and is not released by the caller.
    virtual IParamValueQueue* getParameterData(int32_t index) = 0;
    virtual IParamValueQueue* addParameterData(const ParamID& id, int32_t& index) = 0;
};
inline constexpr Uid kIParameterChangesIid = Uid::fromWords(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);

// An event's bytes: an effect without an event bus never reads one.
struct Event {
    // The full size matters even when the content does not, because getEvent fills a whole record
    // in the caller's memory.
    unsigned char bytes[48];
};
static_assert(sizeof(Event) == 48);

class IEventList : public FUnknown {
public:
    virtual int32_t getEventCount() = 0;
    virtual tresult getEvent(int32_t index, Event& e) = 0;
    virtual tresult addEvent(Event& e) = 0;
};
inline constexpr Uid kIEventListIid = Uid::fromWords(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);

struct ProcessData {
    int32_t processMode;
    int32_t symbolicSampleSize;
    // May be 0 when the host only delivers parameter changes; the audio buffers are not to be
    // relied on then.
    int32_t numSamples;
    int32_t numInputs;
    int32_t numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    // The host may leave the change and event lists null, so each is checked before use.
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;  // may be null
};
// Five integers take 20 bytes, padding brings the first pointer to 24, and seven pointers of 8
// bytes end at 80.
static_assert(sizeof(ProcessData) == 80);
static_assert(offsetof(ProcessData, numSamples) == 8);
static_assert(offsetof(ProcessData, numInputs) == 12);
static_assert(offsetof(ProcessData, numOutputs) == 16);
static_assert(offsetof(ProcessData, inputs) == 24);
static_assert(offsetof(ProcessData, outputs) == 32);
static_assert(offsetof(ProcessData, inputParameterChanges) == 40);
static_assert(offsetof(ProcessData, outputParameterChanges) == 48);
static_assert(offsetof(ProcessData, inputEvents) == 56);
static_assert(offsetof(ProcessData, outputEvents) == 64);
static_assert(offsetof(ProcessData, processContext) == 72);

// ------------------------------------------------ component and processor

class IComponent : public IPluginBase {
public:
    // Matters when the controller is a class of its own, which the host then creates from this id.
    virtual tresult getControllerClassId(TUID classId) = 0;
    virtual tresult setIoMode(int32_t mode) = 0;
    virtual int32_t getBusCount(int32_t type, int32_t dir) = 0;
    virtual tresult getBusInfo(int32_t type, int32_t dir, int32_t index, BusInfo& bus) = 0;
    virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult activateBus(int32_t type, int32_t dir, int32_t index, TBool state) = 0;
    // Brackets processing: setupProcessing comes while inactive, then setActive(1),
    // setProcessing(1) and the process calls, and the way back runs in reverse.
    virtual tresult setActive(TBool state) = 0;
    // IEditController declares setState and getState with the same signatures, so in a class
    // deriving from both, one override fills both interfaces' slots.
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
};
inline constexpr Uid kIComponentIid = Uid::fromWords(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

class IAudioProcessor : public FUnknown {
public:
    // The host proposes one arrangement per bus, numIns and numOuts being the array lengths. After
    // a refusal it can read what the processor uses from getBusArrangement.
    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32_t numIns,
                                       SpeakerArrangement* outputs, int32_t numOuts) = 0;
    virtual tresult getBusArrangement(int32_t dir, int32_t index, SpeakerArrangement& arr) = 0;
    // Yes is kResultTrue, which is 0.
    virtual tresult canProcessSampleSize(int32_t symbolicSampleSize) = 0;
    // The host keeps the value it read, so a change has to be announced with
    // restartComponent(kLatencyChanged).
    virtual uint32_t getLatencySamples() = 0;
    virtual tresult setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult setProcessing(TBool state) = 0;
    // Runs on the host's audio thread under a deadline, so it must not block, allocate or wait for
    // the main thread.
    virtual tresult process(ProcessData& data) = 0;
    virtual uint32_t getTailSamples() = 0;
};
inline constexpr Uid kIAudioProcessorIid = Uid::fromWords(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

class IProcessContextRequirements : public FUnknown {
public:
    // The sum of the ProcessContextNeeds bits: tempo, time signature and transport state make 64 +
    // 128 + 1024 = 1216.
    virtual uint32_t getProcessContextRequirements() = 0;
};
inline constexpr Uid kIProcessContextRequirementsIid =
    Uid::fromWords(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);

}  // namespace vst3
