// A small CLAP host for tests: loads a .clap with dlopen and reaches it only
// through clap_entry, its factories and the records they hand out, as a DAW
// does. Nothing of the plug-in is linked.
//
//   ClapModule    the file: dlopen, clap_entry, init/deinit, the factories
//   TestHost      one clap_host record with the extensions a test chooses
//                 to offer; it records what the plug-in asks of it (rescans,
//                 flush requests, timers and descriptors, preset answers,
//                 closed windows) and can run the plug-in's timers and
//                 descriptors like a host's event loop
//   Instance      one plug-in made through the factory and initialised;
//                 destroyed (after deactivating) when it goes
//   EventList     an input event list of any events, in the order given
//   OutputEvents  an output list that keeps a copy of every event pushed
//   MemoryStreams state streams that move at most `chunk` bytes per call
//
// Everything but process and flush is meant for one thread, the test's main.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clap/format/ext.h"
#include "clap/format/presets.h"

namespace claptest {

class ClapModule {
public:
    // Null with `error` set when the file or its entry cannot be had, or
    // the entry's init refuses.
    static std::unique_ptr<ClapModule> load(const std::string& path, std::string& error);
    ~ClapModule();  // deinit, then dlclose
    ClapModule(const ClapModule&) = delete;
    ClapModule& operator=(const ClapModule&) = delete;

    const clap_plugin_entry_t* entry() const { return entryRecord; }
    const void* factory(const char* id) const { return entryRecord->get_factory(id); }
    const clap_plugin_factory_t* pluginFactory() const {
        return static_cast<const clap_plugin_factory_t*>(factory(CLAP_PLUGIN_FACTORY_ID));
    }
    const std::string& path() const { return filePath; }

private:
    ClapModule() = default;
    void* handle = nullptr;
    const clap_plugin_entry_t* entryRecord = nullptr;
    std::string filePath;
};

// Which host extensions a TestHost answers.
struct HostOffers {
    bool params = true;
    bool gui = true;
    bool timer = true;
    bool fd = true;
    bool presetLoad = true;  // under the final id
    bool presetLoadCompat = false;  // under the draft id
    bool state = true;
    clap_version_t version{1, 2, 0};
};

class TestHost {
public:
    explicit TestHost(HostOffers offers = {});
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    const clap_host_t* host() const { return &record; }
    const HostOffers& offers() const { return offered; }

    // One turn of a host's event loop for the plug-in: each registered timer
    // fires once, and each registered descriptor that poll finds ready
    // (without waiting) is handed over with the flags it is ready for.
    void runTimersAndDescriptors(const clap_plugin_t* plugin);

    // What the plug-in asked.
    std::atomic<int> rescans{0};
    std::atomic<uint32_t> lastRescanFlags{0};
    std::atomic<int> flushRequests{0};
    std::atomic<int> otherRequests{0};  // restart, process, callback, clear
    std::atomic<int> dirtyMarks{0};
    int closedWindows = 0;
    bool lastClosedDestroyed = false;
    int presetErrors = 0;
    int presetsLoaded = 0;
    std::string lastPresetKey;
    std::map<clap_id, uint32_t> timers;  // id -> period
    std::map<int, uint32_t> descriptors; // fd -> flags
    int timerCalls = 0;
    int descriptorCalls = 0;

    static TestHost& of(const clap_host_t* host) { return *static_cast<TestHost*>(host->host_data); }

private:
    HostOffers offered;
    clap_host_t record;
};

class Instance {
public:
    // Through the factory, then init; null (with `why`) when either refuses.
    static std::unique_ptr<Instance> create(const ClapModule& module, TestHost& host,
                                            std::string* why = nullptr,
                                            const char* id = "com.brennick-music.pulsewane");
    // The same from a factory record (a plug-in linked in, for the fuzzer).
    static std::unique_ptr<Instance> create(const clap_plugin_factory_t* factory, TestHost& host,
                                            std::string* why = nullptr,
                                            const char* id = "com.brennick-music.pulsewane");
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    const clap_plugin_t* plugin() const { return record; }
    template <class T>
    const T* extension(const char* id) const {
        return static_cast<const T*>(record->get_extension(record, id));
    }
    const clap_plugin_params_t* params() const { return extension<clap_plugin_params_t>(CLAP_EXT_PARAMS); }
    const clap_plugin_state_t* state() const { return extension<clap_plugin_state_t>(CLAP_EXT_STATE); }
    const clap_plugin_gui_t* gui() const { return extension<clap_plugin_gui_t>(CLAP_EXT_GUI); }

    bool activate(double rate, uint32_t minFrames = 1, uint32_t maxFrames = 8192);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    bool isActive() const { return active; }

    // One block, stereo in and out (the same buffers for in place); events,
    // the output list and the transport at the block's start are optional.
    int32_t process(float* const in[2], float* const out[2], uint32_t frames,
                    const clap_input_events_t* events = nullptr,
                    const clap_output_events_t* outEvents = nullptr,
                    const clap_event_transport_t* transport = nullptr);
    double value(clap_id id) const;

private:
    explicit Instance(const clap_plugin_t* plugin) : record(plugin) {}
    const clap_plugin_t* record;
    bool active = false;
    bool processing = false;
};

class EventList {
public:
    EventList() = default;
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;
    void paramValue(uint32_t time, clap_id id, double value, uint16_t space = CLAP_CORE_EVENT_SPACE_ID);
    void gesture(uint32_t time, clap_id id, bool begin);
    // Any bytes as an event (the header's size is what it says).
    void raw(const void* event, size_t size);
    // A transport event (its time in its header).
    void transport(const clap_event_transport_t& t);
    void clear() { events.clear(); }
    size_t size() const { return events.size(); }
    const clap_input_events_t* list() const { return &record; }

private:
    std::vector<std::vector<uint8_t>> events;
    clap_input_events_t record{const_cast<EventList*>(this), &countOf, &eventAt};
    static uint32_t countOf(const clap_input_events_t* list);
    static const clap_event_header_t* eventAt(const clap_input_events_t* list, uint32_t index);
};

class OutputEvents {
public:
    OutputEvents() = default;
    OutputEvents(const OutputEvents&) = delete;
    OutputEvents& operator=(const OutputEvents&) = delete;
    const clap_output_events_t* list() const { return &record; }
    std::vector<std::vector<uint8_t>> events;
    bool refuse = false;
    template <class T>
    const T& as(size_t index) const { return *reinterpret_cast<const T*>(events[index].data()); }
    const clap_event_header_t& header(size_t index) const { return as<clap_event_header_t>(index); }
    // "begin 0", "value 0 0.51", "end 0", ... one text per event.
    std::vector<std::string> describe() const;

private:
    clap_output_events_t record{const_cast<OutputEvents*>(this), &push};
    static bool push(const clap_output_events_t* list, const clap_event_header_t* event);
};

// A stream over bytes in memory that moves at most `chunk` bytes per call;
// `failAt` makes the call that would pass that offset answer -1.
class MemoryOStream {
public:
    explicit MemoryOStream(uint64_t chunk = UINT64_MAX) : chunk(chunk) {}
    const clap_ostream_t* stream() const { return &record; }
    std::vector<uint8_t> bytes;
    uint64_t chunk;
    int64_t failAt = -1;
    bool takeNothing = false;  // every write answers 0

private:
    clap_ostream_t record{const_cast<MemoryOStream*>(this), &write};
    static int64_t write(const clap_ostream_t* stream, const void* buffer, uint64_t size);
};

class MemoryIStream {
public:
    explicit MemoryIStream(std::vector<uint8_t> bytes, uint64_t chunk = UINT64_MAX)
        : bytes(std::move(bytes)), chunk(chunk) {}
    const clap_istream_t* stream() const { return &record; }
    std::vector<uint8_t> bytes;
    uint64_t chunk;
    uint64_t at = 0;
    int64_t failAt = -1;

private:
    clap_istream_t record{const_cast<MemoryIStream*>(this), &read};
    static int64_t read(const clap_istream_t* stream, void* buffer, uint64_t size);
};

// A transport record at `quarters` (rounded to the fixed point) and `tempo`
// with `flags` (CLAP_TRANSPORT_*), as an event at `time` or, its header
// ignored, as a block's transport.
clap_event_transport_t transportAt(double quarters, double tempo, uint32_t flags, uint32_t time = 0);

// The plug-in's saved state, read back through a whole-buffer stream.
std::vector<uint8_t> savedState(const Instance& instance, uint64_t chunk = UINT64_MAX);

}  // namespace claptest
