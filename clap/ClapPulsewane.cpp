// The instance's lifecycle, its processing and the small extensions (audio
// ports, latency, tail); the record's functions lead here.
#include "clap/ClapPulsewane.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "clap/ClapEditor.h"
#include "clap/ClapParameters.h"
#include "clap/ClapDescriptor.h"
#include "clap/ClapExtensions.h"
#include "core/factory_bank.h"
#include "core/note_values.h"
#include "core/process_then_answer.h"
#include "core/sync_parameters.h"
#include "core/rate.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// A block longer than this is run in pieces: the processing counts frames
// in 32 bits.
constexpr uint32_t kLongestRun = 1u << 24;

ClapPulsewane* self(const clap_plugin_t* plugin) { return ClapPulsewane::of(plugin); }

const void* hostExtension(const clap_host_t* host, const char* id) {
    return host && host->get_extension ? host->get_extension(host, id) : nullptr;
}

// ---- the record's functions

bool pluginInit(const clap_plugin_t* plugin) {
    auto* p = self(plugin);
    return p && p->init();
}

void pluginDestroy(const clap_plugin_t* plugin) { delete self(plugin); }

bool pluginActivate(const clap_plugin_t* plugin, double rate, uint32_t minFrames, uint32_t maxFrames) {
    auto* p = self(plugin);
    return p && p->activate(rate, minFrames, maxFrames);
}

void pluginDeactivate(const clap_plugin_t* plugin) {
    if (auto* p = self(plugin)) p->deactivate();
}

bool pluginStartProcessing(const clap_plugin_t* plugin) {
    auto* p = self(plugin);
    return p && p->startProcessing();
}

void pluginStopProcessing(const clap_plugin_t* plugin) {
    if (auto* p = self(plugin)) p->stopProcessing();
}

void pluginReset(const clap_plugin_t* plugin) {
    if (auto* p = self(plugin)) p->reset();
}

int32_t pluginProcess(const clap_plugin_t* plugin, const clap_process_t* block) {
    auto* p = self(plugin);
    return p ? p->process(block) : CLAP_PROCESS_ERROR;
}

const void* pluginExtension(const clap_plugin_t* plugin, const char* id) {
    auto* p = self(plugin);
    return p && id ? p->extension(id) : nullptr;
}

// Nothing waits for the main thread: request_callback is never made.
void pluginOnMainThread(const clap_plugin_t*) {}

// ---- audio ports: one stereo main input and one stereo main output, a pair
// that may share its buffers.

constexpr clap_id kInputPortId = 0;
constexpr clap_id kOutputPortId = 1;

uint32_t audioPortCount(const clap_plugin_t* plugin, bool) { return self(plugin) ? 1 : 0; }

bool audioPortInfo(const clap_plugin_t* plugin, uint32_t index, bool isInput,
                   clap_audio_port_info_t* info) {
    if (!self(plugin) || index != 0 || !info) return false;
    std::memset(info, 0, sizeof *info);
    info->id = isInput ? kInputPortId : kOutputPortId;
    std::strncpy(info->name, isInput ? "Stereo In" : "Stereo Out", sizeof info->name - 1);
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = 2;
    info->port_type = CLAP_PORT_STEREO;
    info->in_place_pair = isInput ? kOutputPortId : kInputPortId;
    return true;
}

uint32_t noFrames(const clap_plugin_t*) { return 0; }

// A seconds timeline this close to a whole frame is the host's frame count
// (its fixed point alone is off by 1e-5 frames at 192 kHz).
constexpr double kWholeFrame = 1e-3;

// What a transport record says, for the follower: positions need the beats
// timeline, the tempo its flag; a change of tempo within the block
// (tempo_inc) is not followed, the next report brings the new tempo. The
// seconds timeline, where it falls on whole frames at `rate`, is the host's
// frame count: a host that rounds its beats (from a float, or to ticks)
// keeps the exact course of its frames.
HostTransport reportOf(const clap_event_transport_t& t, double rate) {
    HostTransport report;
    if ((t.flags & CLAP_TRANSPORT_HAS_SECONDS_TIMELINE) && rate > 0.0) {
        const double frames = static_cast<double>(t.song_pos_seconds) / static_cast<double>(CLAP_SECTIME_FACTOR) * rate;
        const double whole = std::nearbyint(frames);
        if (std::fabs(frames - whole) <= kWholeFrame && std::fabs(whole) < 0x1p62) {
            report.hasFrame = true;
            report.frame = static_cast<int64_t>(whole);
        }
    }
    report.rolling = (t.flags & CLAP_TRANSPORT_IS_PLAYING) != 0;
    report.hasPosition = (t.flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) != 0;
    report.quarters = static_cast<double>(t.song_pos_beats) / static_cast<double>(CLAP_BEATTIME_FACTOR);
    report.hasTempo = (t.flags & CLAP_TRANSPORT_HAS_TEMPO) != 0;
    report.tempo = t.tempo;
    return report;
}

// A stereo buffer the processing can use: two channels of single precision.
bool usableStereo(const clap_audio_buffer_t* buffers, uint32_t count) {
    return buffers && count >= 1 && buffers[0].channel_count >= 2 && buffers[0].data32 &&
           buffers[0].data32[0] && buffers[0].data32[1];
}

}  // namespace

const clap_plugin_audio_ports_t kAudioPortsExtension{audioPortCount, audioPortInfo};
const clap_plugin_latency_t kLatencyExtension{noFrames};
const clap_plugin_tail_t kTailExtension{noFrames};

ClapPulsewane::ClapPulsewane(const clap_host_t* host)
    : record{&pulsewaneDescriptor(), this,
             pluginInit, pluginDestroy,
             pluginActivate, pluginDeactivate,
             pluginStartProcessing, pluginStopProcessing,
             pluginReset, pluginProcess,
             pluginExtension, pluginOnMainThread},
      hostRecord(host) {
    // A new instance sounds as program 0, as the VST 2 edition's does.
    for (int32_t i = 0; i < static_cast<int32_t>(kClapKnobCount); ++i)
        tremoloPanner.setValue(i, kFactoryPrograms[0].value(i));
}

ClapPulsewane::~ClapPulsewane() {
    // A host that destroys the instance with its editor still up gets it
    // taken down first, so nothing stays registered with it.
    destroyEditor();
    tag = 0;
}

ClapPulsewane* ClapPulsewane::of(const clap_plugin_t* plugin) {
    if (!plugin) return nullptr;
    auto* instance = static_cast<ClapPulsewane*>(plugin->plugin_data);
    return instance && instance->tag == kTag && instance->plugin() == plugin ? instance : nullptr;
}

bool ClapPulsewane::init() {
    if (initialised) return false;
    initialised = true;
    hostExt.params = static_cast<const clap_host_params_t*>(hostExtension(hostRecord, CLAP_EXT_PARAMS));
    hostExt.gui = static_cast<const clap_host_gui_t*>(hostExtension(hostRecord, CLAP_EXT_GUI));
    hostExt.timer = static_cast<const clap_host_timer_support_t*>(
        hostExtension(hostRecord, CLAP_EXT_TIMER_SUPPORT));
    hostExt.fd = static_cast<const clap_host_posix_fd_support_t*>(
        hostExtension(hostRecord, CLAP_EXT_POSIX_FD_SUPPORT));
    hostExt.state = static_cast<const clap_host_state_t*>(hostExtension(hostRecord, CLAP_EXT_STATE));
    hostExt.presetLoad = static_cast<const clap_host_preset_load_t*>(
        hostExtension(hostRecord, CLAP_EXT_PRESET_LOAD));
    if (!hostExt.presetLoad)
        hostExt.presetLoad = static_cast<const clap_host_preset_load_t*>(
            hostExtension(hostRecord, CLAP_EXT_PRESET_LOAD_COMPAT));
    return true;
}

bool ClapPulsewane::activate(double rate, uint32_t minFrames, uint32_t maxFrames) {
    if (active.load(relaxed) || !(rate > 0.0) || !std::isfinite(rate)) return false;
    if (maxFrames == 0 || minFrames > maxFrames) return false;
    rateFactor.store(rateFactorForSampleRate(rate), relaxed);
    sampleRate.store(rate, relaxed);
    // The song position and tempo stay: hosts report them when they change.
    follower.setSampleRate(rate);
    activeRateCode.store(rateCodeForSampleRate(rate), relaxed);
    // Each activation starts the oscillators afresh, as a new instance.
    tremoloPanner.restartOscillators();
    active.store(true, std::memory_order_release);
    if (gui) gui->showRate(rateCode());
    return true;
}

void ClapPulsewane::deactivate() {
    processing.store(false, relaxed);
    active.store(false, std::memory_order_release);
}

bool ClapPulsewane::startProcessing() {
    if (!active.load(std::memory_order_acquire)) return false;
    processing.store(true, relaxed);
    return true;
}

void ClapPulsewane::stopProcessing() { processing.store(false, relaxed); }

void ClapPulsewane::reset() { tremoloPanner.restartOscillators(); }

const void* ClapPulsewane::extension(const char* id) const {
    if (!std::strcmp(id, CLAP_EXT_AUDIO_PORTS)) return &kAudioPortsExtension;
    if (!std::strcmp(id, CLAP_EXT_PARAMS)) return &kParamsExtension;
    if (!std::strcmp(id, CLAP_EXT_STATE)) return &kStateExtension;
    if (!std::strcmp(id, CLAP_EXT_GUI)) return &kGuiExtension;
    if (!std::strcmp(id, CLAP_EXT_TIMER_SUPPORT)) return &kTimerExtension;
    if (!std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT)) return &kFdExtension;
    if (!std::strcmp(id, CLAP_EXT_LATENCY)) return &kLatencyExtension;
    if (!std::strcmp(id, CLAP_EXT_TAIL)) return &kTailExtension;
    if (!std::strcmp(id, CLAP_EXT_PRESET_LOAD) || !std::strcmp(id, CLAP_EXT_PRESET_LOAD_COMPAT))
        return &kPresetLoadExtension;
    return nullptr;
}

// ---------------------------------------------------------------- process

void ClapPulsewane::setSync(TremoloPanner::Stage stage, int32_t noteValue) {
    syncWatch.set(tremoloPanner, stage, noteValue);
}

inline bool ClapPulsewane::followsSong() { return syncWatch.followsSong(tremoloPanner); }

void ClapPulsewane::run(const float* inL, const float* inR, float* outL, float* outR,
                        uint32_t from, uint32_t to) {
    const float factor = rateFactor.load(relaxed);
    const bool song = followsSong();
    while (from < to) {
        uint32_t n = std::min(to - from, kLongestRun);
        if (song)
            tremoloPanner.process(inL + from, inR + from, outL + from, outR + from,
                                  static_cast<int32_t>(n), factor, follower.clock());
        else
            tremoloPanner.process(inL + from, inR + from, outL + from, outR + from,
                                  static_cast<int32_t>(n), factor);
        follower.advance(static_cast<int32_t>(n));
        from += n;
    }
}

// Kept out of process, which most blocks run without: its registers and
// stack stay those of the plain path.
[[gnu::noinline]] void ClapPulsewane::takeTransport(const clap_event_transport_t& transport) {
    follower.take(reportOf(transport, sampleRate.load(relaxed)));
}

int32_t ClapPulsewane::process(const clap_process_t* block) {
    if (!block) return CLAP_PROCESS_ERROR;
    if (edits.waiting()) takeEdits(block->out_events);

    // The transport at the block's first frame (a host that keeps one
    // record for all its plug-ins may leave its header zero: only the
    // fields are read).
    if (block->transport) takeTransport(*block->transport);

    // Asked before the buffers are looked at, so that only the block and
    // the instance live across the host's call. (A list without `get` is
    // taken as empty, out of line.)
    const clap_input_events_t* in = block->in_events;
    const uint32_t count = in && in->size ? in->size(in) : 0;

    // The usual block: no events, stereo in and out, both stages free. The
    // song moves on first, since the plain processing reads no clock, and
    // the block is the last thing done.
    const uint32_t frames = block->frames_count;
    if (count == 0 && frames > 0 && frames <= kLongestRun &&
        usableStereo(block->audio_outputs, block->audio_outputs_count) &&
        usableStereo(block->audio_inputs, block->audio_inputs_count)) [[likely]] {
        // The channels as the checks read them: read again after the
        // stores below, they would put three loads in a row before the
        // first sample.
        const float* inL = block->audio_inputs[0].data32[0];
        const float* inR = block->audio_inputs[0].data32[1];
        float* outL = block->audio_outputs[0].data32[0];
        float* outR = block->audio_outputs[0].data32[1];
        if (!followsSong()) [[likely]] {
            block->audio_outputs[0].constant_mask = 0;
            follower.advance(static_cast<int32_t>(frames));
            return processThenAnswer<CLAP_PROCESS_CONTINUE>(tremoloPanner, inL, inR, outL, outR,
                                                            static_cast<int32_t>(frames),
                                                            rateFactor.load(relaxed));
        }
    }
    return processOtherwise(block, count);
}

// Any other block: without input, without output, synced, long, or with
// events to cut it at.
[[gnu::noinline]] int32_t ClapPulsewane::processOtherwise(const clap_process_t* block,
                                                          uint32_t count) {
    const clap_input_events_t* in = block->in_events;
    if (count > 0 && !in->get) count = 0;
    const uint32_t frames = block->frames_count;
    const bool haveOutput = usableStereo(block->audio_outputs, block->audio_outputs_count);
    const bool haveInput = usableStereo(block->audio_inputs, block->audio_inputs_count);
    const bool audio = frames > 0 && haveOutput;
    float* outL = haveOutput ? block->audio_outputs[0].data32[0] : nullptr;
    float* outR = haveOutput ? block->audio_outputs[0].data32[1] : nullptr;
    const float* inL = outL;
    const float* inR = outR;
    if (audio) {
        block->audio_outputs[0].constant_mask = 0;
        if (haveInput) {
            inL = block->audio_inputs[0].data32[0];
            inR = block->audio_inputs[0].data32[1];
        } else {
            // No input: the processing runs in place on silence.
            std::fill(outL, outL + frames, 0.0f);
            std::fill(outR, outR + frames, 0.0f);
        }
    }

    // Most blocks bring no events: the whole block in one go.
    if (count == 0) {
        if (audio)
            run(inL, inR, outL, outR, 0, frames);
        else
            follower.advance(static_cast<int32_t>(frames));
    } else {
        runCut(in, count, frames, audio ? StereoBuffers{inL, inR, outL, outR} : StereoBuffers{});
    }
    return frames == 0 || haveOutput ? CLAP_PROCESS_CONTINUE : CLAP_PROCESS_ERROR;
}

// The block is cut at each event's frame. An event earlier than one before
// it is applied where the processing stands; one past the block's end after
// the block's last frame. Without audio (no output buffers) the song still
// moves on.
[[gnu::noinline]] void ClapPulsewane::runCut(const clap_input_events_t* in, uint32_t count,
                                             uint32_t frames, const StereoBuffers& audio) {
    uint32_t done = 0;
    auto runTo = [&](uint32_t at) {
        if (at <= done) return;
        if (audio.outL)
            run(audio.inL, audio.inR, audio.outL, audio.outR, done, at);
        else
            follower.advance(static_cast<int32_t>(at - done));
        done = at;
    };
    for (uint32_t i = 0; i < count; ++i) {
        const clap_event_header_t* event = in->get(in, i);
        if (!event) continue;
        runTo(std::clamp(event->time, done, frames));
        applyEvent(event);
    }
    runTo(frames);
}

void ClapPulsewane::applyEvent(const clap_event_header_t* event) {
    if (event->space_id != CLAP_CORE_EVENT_SPACE_ID) return;
    if (event->type == CLAP_EVENT_TRANSPORT && event->size >= sizeof(clap_event_transport_t)) {
        takeTransport(*reinterpret_cast<const clap_event_transport_t*>(event));
        return;
    }
    if (event->type != CLAP_EVENT_PARAM_VALUE || event->size < sizeof(clap_event_param_value_t))
        return;
    const auto* change = reinterpret_cast<const clap_event_param_value_t*>(event);
    // A value outside the range is the host's mistake: the nearest end. No
    // number at all changes nothing.
    if (std::isnan(change->value)) return;
    if (const int32_t sync = syncIndexOfParam(change->param_id); sync >= 0) {
        const double entry = std::clamp(change->value, 0.0, double(kNumNoteValues - 1));
        setSync(kSyncParameters[sync].stage, noteValueFromNumber(entry));
        hostChanged.fetch_or(1u << change->param_id, std::memory_order_release);
        return;
    }
    int32_t index = knobIndexOfParam(change->param_id);
    if (index < 0) return;
    tremoloPanner.setValue(index, static_cast<float>(std::clamp(change->value, 0.0, 1.0)));
    hostChanged.fetch_or(1u << index, std::memory_order_release);
}

void ClapPulsewane::takeEdits(const clap_output_events_t* out) {
    Edit edit;
    for (; edits.peek(edit); edits.done()) {
        const int32_t sync =
            static_cast<int32_t>(edit.index) - static_cast<int32_t>(kClapKnobCount);
        const clap_id id = sync < 0 ? kClapParamIds[edit.index] : kClapSyncParamIds[sync];
        if (edit.kind == Edit::Kind::value) {
            if (sync < 0)
                tremoloPanner.setValue(edit.index, edit.value);
            else
                setSync(kSyncParameters[sync].stage, noteValueFromNumber(edit.value));
        }
        if (!out || !out->try_push) continue;
        if (edit.kind == Edit::Kind::value) {
            clap_event_param_value_t change{};
            change.header = {sizeof change, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE,
                             CLAP_EVENT_IS_LIVE};
            change.param_id = id;
            change.cookie = nullptr;
            change.note_id = -1;
            change.port_index = -1;
            change.channel = -1;
            change.key = -1;
            change.value = edit.value;
            out->try_push(out, &change.header);
        } else {
            clap_event_param_gesture_t gesture{};
            gesture.header = {sizeof gesture, 0, CLAP_CORE_EVENT_SPACE_ID,
                              edit.kind == Edit::Kind::begin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                       : CLAP_EVENT_PARAM_GESTURE_END,
                              CLAP_EVENT_IS_LIVE};
            gesture.param_id = id;
            out->try_push(out, &gesture.header);
        }
    }
}

void ClapPulsewane::flush(const clap_input_events_t* in, const clap_output_events_t* out) {
    takeEdits(out);
    const uint32_t count = in && in->size && in->get ? in->size(in) : 0;
    for (uint32_t i = 0; i < count; ++i)
        if (const clap_event_header_t* event = in->get(in, i)) applyEvent(event);
    // Inactive, this is the main thread: the editor can show the changes now.
    if (!active.load(std::memory_order_acquire) && gui) gui->showHostChanges();
}

// ------------------------------------------------------ the editor's changes

void ClapPulsewane::editorBeginGesture(int32_t index) {
    if (index >= 0 && index < static_cast<int32_t>(kClapKnobCount) &&
        edits.beginGesture(static_cast<uint8_t>(index)))
        handOverEdits();
}

void ClapPulsewane::editorSetValue(int32_t index, float value) {
    if (index < 0 || index >= static_cast<int32_t>(kClapKnobCount) ||
        !queueEdit(static_cast<uint8_t>(index), value))
        return;
    handOverEdits();
}

bool ClapPulsewane::queueEdit(uint8_t index, float value) {
    if (edits.setValue(index, value))
        waiting[index] = {value, edits.pushedCount(), true};
    else if (edits.holdsValue())
        // Queued at the gesture's end, as the edit after the last one queued
        // so far: nothing else of the gesture can come between.
        waiting[index] = {value, edits.pushedCount() + 1, true};
    else
        return false;
    return true;
}

float ClapPulsewane::editorValue(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(kClapKnobCount)) return 0.0f;
    const WaitingEdit& edit = waiting[index];
    if (edit.queued && !edits.consumedThrough(edit.mark)) return edit.value;
    return tremoloPanner.value(index);
}

void ClapPulsewane::editorPickSync(int32_t sync, int32_t noteValue) {
    if (sync < 0 || sync >= kNumSyncParams) return;
    const auto index = static_cast<uint8_t>(kClapKnobCount + static_cast<uint32_t>(sync));
    if (!edits.beginGesture(index)) return;
    queueEdit(index, static_cast<float>(noteValue));
    edits.endGesture(index);
    handOverEdits();
}

int32_t ClapPulsewane::editorSyncValue(int32_t sync) const {
    if (sync < 0 || sync >= kNumSyncParams) return kNoteValueFree;
    const WaitingEdit& edit = waiting[kClapKnobCount + static_cast<uint32_t>(sync)];
    if (edit.queued && !edits.consumedThrough(edit.mark)) return static_cast<int32_t>(edit.value);
    return tremoloPanner.sync(kSyncParameters[sync].stage);
}

void ClapPulsewane::editorEndGesture(int32_t index) {
    if (index >= 0 && index < static_cast<int32_t>(kClapKnobCount) &&
        edits.endGesture(static_cast<uint8_t>(index)))
        handOverEdits();
}

void ClapPulsewane::handOverEdits() {
    if (processing.load(relaxed)) return;  // the next block takes them
    if (hostExt.params && hostExt.params->request_flush)
        hostExt.params->request_flush(hostRecord);
    else if (!active.load(std::memory_order_acquire))
        takeEdits(nullptr);  // no host to tell, and no block to wait for
}

// ---------------------------------------------------- values set all at once

void ClapPulsewane::setAllValues(const float values[kNumKnobParams],
                                 const int32_t syncs[kNumSyncParams], int32_t program) {
    for (int32_t i = 0; i < kNumKnobParams; ++i)
        tremoloPanner.setValue(i, values[i]);
    for (int32_t k = 0; k < kNumSyncParams; ++k)
        setSync(kSyncParameters[k].stage, syncs[k]);
    currentProgram.store(program, relaxed);
    if (gui) gui->showAllValues();
    if (hostExt.params && hostExt.params->rescan)
        hostExt.params->rescan(hostRecord, CLAP_PARAM_RESCAN_VALUES);
}
