/*
 * Plays the host's side of the CLAP interface so that a test can drive a plug-in through its C
 * records. A module's entry yields a factory, the factory makes a plug-in bound to a TestHost's
 * record, and Instance then walks that plug-in through activation, processing and destruction.
 * Calls coming back from the plug-in reach plain functions, which find their C++ object through
 * host_data or ctx and mostly just count or store what was asked. The records point into their
 * owners, so a TestHost and its module have to outlive the instances made with them.
 */
#include "tests/clap/ClapHost.h"

#include <cmath>

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>

namespace claptest {

// ------------------------------------------------------------------ module

std::unique_ptr<ClapModule> ClapModule::load(const std::string& path, std::string& error) {
    std::unique_ptr<ClapModule> module(new ClapModule());
    module->filePath = path;
    // Kept mapped after dlclose: pixman (which cairo pulls in) allocates in
    // its initialisers and never frees, which LeakSanitizer reports as soon
    // as the library is unmapped.
    module->handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module->handle) {
        // dlerror may answer null, and building a std::string from null is undefined, hence the
        // "?".
        const char* why = dlerror();
        error = "dlopen " + path + ": " + (why ? why : "?");
        return nullptr;
    }
    // clap_entry is a data symbol, the entry record itself, so the address is used directly and
    // not called. On the failure path below, the module's destructor still closes the handle.
    module->entryRecord = static_cast<const clap_plugin_entry_t*>(dlsym(module->handle, "clap_entry"));
    if (!module->entryRecord) {
        error = path + " has no clap_entry";
        return nullptr;
    }
    if (!module->entryRecord->init(path.c_str())) {
        // Cleared so that the destructor, which runs on this return, does not pair a deinit with
        // an init that refused.
        module->entryRecord = nullptr;
        error = "clap_entry.init refused";
        return nullptr;
    }
    return module;
}

ClapModule::~ClapModule() {
    // Non-null here means init succeeded, since load clears the record otherwise. deinit has to
    // come before dlclose, as its code lives in the library.
    if (entryRecord) entryRecord->deinit();
    if (handle) dlclose(handle);
}

// -------------------------------------------------------------------- host

namespace {

TestHost& hostOf(const clap_host_t* host) { return TestHost::of(host); }

// Serves three slots of the host record: restart, process and callback. The request is counted and
// not acted on, so a test that expects a follow-up has to make that call itself.
void requestOther(const clap_host_t* host) { ++hostOf(host).otherRequests; }

void rescan(const clap_host_t* host, uint32_t flags) {
    ++hostOf(host).rescans;
    // Flags are replaced, not merged: after two rescans just the second one's flags can be read.
    hostOf(host).lastRescanFlags = flags;
}
void clearParam(const clap_host_t* host, clap_id, uint32_t) { ++hostOf(host).otherRequests; }
void requestFlush(const clap_host_t* host) { ++hostOf(host).flushRequests; }
const clap_host_params_t kParams{rescan, clearParam, requestFlush};

void resizeHintsChanged(const clap_host_t*) {}
// Refusing resize, show and hide leaves the window's size and visibility to the test.
bool requestResize(const clap_host_t*, uint32_t, uint32_t) { return false; }
bool requestShow(const clap_host_t*) { return false; }
bool requestHide(const clap_host_t*) { return false; }
// The host only notes the closing; calling the GUI's destroy afterwards is left to the test.
void closed(const clap_host_t* host, bool destroyed) {
    ++hostOf(host).closedWindows;
    hostOf(host).lastClosedDestroyed = destroyed;
}
const clap_host_gui_t kGui{resizeHintsChanged, requestResize, requestShow, requestHide, closed};

// Gives out the lowest free id, so ids are reused: with 0 and 2 registered the next is 1. A
// plug-in must therefore not treat 0 as "no timer".
bool registerTimer(const clap_host_t* host, uint32_t period, clap_id* id) {
    TestHost& h = hostOf(host);
    if (!id) return false;
    // Ids start at 0, as Qtractor's do.
    clap_id next = 0;
    while (h.timers.count(next)) ++next;
    *id = next;
    // The period is kept for tests to inspect; runTimersAndDescriptors does not wait for it.
    h.timers[next] = period;
    return true;
}
// erase answers how many entries went, so an unknown id, or one already removed, gives false.
bool unregisterTimer(const clap_host_t* host, clap_id id) { return hostOf(host).timers.erase(id) == 1; }
const clap_host_timer_support_t kTimer{registerTimer, unregisterTimer};

bool registerFd(const clap_host_t* host, int fd, uint32_t flags) {
    auto& fds = hostOf(host).descriptors;
    // A second registration of the same descriptor is refused and leaves its flags as they were;
    // changing them is modifyFd's work.
    if (fd < 0 || fds.count(fd)) return false;
    fds[fd] = flags;
    return true;
}
bool modifyFd(const clap_host_t* host, int fd, uint32_t flags) {
    auto& fds = hostOf(host).descriptors;
    if (!fds.count(fd)) return false;
    fds[fd] = flags;
    return true;
}
bool unregisterFd(const clap_host_t* host, int fd) { return hostOf(host).descriptors.erase(fd) == 1; }
const clap_host_posix_fd_support_t kFd{registerFd, modifyFd, unregisterFd};

void presetError(const clap_host_t* host, uint32_t, const char*, const char*, int32_t, const char*) {
    ++hostOf(host).presetErrors;
}
void presetLoaded(const clap_host_t* host, uint32_t, const char*, const char* key) {
    ++hostOf(host).presetsLoaded;
    // A null key is stored as an empty string, because assigning null to a std::string is
    // undefined.
    hostOf(host).lastPresetKey = key ? key : "";
}
const clap_host_preset_load_t kPresetLoad{presetError, presetLoaded};

void markDirty(const clap_host_t* host) { ++hostOf(host).dirtyMarks; }
const clap_host_state_t kState{markDirty};

// Answers an extension when the test offers it and the id matches; otherwise null, which is how
// CLAP says "not supported". The tables are constants shared by all hosts, and the state they
// change is found through the host pointer.
const void* hostExtension(const clap_host_t* host, const char* id) {
    const HostOffers& o = hostOf(host).offers();
    if (!id) return nullptr;
    if (o.params && !std::strcmp(id, CLAP_EXT_PARAMS)) return &kParams;
    if (o.gui && !std::strcmp(id, CLAP_EXT_GUI)) return &kGui;
    if (o.timer && !std::strcmp(id, CLAP_EXT_TIMER_SUPPORT)) return &kTimer;
    if (o.fd && !std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT)) return &kFd;
    if (o.presetLoad && !std::strcmp(id, CLAP_EXT_PRESET_LOAD)) return &kPresetLoad;
    // The draft id leads to the same table as the final one, so answers under either id land in
    // the same counters.
    if (o.presetLoadCompat && !std::strcmp(id, CLAP_EXT_PRESET_LOAD_COMPAT)) return &kPresetLoad;
    if (o.state && !std::strcmp(id, CLAP_EXT_STATE)) return &kState;
    return nullptr;
}

}  // namespace

TestHost::TestHost(HostOffers offers) : offered(offers) {
    // Filled by position, in clap_host_t's field order. The second field, host_data, is what
    // TestHost::of casts back, so the object must stay at its address; the deleted copy operations
    // keep it there.
    record = clap_host_t{offers.version, this,         "pulsewane-test-host", "Brennick Music",
                         "",             "1.0",         hostExtension,         requestOther,
                         requestOther,   requestOther};
}

// Timers go first, then descriptors, so a descriptor registered by a timer callback is already
// polled in the same turn. Periods are ignored: a timer fires once per call, however little time
// has passed. If the plug-in lacks one of the two extensions, that half makes no calls.
void TestHost::runTimersAndDescriptors(const clap_plugin_t* plugin) {
    auto* timerExt = static_cast<const clap_plugin_timer_support_t*>(
        plugin->get_extension(plugin, CLAP_EXT_TIMER_SUPPORT));
    auto* fdExt = static_cast<const clap_plugin_posix_fd_support_t*>(
        plugin->get_extension(plugin, CLAP_EXT_POSIX_FD_SUPPORT));
    // Copies: a callback may register or unregister.
    std::vector<clap_id> due;
    // Ids are collected first because a callback that changes the map could invalidate the
    // iterator. The count check below skips a timer that an earlier callback removed; one added
    // meanwhile waits for the next turn.
    for (const auto& [id, period] : timers) due.push_back(id);
    for (clap_id id : due)
        if (timerExt && timers.count(id)) {
            timerExt->on_timer(plugin, id);
            ++timerCalls;
        }
    std::vector<pollfd> polled;
    for (const auto& [fd, flags] : descriptors) {
        // events may stay 0 for a descriptor watched for errors alone: poll reports POLLERR,
        // POLLHUP and POLLNVAL without being asked.
        short events = 0;
        if (flags & CLAP_POSIX_FD_READ) events |= POLLIN;
        if (flags & CLAP_POSIX_FD_WRITE) events |= POLLOUT;
        polled.push_back({fd, events, 0});
    }
    // The zero timeout makes poll return at once. 0 means nothing is ready and a negative result
    // is an error; both end the turn.
    if (polled.empty() || poll(polled.data(), polled.size(), 0) <= 0) return;
    for (const pollfd& p : polled) {
        uint32_t ready = 0;
        if (p.revents & POLLIN) ready |= CLAP_POSIX_FD_READ;
        if (p.revents & POLLOUT) ready |= CLAP_POSIX_FD_WRITE;
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) ready |= CLAP_POSIX_FD_ERROR;
        // Looked up again because an earlier on_fd may have unregistered this descriptor.
        if (ready && fdExt && descriptors.count(p.fd)) {
            fdExt->on_fd(plugin, p.fd, ready);
            ++descriptorCalls;
        }
    }
}

// ---------------------------------------------------------------- instance

std::unique_ptr<Instance> Instance::create(const ClapModule& module, TestHost& host, std::string* why,
                                           const char* id) {
    return create(module.pluginFactory(), host, why, id);
}

std::unique_ptr<Instance> Instance::create(const clap_plugin_factory_t* factory, TestHost& host,
                                           std::string* why, const char* id) {
    if (!factory) {
        if (why) *why = "no plug-in factory";
        return nullptr;
    }
    const clap_plugin_t* plugin = factory->create_plugin(factory, host.host(), id);
    if (!plugin) {
        if (why) *why = "create_plugin answered null";
        return nullptr;
    }
    if (!plugin->init(plugin)) {
        // CLAP wants destroy even after a refused init. No Instance exists yet to do it, so it is
        // done here.
        plugin->destroy(plugin);
        if (why) *why = "init refused";
        return nullptr;
    }
    return std::unique_ptr<Instance>(new Instance(plugin));
}

// Undoes the states in reverse: stop processing, deactivate, destroy. Each flag is set only after
// its call succeeded, so a half-started plug-in gets just the steps it needs.
Instance::~Instance() {
    if (processing) record->stop_processing(record);
    if (active) record->deactivate(record);
    record->destroy(record);
}

bool Instance::activate(double rate, uint32_t minFrames, uint32_t maxFrames) {
    bool ok = record->activate(record, rate, minFrames, maxFrames);
    if (ok) active = true;
    return ok;
}

void Instance::deactivate() {
    // Processing has to stop before deactivation, so callers may go straight from processing to
    // deactivate. Calling it on an inactive instance does nothing.
    if (processing) stopProcessing();
    if (active) record->deactivate(record);
    active = false;
}

// The instance should be active first, as CLAP requires; this is passed on without a check.
bool Instance::startProcessing() {
    bool ok = record->start_processing(record);
    if (ok) processing = true;
    return ok;
}

void Instance::stopProcessing() {
    if (processing) record->stop_processing(record);
    processing = false;
}

namespace {

// Made before any block, so that none is made inside a real-time check.
const EventList none;
const OutputEvents discard;

}  // namespace

int32_t Instance::process(float* const in[2], float* const out[2], uint32_t frames,
                          const clap_input_events_t* events, const clap_output_events_t* outEvents,
                          const clap_event_transport_t* transport) {
    // One stereo port each way with 32-bit data; the null is the 64-bit pointer. The last two
    // fields declare no latency and no constant channels.
    clap_audio_buffer_t input{const_cast<float**>(in), nullptr, 2, 0, 0};
    clap_audio_buffer_t output{const_cast<float**>(out), nullptr, 2, 0, 0};
    // The -1 says that no steady time is available. Null event lists are replaced by real ones so
    // that the plug-in always has a list to call, while a null transport goes through as it is,
    // CLAP's sign for a free-running host.
    clap_process_t block{-1,        frames,  transport, &input, &output, 1, 1,
                         events ? events : none.list(), outEvents ? outEvents : discard.list()};
    return record->process(record, &block);
}

// -1.0 stands for a refused get_value, so it cannot be told apart from a parameter whose value
// really is -1.
double Instance::value(clap_id id) const {
    double v = -1.0;
    if (!params()->get_value(record, id, &v)) return -1.0;
    return v;
}

// ------------------------------------------------------------------ events

clap_event_transport_t transportAt(double quarters, double tempo, uint32_t flags, uint32_t time) {
    clap_event_transport_t t{};
    t.header = {sizeof t, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    t.flags = flags;
    // Beats are fixed point with 31 fractional bits: 1.5 quarters become 1.5 * 2^31 = 3221225472.
    // llround takes the nearest step where a cast would truncate.
    t.song_pos_beats = static_cast<clap_beattime>(std::llround(quarters * double(CLAP_BEATTIME_FACTOR)));
    // Stays 0 whatever the beat position, so the record is meaningful for a beats timeline, not
    // for one in seconds.
    t.song_pos_seconds = 0;
    t.tempo = tempo;
    t.tsig_num = 4;
    t.tsig_denom = 4;
    return t;
}

void EventList::transport(const clap_event_transport_t& t) { raw(&t, sizeof t); }

void EventList::paramValue(uint32_t time, clap_id id, double value, uint16_t space) {
    clap_event_param_value_t e{};
    e.header = {sizeof e, time, space, CLAP_EVENT_PARAM_VALUE, 0};
    e.param_id = id;
    // -1 in the note, port, channel and key fields is CLAP's wildcard: the change concerns the
    // parameter as a whole, not one voice.
    e.note_id = -1;
    e.port_index = -1;
    e.channel = -1;
    e.key = -1;
    e.value = value;
    raw(&e, sizeof e);
}

void EventList::gesture(uint32_t time, clap_id id, bool begin) {
    clap_event_param_gesture_t e{};
    e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID,
                static_cast<uint16_t>(begin ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END), 0};
    e.param_id = id;
    raw(&e, sizeof e);
}

// Copies the bytes, so the caller's event may go away afterwards. Nothing is sorted or checked,
// which lets a test send out-of-order times or a header whose size disagrees with the bytes given.
void EventList::raw(const void* event, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(event);
    // Kept 8-aligned: events hold doubles and pointers.
    std::vector<uint8_t> copy((size + 7) / 8 * 8, 0);
    std::memcpy(copy.data(), bytes, size);
    events.push_back(std::move(copy));
}

uint32_t EventList::countOf(const clap_input_events_t* list) {
    return static_cast<uint32_t>(static_cast<const EventList*>(list->ctx)->events.size());
}

const clap_event_header_t* EventList::eventAt(const clap_input_events_t* list, uint32_t index) {
    const auto& events = static_cast<const EventList*>(list->ctx)->events;
    // Past the end the answer is null instead of an out-of-range access.
    if (index >= events.size()) return nullptr;
    return reinterpret_cast<const clap_event_header_t*>(events[index].data());
}

bool OutputEvents::push(const clap_output_events_t* list, const clap_event_header_t* event) {
    auto* self = static_cast<OutputEvents*>(list->ctx);
    // The size in the header decides how many bytes are copied below, so one too small to cover
    // the header itself is rejected.
    if (self->refuse || !event || event->size < sizeof(clap_event_header_t)) return false;
    // Rounded up to a multiple of 8: a 20-byte gesture event takes (20 + 7) / 8 * 8 = 24 bytes,
    // the last four zero.
    std::vector<uint8_t> copy((event->size + 7) / 8 * 8, 0);
    std::memcpy(copy.data(), event, event->size);
    self->events.push_back(std::move(copy));
    return true;
}

// Nine significant digits are enough to tell any two floats apart, so tests can compare these
// texts exactly.
std::vector<std::string> OutputEvents::describe() const {
    std::vector<std::string> texts;
    for (size_t i = 0; i < events.size(); ++i) {
        const clap_event_header_t& h = header(i);
        char text[96];
        if (h.type == CLAP_EVENT_PARAM_VALUE)
            std::snprintf(text, sizeof text, "value %u %.9g", as<clap_event_param_value_t>(i).param_id,
                          as<clap_event_param_value_t>(i).value);
        else if (h.type == CLAP_EVENT_PARAM_GESTURE_BEGIN)
            std::snprintf(text, sizeof text, "begin %u", as<clap_event_param_gesture_t>(i).param_id);
        else if (h.type == CLAP_EVENT_PARAM_GESTURE_END)
            std::snprintf(text, sizeof text, "end %u", as<clap_event_param_gesture_t>(i).param_id);
        else
            std::snprintf(text, sizeof text, "type %u", h.type);
        texts.push_back(text);
    }
    return texts;
}

// ----------------------------------------------------------------- streams

int64_t MemoryOStream::write(const clap_ostream_t* stream, const void* buffer, uint64_t size) {
    auto* self = static_cast<MemoryOStream*>(stream->ctx);
    if (self->takeNothing) return 0;
    // At most chunk bytes are taken per call: 40 bytes with a chunk of 16 need three writes, of
    // 16, 16 and 8, so the plug-in has to loop.
    uint64_t n = std::min(size, self->chunk);
    // Checked before anything is stored, so a failing call leaves bytes unchanged. With failAt 20
    // and a chunk of 16, the first write reaches 16 and passes; a second full one would reach 32
    // and answers -1.
    if (self->failAt >= 0 && self->bytes.size() + n > static_cast<uint64_t>(self->failAt)) return -1;
    if (n == 0) return 0;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    self->bytes.insert(self->bytes.end(), bytes, bytes + n);
    return static_cast<int64_t>(n);
}

int64_t MemoryIStream::read(const clap_istream_t* stream, void* buffer, uint64_t size) {
    auto* self = static_cast<MemoryIStream*>(stream->ctx);
    // Ten bytes with a chunk of 4 arrive as 4, 4 and 2, then 0 for the end of the stream. The
    // subtraction is unsigned, so a test that sets at must keep it within bytes.
    uint64_t n = std::min({size, self->chunk, self->bytes.size() - self->at});
    if (self->failAt >= 0 && self->at + n > static_cast<uint64_t>(self->failAt)) return -1;
    if (n == 0) return 0;
    std::memcpy(buffer, self->bytes.data() + self->at, n);
    self->at += n;
    return static_cast<int64_t>(n);
}

std::vector<uint8_t> savedState(const Instance& instance, uint64_t chunk) {
    MemoryOStream out(chunk);
    // An empty result means that save failed or that it wrote nothing.
    if (!instance.state()->save(instance.plugin(), out.stream())) return {};
    return out.bytes;
}

}  // namespace claptest
