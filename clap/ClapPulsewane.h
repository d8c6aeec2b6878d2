// ClapPulsewane: one instance of the CLAP edition, the sound of the VST 2
// edition (core/TremoloPanner) behind the CLAP plug-in record.
//
// What it answers, and on which thread the host calls it:
//   lifecycle    init, destroy, activate, deactivate [main]; start and stop
//                processing, reset, process [audio]
//   parameters   the five knobs and the two syncs (ClapParameters.h)
//                [main]; flush [audio while active, else main]
//   transport    process's transport and CLAP_EVENT_TRANSPORT events, at
//                their frame, drive the synced oscillators [audio]
//   state        a small versioned record (ClapState.h) [main]
//   presets      the ten factory programs by key (ClapPresets.h) [main]
//   gui          the VST 2 edition's face in an X11 window (ClapEditor.h)
//                [main], pumped by the host's timer and descriptor support
//   audio ports, latency 0, tail 0
//
// Values: the five and the syncs live in the TremoloPanner, atomic, and every
// thread reads them there. The host changes them with parameter events, applied at their
// frame inside process (the block is cut at each event's frame) or at once
// in flush; state and preset loads set them on the main thread. The editor's
// changes travel to the audio thread through an EditQueue and are applied
// at the start of the next process or flush, which also hands them to the
// host as output events between the gesture's beginning and end. Changes
// the host made are flagged for the editor, which shows them at its next
// timer tick; nothing is sent back the way it came.
//
// The rate: the oscillators run with the factor nearest 44100 / rate for the
// rate activate gives, so that at 44.1, 48, 88.2 and 96 kHz the output is
// the VST 2 edition's with codes 7 to 10, to the bit.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "clap/format/ext.h"
#include "clap/format/presets.h"
#include "clap/ClapParameters.h"
#include "clap/EditQueue.h"
#include "core/TransportFollower.h"
#include "core/StereoBuffers.h"
#include "core/SyncWatch.h"
#include "core/TremoloPanner.h"
#include "core/parameters.h"
#include "core/sync_parameters.h"

class ClapEditor;

class ClapPulsewane {
public:
    // Only what the host's record says is kept: create must not call the host.
    explicit ClapPulsewane(const clap_host_t* host);
    ~ClapPulsewane();
    ClapPulsewane(const ClapPulsewane&) = delete;
    ClapPulsewane& operator=(const ClapPulsewane&) = delete;

    // The record the host holds; its plugin_data leads back here.
    const clap_plugin_t* plugin() const { return &record; }
    // The instance behind a record the host hands back, or null for a record
    // that is none of ours.
    static ClapPulsewane* of(const clap_plugin_t* plugin);

    // ---- lifecycle
    bool init();
    bool activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    int32_t process(const clap_process_t* block);
    const void* extension(const char* id) const;

    // ---- parameters (ClapParamsExtension.cpp)
    bool paramValue(clap_id id, double* out) const;
    bool valueToText(clap_id id, double value, char* out, uint32_t capacity) const;
    bool textToValue(clap_id id, const char* text, double* out) const;
    void flush(const clap_input_events_t* in, const clap_output_events_t* out);

    // ---- state and presets (ClapState.cpp, ClapPresets.cpp)
    bool saveState(const clap_ostream_t* stream) const;
    bool loadState(const clap_istream_t* stream);
    bool loadPreset(uint32_t locationKind, const char* location, const char* key);

    // ---- the editor's side (ClapEditor, ClapEditedEffect)
    TremoloPanner& sound() { return tremoloPanner; }
    // A change the user made in the editor: a knob index 0..4. Gestures
    // bracket the values, which are applied and told to the host at the next
    // process or flush (asked for with request_flush when the host is not
    // processing). The sample-rate code (5) is the host's and is ignored.
    void editorBeginGesture(int32_t index);
    void editorSetValue(int32_t index, float value);
    void editorEndGesture(int32_t index);
    // What the editor shows for knob `index` (0..4): the value the host has
    // or, while the editor's newest change of it waits in the queue for the
    // host's next process or flush, that change, which is the host's as soon
    // as it takes it. A change held back for want of room (EditQueue.h) is
    // shown too: it goes to the host with its gesture's end. One dropped
    // with its gesture is not shown.
    float editorValue(int32_t index) const;
    // The user picked a note value for sync 0 or 1: one gesture on its
    // parameter, queued as the knobs' changes are; editorSyncValue answers
    // as editorValue does.
    void editorPickSync(int32_t sync, int32_t noteValue);
    int32_t editorSyncValue(int32_t sync) const;
    // The knobs and syncs the host changed since the last call, one bit per
    // parameter id.
    uint32_t takeHostChanges() { return hostChanged.exchange(0, std::memory_order_acquire); }
    // The VST 2 rate code of the rate in effect (7..10), 0 for any other
    // rate and before the first activate.
    int32_t rateCode() const { return activeRateCode.load(std::memory_order_relaxed); }
    ClapEditor* editor() const { return gui.get(); }
    // The host's song position and tempo as the synced oscillators follow
    // them (its tempo readable on any thread).
    const TransportFollower& transport() const { return follower; }

    // ---- the host's extensions, asked for once in init (null: not offered)
    struct HostExtensions {
        const clap_host_params_t* params = nullptr;
        const clap_host_gui_t* gui = nullptr;
        const clap_host_timer_support_t* timer = nullptr;
        const clap_host_posix_fd_support_t* fd = nullptr;
        const clap_host_preset_load_t* presetLoad = nullptr;
        const clap_host_state_t* state = nullptr;
    };
    const clap_host_t* host() const { return hostRecord; }
    const HostExtensions& hostExtensions() const { return hostExt; }

    // ---- the gui extension (ClapGuiExtension.cpp)
    bool createEditor(const char* api, bool floating);
    void destroyEditor();
    // gui.set_scale: the host's pixels per point, a number above 0, kept
    // for this editor and those to come; false (ignored) for any other
    // number, or while the face shows at its scale.
    bool setGuiScale(double factor);
    std::optional<double> guiScaleFactor() const { return guiScale; }

    // The program the last preset load selected (0..9; 0 for a new
    // instance, whose values are program 0's), saved and restored with the
    // state.
    int32_t program() const { return currentProgram.load(std::memory_order_relaxed); }

private:
    // The five values and the two syncs all at once from the main thread
    // (state and preset loads): the editor shows them and the host is asked
    // to read them again.
    void setAllValues(const float values[kNumKnobParams], const int32_t syncs[kNumSyncParams],
                      int32_t program);
    // A host's event: a parameter value is applied, a transport event taken
    // by the follower, everything else passed by.
    void applyEvent(const clap_event_header_t* event);
    // The editor's queued changes: applied, and handed to the host when it
    // gave an output list.
    void takeEdits(const clap_output_events_t* out);
    // After an edit was queued: the host is asked to flush unless it is
    // processing; a host that cannot be asked, while inactive, has the edits
    // applied at once.
    void handOverEdits();
    // A block other than the usual one, with the `count` events the host's
    // list holds (process asked it).
    int32_t processOtherwise(const clap_process_t* block, uint32_t count);
    // Frames `from` to `to`, in pieces the processing's count of frames
    // holds, each at the song's clock where a stage follows it.
    void run(const float* inL, const float* inR, float* outL, float* outR, uint32_t from,
             uint32_t to);
    // A block that brings events, run in pieces between them.
    void runCut(const clap_input_events_t* in, uint32_t count, uint32_t frames,
                const StereoBuffers& audio);
    // A transport record (process's or an event's) to the follower.
    void takeTransport(const clap_event_transport_t& transport);
    // Whether either stage follows the song, looked up again only after a
    // sync changed; the audio thread's.
    bool followsSong();
    // A stage's note value, from any thread, told to the processing: every
    // sync is set here.
    void setSync(TremoloPanner::Stage stage, int32_t noteValue);
    // An editor's value into the queue, or held back by it; false when
    // neither (its gesture was dropped).
    bool queueEdit(uint8_t index, float value);

    static constexpr uint32_t kTag = 0x50575343;  // 'PWSC'
    uint32_t tag = kTag;
    clap_plugin_t record;
    const clap_host_t* hostRecord;
    HostExtensions hostExt;
    bool initialised = false;

    TremoloPanner tremoloPanner;
    TransportFollower follower;
    std::atomic<bool> active{false};
    std::atomic<bool> processing{false};
    std::atomic<float> rateFactor{1.0f};
    std::atomic<double> sampleRate{44100.0};
    std::atomic<int32_t> activeRateCode{0};
    std::atomic<int32_t> currentProgram{0};
    // Whether a stage is synced: with both on Free, run calls the plain
    // processing, the same without the call that finds that out.
    SyncWatch syncWatch;

    EditQueue edits;
    // The editor's newest queued value of each knob, and the queue's mark
    // for it (EditQueue::consumedThrough); the main thread's alone.
    struct WaitingEdit {
        float value = 0.0f;
        uint32_t mark = 0;
        bool queued = false;
    };
    // By parameter position: the knobs, then the syncs (EditQueue's index).
    WaitingEdit waiting[kClapParamCount];
    std::atomic<uint32_t> hostChanged{0};
    std::unique_ptr<ClapEditor> gui;
    std::optional<double> guiScale;
};
