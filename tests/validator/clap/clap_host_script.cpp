/*
 * Turns a byte string into host calls on a live plug-in instance and reports the first expectation
 * that breaks. runClapHostScript builds a Script, whose run() finds the factory, creates an
 * instance and calls step() until the bytes, the call limit or the expectations give out. One byte
 * picks the call, and its arguments come from the same Reader, so changing a byte can shift the
 * meaning of those after it. Violations go through fail() into the outcome, which also counts
 * calls and instances.
 */
#include "tests/validator/clap/clap_host_script.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tests/clap/ClapHost.h"
#include "tests/validator/audio.h"
#include "tests/validator/guarded_block.h"
#include "tests/validator/script_bytes.h"

namespace validator::clap {

using claptest::EventList;
using claptest::Instance;
using claptest::MemoryIStream;
using claptest::MemoryOStream;
using claptest::OutputEvents;
using claptest::TestHost;

namespace {

// The size of the three audio buffers and the limit block() gives the reader for a block's length;
// the two must stay equal.
constexpr uint32_t kMaxFrames = 4096;
// Tested only between steps. A step may count two calls, so a script can end at 2001.
constexpr size_t kMaxCalls = 2000;

// Adds the CLAP-specific draws to the shared byte reader: parameter ids and short texts.
class Reader : public ScriptBytes {
public:
    using ScriptBytes::ScriptBytes;
    // Eleven of the sixteen table entries are knobs, two are syncs and three are ids that do not
    // exist, so most draws reach a real parameter. Byte 26 picks entry 10, which is sync 5; bytes
    // from 240 up take a whole word as the id instead.
    clap_id id() {
        static const clap_id table[] = {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 5, 6, 255, 1000, CLAP_INVALID_ID, 4};
        uint8_t b = byte();
        return b >= 240 ? word() : table[b % 16];
    }
    // Up to 24 bytes of text (the script's own), terminated.
    std::string text() {
        // Gives 0 to 24 bytes, fewer if the script runs out. A zero byte may be among them and
        // ends the text early where it is passed on through c_str().
        size_t n = byte() % 25;
        std::string s;
        for (size_t i = 0; i < n && more(); ++i) s.push_back(char(byte()));
        return s;
    }
};

// Builds one event from the script. id and value are drawn before the kind is looked at, so a
// transport event uses up those bytes too. Times are drawn independently, so a later event may
// carry an earlier time.
void addEvent(EventList& events, Reader& r, uint32_t frames) {
    uint8_t kind = r.byte();
    uint8_t t = r.byte();
    // Values below 250 scale into the block: 125 in 512 frames gives 256, and 249 still falls
    // before the end. The rest take any word, usually far outside the block, and an empty block
    // gives 0.
    uint32_t time = t >= 250 ? r.word() : frames ? uint32_t(t) * frames / 250 : 0;
    clap_event_param_value_t e{};
    e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    e.param_id = r.id();
    // In CLAP -1 is the wildcard, so the value addresses the parameter as a whole and not one
    // note, port, channel or key.
    e.note_id = -1;
    e.port_index = -1;
    e.channel = -1;
    e.key = -1;
    e.value = r.real();
    size_t size = sizeof e;
    if (kind % 9 == 8) {
        // The host's transport inside the block: every combination of flags,
        // any position and tempo.
        clap_event_transport_t t{};
        t.header = {sizeof t, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
        t.flags = r.byte();
        // Widened to 64 bits before multiplying, so the largest product, about 2 to the 47th,
        // cannot overflow.
        t.song_pos_beats = int64_t(int32_t(r.word())) * (r.byte() % 4 == 0 ? 65536 : 1024);
        t.tempo = r.byte() & 1 ? r.real() : 60.0 + r.byte();
        t.tsig_num = 4;
        t.tsig_denom = 4;
        events.raw(&t, sizeof t);
        return;
    }
    // Four kinds in nine stay plain value events; the others alter the same record. size and
    // header.size agree in each case.
    switch (kind % 9) {
    case 0: case 1: case 2: case 3: break;
    case 4: e.header.type = CLAP_EVENT_PARAM_MOD; break;
    case 5:
        e.header.type = uint16_t(kind & 8 ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END);
        // A gesture is a header and a parameter id, laid out like the start of the value event, so
        // cutting the record short is enough.
        size = e.header.size = sizeof(clap_event_param_gesture_t);
        break;
    // Here kind is at least 6, so the space is never the core one, and the event must not be taken
    // for a parameter value.
    case 6: e.header.space_id = uint16_t(kind); break;
    // A type with a size that need not fit it: kind 124 gives type 15 and 32 bytes. The size runs
    // from the bare header to 32 bytes more, which stays inside e.
    case 7:
        e.header.type = uint16_t(kind >> 3);
        size = e.header.size = uint32_t(sizeof(clap_event_header_t) + (kind >> 4) % 5 * 8);
        break;
    }
    events.raw(&e, size);
}

// Holds one host and one instance at a time, along with the audio buffers and the outcome that the
// steps share.
class Script {
public:
    Script(const clap_plugin_entry_t* entry, const uint8_t* data, size_t size)
        : entry(entry), r(data, size), io(kMaxFrames), copy(kMaxFrames), out(kMaxFrames) {}

    ClapScriptOutcome run() {
        factory = static_cast<const clap_plugin_factory_t*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
        if (!factory) return fail("no plug-in factory");
        if (!renew()) return outcome;
        while (r.more() && outcome.calls < int64_t(kMaxCalls) && outcome.violation.empty()) step();
        // Destroying the instance is a host call as well, so it happens before the outcome is
        // returned.
        instance.reset();
        return outcome;
    }

private:
    // Keeps the first violation, since later ones may only follow from it. The current step runs
    // on; run() stops before the next.
    ClapScriptOutcome& fail(const std::string& why) {
        if (outcome.violation.empty()) outcome.violation = why;
        return outcome;
    }

    bool renew() {
        // The instance goes before its host is replaced, because it was created with a pointer to
        // that host.
        instance.reset();
        host = std::make_unique<TestHost>(claptest::HostOffers{.fd = (r.byte() & 1) != 0});
        std::string why;
        instance = Instance::create(factory, *host, &why);
        ++outcome.instances;
        // The text in why becomes the violation, which ends run()'s loop before a step could meet
        // the null instance.
        if (!instance) fail(why);
        return instance != nullptr;
    }

    void checkValues(const char* after) {
        for (clap_id id = 0; id < 7; ++id) {
            double v = instance->value(id);
            // Stated as what is good and then negated, so that NaN, for which every comparison is
            // false, counts as a failure.
            const bool good = id < 5 ? v >= 0.0 && v <= 1.0 : v >= 0.0 && v <= 16.0 && v == std::floor(v);
            if (!good) {
                char text[120];
                std::snprintf(text, sizeof text, "after %s parameter %u reads %.17g", after, id, v);
                fail(text);
            }
        }
    }

    // Runs one block and checks its output. The low bits of how choose in place, no input port and
    // a transport. The length is not tied to the maximum given to activate.
    void block() {
        uint32_t frames = r.frames(kMaxFrames);
        uint8_t how = r.byte();
        EventList events;
        for (int n = r.byte() % 12; n > 0; --n) addEvent(events, r, frames);
        io.noise(rng, int32_t(frames));
        // Processing in place overwrites io, so the input is kept here for the comparison
        // afterwards.
        copy.copyFrom(io, int32_t(frames));
        out.fillGuardZone(int32_t(frames));
        OutputEvents sent;
        const bool inPlace = how & 1;
        StereoBuffer& target = inPlace ? io : out;
        // In place, io is the output, so its samples past the block need the guard value that out
        // already has.
        if (inPlace)
            for (int c = 0; c < 2; ++c)
                for (uint32_t i = frames; i < frames + StereoBuffer::kGuard; ++i) io.channel(c)[i] = guardValue();
        // The transport at the block's start, now and then: any flags, any
        // position and tempo, the header left zero as a shared record's is.
        clap_event_transport_t transport{};
        const bool withTransport = how & 4;
        if (withTransport) {
            transport.flags = r.byte();
            transport.song_pos_beats = int64_t(int32_t(r.word())) * 256;
            transport.tempo = r.byte() & 1 ? r.real() : 90.0 + r.byte();
        }
        // The helper in the other branch takes no transport and always passes an input, so these
        // blocks are described by hand. The steady time of -1 means that none is available.
        if (how & 2 || withTransport) {
            // No input port (how & 2): the output is the effect on silence.
            const bool silent = how & 2;
            clap_audio_buffer_t output{target.channels(), nullptr, 2, 0, 0};
            clap_audio_buffer_t input{io.channels(), nullptr, 2, 0, 0};
            clap_process_t b{-1,           frames,        withTransport ? &transport : nullptr,
                             silent ? nullptr : &input, &output, silent ? 0u : 1u, 1,
                             events.list(), sent.list()};
            instance->plugin()->process(instance->plugin(), &b);
            // The plug-in was given no input, so the output is judged against silence and not the
            // unused noise.
            if (silent)
                for (uint32_t i = 0; i < frames; ++i) copy.channel(0)[i] = copy.channel(1)[i] = 0.0f;
        } else {
            instance->process(io.channels(), target.channels(), frames, events.list(), sent.list());
        }
        ++outcome.calls;
        if (!target.guardZoneIntact(int32_t(frames))) fail("output written past the block's " + std::to_string(frames) + " frames");
        std::string fault = outputFault(copy, target, int32_t(frames), true);
        if (!fault.empty()) fail(fault);
        if (!sent.events.empty()) fail("output events with no editor open");
        checkValues("a block");
    }

    void text() {
        clap_id id = r.id();
        double v = r.real();
        uint32_t capacity = r.byte() % 40;
        GuardedBlock buffer;
        // As in the answers check, capacity 0 goes with a null pointer, and nothing may then be
        // written.
        bool ok = instance->params()->value_to_text(instance->plugin(), id, v, capacity ? buffer.text() : nullptr, capacity);
        ++outcome.calls;
        if (buffer.lastWritten() >= int32_t(capacity)) fail("value_to_text wrote past its " + std::to_string(capacity) + " bytes");
        if (ok && !buffer.terminatedWithin(int32_t(capacity))) fail("value_to_text left its text unterminated");
        std::string typed = r.text();
        double back = -1.0;
        const clap_id to = r.id();
        const double top = to == 5 || to == 6 ? 16.0 : 1.0;
        // back starts at -1, so accepting a text without storing a value fails, and the negated
        // range also catches NaN.
        if (instance->params()->text_to_value(instance->plugin(), to, typed.c_str(), &back) && !(back >= 0.0 && back <= top))
            fail("text_to_value('" + typed + "') answered " + std::to_string(back));
        ++outcome.calls;
    }

    // Saves and loads through streams of 1 to 40 bytes a time, so the plug-in must cope with short
    // writes and reads. Saving again must give identical bytes.
    void stateRoundTrip() {
        uint64_t chunk = 1 + r.byte() % 40;
        std::vector<uint8_t> saved = claptest::savedState(*instance, chunk);
        ++outcome.calls;
        if (saved.empty()) return void(fail("the state did not save"));
        MemoryIStream in(saved, 1 + r.byte() % 40);
        if (!instance->state()->load(instance->plugin(), in.stream())) return void(fail("a saved state did not load back"));
        if (claptest::savedState(*instance) != saved) fail("a state loaded back saves differently");
        ++outcome.calls;
    }

    void stateFromScript() {
        std::vector<uint8_t> bytes;
        // Mostly a saved record with a few bytes changed, now and then
        // anything at all.
        uint8_t how = r.byte();
        // With how at 99 the saved record gets three changed bytes (99 >> 5) and is then cut or
        // padded with zeros to 0 to 47 bytes.
        if (how & 1) {
            bytes = claptest::savedState(*instance);
            // The right side of an assignment is evaluated first, so the script supplies the new
            // byte before its position.
            for (int n = how >> 5; n > 0 && !bytes.empty(); --n) bytes[r.byte() % bytes.size()] = r.byte();
            if (how & 2) bytes.resize(r.byte() % 48);
        } else {
            for (int n = r.byte() % 48; n > 0; --n) bytes.push_back(r.byte());
        }
        // Taken before the load, because a refused load must leave the instance exactly as it was,
        // even when the stream fails halfway.
        const std::vector<uint8_t> before = claptest::savedState(*instance);
        MemoryIStream in(bytes, 1 + r.byte() % 40);
        if (how & 4) in.failAt = r.byte() % 40;
        bool loaded = instance->state()->load(instance->plugin(), in.stream());
        ++outcome.calls;
        if (!loaded && claptest::savedState(*instance) != before) fail("a refused state load changed the instance");
        checkValues("a state load");
    }

    // Cases that return count their own calls in the handler; those that break are counted once at
    // the end. No order of activation is imposed.
    void step() {
        switch (r.byte() % 12) {
        case 0: instance->activate(r.rate(), 1, 1 + r.word() % 8192); break;
        case 1: instance->deactivate(); break;
        case 2: r.byte() & 1 ? (void)instance->startProcessing() : instance->stopProcessing(); break;
        case 3: case 4: case 5: block(); return;
        case 6: {
            EventList events;
            for (int n = r.byte() % 8; n > 0; --n) addEvent(events, r, 64);
            OutputEvents sent;
            instance->params()->flush(instance->plugin(), events.list(), sent.list());
            checkValues("a flush");
            break;
        }
        case 7: text(); return;
        case 8: r.byte() & 1 ? stateRoundTrip() : stateFromScript(); return;
        case 9: {
            std::string key = r.byte() & 1 ? std::to_string(r.byte() % 12) : r.text();
            auto* load = instance->extension<clap_plugin_preset_load_t>(
                r.byte() & 1 ? CLAP_EXT_PRESET_LOAD : CLAP_EXT_PRESET_LOAD_COMPAT);
            // Kinds 0 and 1 are CLAP's file and plug-in locations, and 2 is neither. The answer is
            // ignored; only the values afterwards matter.
            load->from_location(instance->plugin(), r.byte() % 3, r.byte() & 1 ? nullptr : "/x", key.c_str());
            checkValues("a preset load");
            break;
        }
        case 10: {
            // The GUI, which a host without an X server cannot create.
            const clap_plugin_gui_t* gui = instance->gui();
            std::string api = r.byte() & 1 ? std::string("x11") : r.text();
            gui->is_api_supported(instance->plugin(), api.c_str(), r.byte() & 1);
            uint32_t w, h;
            gui->get_size(instance->plugin(), &w, &h);
            gui->show(instance->plugin());
            gui->destroy(instance->plugin());
            break;
        }
        case 11:
            if (r.byte() % 4 == 0) {
                renew();
            } else {
                instance->plugin()->reset(instance->plugin());
            }
            break;
        }
        ++outcome.calls;
    }

    const clap_plugin_entry_t* entry;
    const clap_plugin_factory_t* factory = nullptr;
    Reader r;
    std::mt19937 rng{7};
    StereoBuffer io, copy, out;
    // Declared before the instance, so that it is destroyed after it.
    std::unique_ptr<TestHost> host;
    std::unique_ptr<Instance> instance;
    ClapScriptOutcome outcome;
};

}  // namespace

ClapScriptOutcome runClapHostScript(const clap_plugin_entry_t* entry, const uint8_t* data, size_t size) {
    return Script(entry, data, size).run();
}

}  // namespace validator::clap
