// The CLAP binary interface, second part: one block of processing, the audio
// buffers it carries and the events that come in and go out with it.
//
// Events are addressed by their header: the size of the whole event, its
// frame inside the block, a space (only the core space, 0, is ours to read)
// and a type. Input lists come sorted by frame; the host copies each event
// an output list is handed, `size` bytes of it.
#pragma once

#include "clap/format/core.h"

extern "C" {

// ---------------------------------------------------------------- events

constexpr uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

enum : uint32_t {
    CLAP_EVENT_IS_LIVE = 1 << 0,
    CLAP_EVENT_DONT_RECORD = 1 << 1,
};

enum : uint16_t {
    CLAP_EVENT_NOTE_ON = 0,
    CLAP_EVENT_NOTE_OFF = 1,
    CLAP_EVENT_NOTE_CHOKE = 2,
    CLAP_EVENT_NOTE_END = 3,
    CLAP_EVENT_NOTE_EXPRESSION = 4,
    CLAP_EVENT_PARAM_VALUE = 5,
    CLAP_EVENT_PARAM_MOD = 6,
    CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
    CLAP_EVENT_PARAM_GESTURE_END = 8,
    CLAP_EVENT_TRANSPORT = 9,
    CLAP_EVENT_MIDI = 10,
    CLAP_EVENT_MIDI_SYSEX = 11,
    CLAP_EVENT_MIDI2 = 12,
};

struct clap_event_header {
    uint32_t size;  // of the whole event, header included
    uint32_t time;  // frame inside the block
    uint16_t space_id;
    uint16_t type;
    uint32_t flags;
};
using clap_event_header_t = clap_event_header;
static_assert(sizeof(clap_event_header_t) == 16);
static_assert(offsetof(clap_event_header_t, time) == 4);
static_assert(offsetof(clap_event_header_t, space_id) == 8);
static_assert(offsetof(clap_event_header_t, type) == 10);
static_assert(offsetof(clap_event_header_t, flags) == 12);

// A parameter's new plain value. The four address fields narrow a change to
// a note, port, channel or key; -1 in each means every one (what a global
// parameter's sender writes, though not every host does).
struct clap_event_param_value {
    clap_event_header_t header;
    clap_id param_id;
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double value;
};
using clap_event_param_value_t = clap_event_param_value;
static_assert(sizeof(clap_event_param_value_t) == 56);
static_assert(offsetof(clap_event_param_value_t, param_id) == 16);
static_assert(offsetof(clap_event_param_value_t, cookie) == 24);
static_assert(offsetof(clap_event_param_value_t, note_id) == 32);
static_assert(offsetof(clap_event_param_value_t, port_index) == 36);
static_assert(offsetof(clap_event_param_value_t, channel) == 38);
static_assert(offsetof(clap_event_param_value_t, key) == 40);
static_assert(offsetof(clap_event_param_value_t, value) == 48);

// A modulation offset: the same layout, with the amount in place of the value.
struct clap_event_param_mod {
    clap_event_header_t header;
    clap_id param_id;
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double amount;
};
using clap_event_param_mod_t = clap_event_param_mod;
static_assert(sizeof(clap_event_param_mod_t) == 56);
static_assert(offsetof(clap_event_param_mod_t, amount) == 48);

// The user took hold of a parameter's control (begin) or let it go (end).
struct clap_event_param_gesture {
    clap_event_header_t header;
    clap_id param_id;
};
using clap_event_param_gesture_t = clap_event_param_gesture;
static_assert(sizeof(clap_event_param_gesture_t) == 20);
static_assert(offsetof(clap_event_param_gesture_t, param_id) == 16);

struct clap_input_events {
    void* ctx;
    uint32_t (*size)(const clap_input_events* list);
    // Null for an index past the end.
    const clap_event_header_t* (*get)(const clap_input_events* list, uint32_t index);
};
using clap_input_events_t = clap_input_events;
static_assert(sizeof(clap_input_events_t) == 24);
static_assert(offsetof(clap_input_events_t, size) == 8);
static_assert(offsetof(clap_input_events_t, get) == 16);

struct clap_output_events {
    void* ctx;
    // False when the host could not take the event.
    bool (*try_push)(const clap_output_events* list, const clap_event_header_t* event);
};
using clap_output_events_t = clap_output_events;
static_assert(sizeof(clap_output_events_t) == 16);
static_assert(offsetof(clap_output_events_t, try_push) == 8);

// ------------------------------------------------------------------- audio

// One port's channels for a block, in single or double precision.
// constant_mask is only a hint that a channel holds one value throughout:
// the buffer is filled all the same.
struct clap_audio_buffer {
    float** data32;
    double** data64;
    uint32_t channel_count;
    uint32_t latency;
    uint64_t constant_mask;
};
using clap_audio_buffer_t = clap_audio_buffer;
static_assert(sizeof(clap_audio_buffer_t) == 32);
static_assert(offsetof(clap_audio_buffer_t, data64) == 8);
static_assert(offsetof(clap_audio_buffer_t, channel_count) == 16);
static_assert(offsetof(clap_audio_buffer_t, latency) == 20);
static_assert(offsetof(clap_audio_buffer_t, constant_mask) == 24);

// ----------------------------------------------------------------- process

// The host's transport: for the block's first frame (process's `transport`,
// whose header hosts may leave zero) or, as an event of type
// CLAP_EVENT_TRANSPORT, from its frame on. Positions in beats are quarter
// notes in fixed point, CLAP_BEATTIME_FACTOR to one; in seconds likewise.
using clap_beattime = int64_t;
using clap_sectime = int64_t;
constexpr int64_t CLAP_BEATTIME_FACTOR = int64_t{1} << 31;
constexpr int64_t CLAP_SECTIME_FACTOR = int64_t{1} << 31;

enum : uint32_t {
    CLAP_TRANSPORT_HAS_TEMPO = 1 << 0,
    CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 1 << 1,
    CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 1 << 2,
    CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 1 << 3,
    CLAP_TRANSPORT_IS_PLAYING = 1 << 4,
    CLAP_TRANSPORT_IS_RECORDING = 1 << 5,
    CLAP_TRANSPORT_IS_LOOP_ACTIVE = 1 << 6,
    CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL = 1 << 7,
};

struct clap_event_transport {
    clap_event_header_t header;
    uint32_t flags;
    clap_beattime song_pos_beats;
    clap_sectime song_pos_seconds;
    double tempo;      // beats per minute
    double tempo_inc;  // tempo change per frame
    clap_beattime loop_start_beats;
    clap_beattime loop_end_beats;
    clap_sectime loop_start_seconds;
    clap_sectime loop_end_seconds;
    clap_beattime bar_start;
    int32_t bar_number;
    uint16_t tsig_num;
    uint16_t tsig_denom;
};
using clap_event_transport_t = clap_event_transport;
static_assert(sizeof(clap_event_transport_t) == 104);
static_assert(offsetof(clap_event_transport_t, flags) == 16);
static_assert(offsetof(clap_event_transport_t, song_pos_beats) == 24);
static_assert(offsetof(clap_event_transport_t, song_pos_seconds) == 32);
static_assert(offsetof(clap_event_transport_t, tempo) == 40);
static_assert(offsetof(clap_event_transport_t, tempo_inc) == 48);
static_assert(offsetof(clap_event_transport_t, loop_start_beats) == 56);
static_assert(offsetof(clap_event_transport_t, loop_end_beats) == 64);
static_assert(offsetof(clap_event_transport_t, loop_start_seconds) == 72);
static_assert(offsetof(clap_event_transport_t, loop_end_seconds) == 80);
static_assert(offsetof(clap_event_transport_t, bar_start) == 88);
static_assert(offsetof(clap_event_transport_t, bar_number) == 96);
static_assert(offsetof(clap_event_transport_t, tsig_num) == 100);
static_assert(offsetof(clap_event_transport_t, tsig_denom) == 102);

// One block. steady_time is -1 when the host does not count frames;
// transport may be null.
struct clap_process {
    int64_t steady_time;
    uint32_t frames_count;
    const clap_event_transport* transport;
    const clap_audio_buffer_t* audio_inputs;
    clap_audio_buffer_t* audio_outputs;
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    const clap_input_events_t* in_events;
    const clap_output_events_t* out_events;
};
using clap_process_t = clap_process;
static_assert(sizeof(clap_process_t) == 64);
static_assert(offsetof(clap_process_t, frames_count) == 8);
static_assert(offsetof(clap_process_t, transport) == 16);
static_assert(offsetof(clap_process_t, audio_inputs) == 24);
static_assert(offsetof(clap_process_t, audio_outputs) == 32);
static_assert(offsetof(clap_process_t, audio_inputs_count) == 40);
static_assert(offsetof(clap_process_t, audio_outputs_count) == 44);
static_assert(offsetof(clap_process_t, in_events) == 48);
static_assert(offsetof(clap_process_t, out_events) == 56);

}  // extern "C"
