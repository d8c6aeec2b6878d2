// Vst3Pulsewane: one instance of the VST 3 edition, the sound of the VST 2
// edition (core/TremoloPanner) behind a single object that is both the
// component (with its audio processor) and the edit controller, with one
// unit and its program list.
//
// What it answers, and on which thread hosts call it:
//   IComponent        buses, activation, the processor's state [main]
//   IAudioProcessor   arrangements, setup [main]; process [audio]
//   IEditController   parameters and texts, the controller's state [main];
//                     conversions [any: Ardour converts on its audio thread]
//   IUnitInfo         the root unit and the ten factory programs [main]
//   IProcessContextRequirements  nothing asked yet [main]
//   createView        the editor (Vst3View.h) [main]
//
// One object for both halves, so nothing crosses a connection, and one set
// of values, the TremoloPanner's, that both halves read and write: a
// block's parameter points set them at their offsets (sample-accurate, as
// hosts automate), and the controller's setParamNormalized, a processor
// state and a program set them at once. A split pair would keep the
// controller's values apart, but Ardour saves the processor's chunk right
// after a preset or a setting made from Lua, with no block processed in
// between, and restores the chunk over the values it saved beside it: the
// chunk must hold what the host last set.
//
// The two interfaces' setState and getState share one signature: each half
// has its own intermediate class (ComponentHalf, ControllerHalf), whose
// final overrides lead to differently named functions here.
//
// Programs: the selector's setParamNormalized (Ardour's preset menu) and a
// point on it set the five knobs and both syncs Free, and the block's
// output parameter changes tell the host their new values at the point's
// offset (Ardour reads the last point into its controls), except one the
// host itself set later in the block.
//
// Tempo sync: each block's ProcessContext, where there is one, is a report
// to the follower at the block's first frame; the song position then runs
// on through the block's cuts and blocks without a context. No restartComponent from inside setParamNormalized: it
// deadlocks Ardour 7.3.
//
// The rate: the oscillators run with the factor nearest 44100 / rate for the
// rate setupProcessing gives, so that at 44.1, 48, 88.2 and 96 kHz the
// output is the VST 2 edition's with codes 7 to 10, to the bit.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/TransportFollower.h"
#include "core/StereoBuffers.h"
#include "core/SyncWatch.h"
#include "core/TremoloPanner.h"
#include "vst3/format/controller.h"
#include "vst3/format/processing.h"
#include "vst3/Vst3Parameters.h"

// The halves' state calls, renamed by the halves' final overrides.
class ComponentHalf : public vst3::IComponent {
public:
    vst3::tresult setState(vst3::IBStream* state) final { return setProcessorState(state); }
    vst3::tresult getState(vst3::IBStream* state) final { return getProcessorState(state); }
    virtual vst3::tresult setProcessorState(vst3::IBStream* state) = 0;
    virtual vst3::tresult getProcessorState(vst3::IBStream* state) = 0;
};

class ControllerHalf : public vst3::IEditController {
public:
    vst3::tresult setState(vst3::IBStream* state) final { return setControllerState(state); }
    vst3::tresult getState(vst3::IBStream* state) final { return getControllerState(state); }
    virtual vst3::tresult setControllerState(vst3::IBStream* state) = 0;
    virtual vst3::tresult getControllerState(vst3::IBStream* state) = 0;
};

class Vst3Pulsewane final : public ComponentHalf,
                            public vst3::IAudioProcessor,
                            public vst3::IProcessContextRequirements,
                            public ControllerHalf,
                            public vst3::IUnitInfo {
public:
    // Counted from 1: the creator's reference.
    Vst3Pulsewane();
    Vst3Pulsewane(const Vst3Pulsewane&) = delete;
    Vst3Pulsewane& operator=(const Vst3Pulsewane&) = delete;

    // ---- FUnknown, IPluginBase (one for both halves)
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override;
    uint32_t release() override;
    // Ardour calls both twice on a single object: every call is taken.
    vst3::tresult initialize(vst3::FUnknown* context) override;
    vst3::tresult terminate() override;

    // ---- IComponent
    vst3::tresult getControllerClassId(vst3::TUID classId) override;
    vst3::tresult setIoMode(int32_t mode) override;
    int32_t getBusCount(int32_t type, int32_t dir) override;
    vst3::tresult getBusInfo(int32_t type, int32_t dir, int32_t index, vst3::BusInfo& bus) override;
    vst3::tresult getRoutingInfo(vst3::RoutingInfo& inInfo, vst3::RoutingInfo& outInfo) override;
    vst3::tresult activateBus(int32_t type, int32_t dir, int32_t index, vst3::TBool state) override;
    vst3::tresult setActive(vst3::TBool state) override;
    vst3::tresult setProcessorState(vst3::IBStream* state) override;
    vst3::tresult getProcessorState(vst3::IBStream* state) override;

    // ---- IAudioProcessor
    vst3::tresult setBusArrangements(vst3::SpeakerArrangement* inputs, int32_t numIns,
                                     vst3::SpeakerArrangement* outputs, int32_t numOuts) override;
    vst3::tresult getBusArrangement(int32_t dir, int32_t index, vst3::SpeakerArrangement& arr) override;
    vst3::tresult canProcessSampleSize(int32_t symbolicSampleSize) override;
    uint32_t getLatencySamples() override { return 0; }
    vst3::tresult setupProcessing(vst3::ProcessSetup& setup) override;
    vst3::tresult setProcessing(vst3::TBool state) override;
    vst3::tresult process(vst3::ProcessData& data) override;
    uint32_t getTailSamples() override { return 0; }

    // ---- IProcessContextRequirements: the transport fields process reads
    // for the synced oscillators.
    uint32_t getProcessContextRequirements() override {
        return vst3::kNeedProjectTimeMusic | vst3::kNeedTempo | vst3::kNeedTransportState;
    }

    // ---- IEditController
    vst3::tresult setComponentState(vst3::IBStream* state) override;
    vst3::tresult setControllerState(vst3::IBStream* state) override;
    vst3::tresult getControllerState(vst3::IBStream* state) override;
    int32_t getParameterCount() override { return kVst3ParamCount; }
    vst3::tresult getParameterInfo(int32_t paramIndex, vst3::ParameterInfo& info) override;
    vst3::tresult getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                        vst3::String128 string) override;
    vst3::tresult getParamValueByString(vst3::ParamID id, vst3::char16* string,
                                        vst3::ParamValue& valueNormalized) override;
    vst3::ParamValue normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
    vst3::ParamValue plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) override;
    vst3::ParamValue getParamNormalized(vst3::ParamID id) override;
    vst3::tresult setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult setComponentHandler(vst3::IComponentHandler* handler) override;
    vst3::IPlugView* createView(vst3::FIDString name) override;

    // ---- IUnitInfo
    int32_t getUnitCount() override { return 1; }
    vst3::tresult getUnitInfo(int32_t unitIndex, vst3::UnitInfo& info) override;
    int32_t getProgramListCount() override { return 1; }
    vst3::tresult getProgramListInfo(int32_t listIndex, vst3::ProgramListInfo& info) override;
    vst3::tresult getProgramName(int32_t listId, int32_t programIndex, vst3::String128 name) override;
    vst3::tresult getProgramInfo(int32_t listId, int32_t programIndex, const char* attributeId,
                                 vst3::String128 attributeValue) override;
    vst3::tresult hasProgramPitchNames(int32_t, int32_t) override { return vst3::kResultFalse; }
    vst3::tresult getProgramPitchName(int32_t, int32_t, int16_t, vst3::String128) override {
        return vst3::kResultFalse;
    }
    int32_t getSelectedUnit() override { return vst3::kRootUnitId; }
    vst3::tresult selectUnit(int32_t unitId) override;
    vst3::tresult getUnitByBus(int32_t type, int32_t dir, int32_t busIndex, int32_t channel,
                               int32_t& unitId) override;
    vst3::tresult setUnitProgramData(int32_t, int32_t, vst3::IBStream*) override {
        return vst3::kNotImplemented;
    }

    // ---- for the edition's own parts
    // The values; a sync is set through setSync, never on the sound itself.
    TremoloPanner& sound() { return tremoloPanner; }
    // A stage's note value, from any thread, told to the processing.
    void setSync(TremoloPanner::Stage stage, int32_t noteValue);
    // The VST 2 rate code of the rate set up (7..10), 0 for any other rate.
    int32_t rateCode() const { return setupRateCode.load(std::memory_order_relaxed); }
    // The factory program chosen last (0..9; 0 for a new instance, whose
    // values are program 0's), saved and restored with the state.
    int32_t program() const { return currentProgram.load(std::memory_order_relaxed); }
    // The host's handler, for the editor's edits (main thread), or null.
    vst3::IComponentHandler* componentHandler() const { return handler.load(std::memory_order_acquire); }
    // The knobs and syncs the host changed since the last call (through the
    // controller, a state, a program or a block's points), one bit per knob
    // index, then one per sync (bit kVst3KnobCount + sync); the editor's own
    // changes are not among them.
    uint32_t takeHostChanges() { return hostChanged.exchange(0, std::memory_order_acquire); }
    // The tempo the processing last took from the host (120 BPM until one
    // came), for the editor's readouts. Any thread.
    double tempo() const { return follower.tempo(); }

private:
    ~Vst3Pulsewane();

    // The processor's side of a block: one parameter point applied (`told`
    // keeps, per knob, the offset of the program point that set it last, or
    // -1; a program point raises `anyTold`), the audio between two offsets
    // run, and the knobs the programs set told to the host's controls at the
    // block's end.
    void applyPoint(vst3::ParamID id, double value, int32_t offset, int32_t told[], bool& anyTold);
    void tellHost(const int32_t told[], vst3::IParameterChanges* out);
    void run(const float* inL, const float* inR, float* outL, float* outR, int32_t from, int32_t to);
    // A block other than the usual one, with the `offered` changes the
    // host's list holds (process asked it).
    vst3::tresult processOtherwise(vst3::ProcessData& data, int32_t offered);
    // A block that brings parameter changes, run in pieces between their
    // points; a program point's values told to the host through `out`.
    void runCut(vst3::IParameterChanges& changes, int32_t offered, int32_t frames,
                const StereoBuffers& audio, vst3::IParameterChanges* out);
    // The host's context to the follower.
    void takeContext(const vst3::ProcessContext& context);
    // Whether either stage follows the song, looked up again only after a
    // sync changed; the audio thread's.
    bool followsSong();
    TextRate textRate() const;
    void setProgram(int32_t program);
    void setAllValues(const float values[5], const int32_t syncs[kNumSyncParams], int32_t program);
    // The knobs' and the syncs' entries of process's list of values to
    // hand back to the host.
    static constexpr int32_t kToldCount = kVst3KnobCount + kNumSyncParams;

    std::atomic<uint32_t> references{1};
    std::atomic<int32_t> initializeCount{0};

    TremoloPanner tremoloPanner;
    // The song position; the processing's alone (setupProcessing sets its
    // rate while no one processes).
    TransportFollower follower;
    std::atomic<int32_t> currentProgram{0};
    // Whether a stage is synced: with both on Free, run calls the plain
    // processing, the same without the call that finds that out.
    SyncWatch syncWatch;
    std::atomic<bool> active{false};
    std::atomic<bool> processing{false};
    std::atomic<float> rateFactor{1.0f};
    std::atomic<double> sampleRate{44100.0};
    std::atomic<int32_t> setupRateCode{0};
    std::atomic<int32_t> maxBlock{0};

    std::atomic<vst3::IComponentHandler*> handler{nullptr};
    std::atomic<uint32_t> hostChanged{0};
};
