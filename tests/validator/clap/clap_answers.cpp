// What a host meets from its first request on: the descriptor and the
// extensions' answers, every invalid request (indices, ids, null pointers,
// unusable blocks, a GUI that was never created) answered with a refusal and
// no harm, texts that stay inside the host's buffer whatever its size, and
// no request to the host it never asked for.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tests/validator/clap/clap_check.h"
#include "tests/validator/guarded_block.h"

namespace validator::clap {

using claptest::EventList;
using claptest::Instance;
using claptest::TestHost;

namespace {

// Walks the factory as a host does: the count, indices past the end, the descriptor, then
// creation. Pointers used later are tested first, because a failed expectation does not by itself
// end the function.
void descriptorAnswers(ClapContext& context, Result& result) {
    const clap_plugin_factory_t* factory = context.module->pluginFactory();
    if (!result.expect(factory != nullptr, "no plug-in factory")) return;
    result.expect(factory->get_plugin_count(factory) == 1, "the factory does not list one plug-in");
    // Index 1 is the first past a count of one, and UINT32_MAX would turn into -1 if the index
    // were handled as a signed number.
    result.expect(factory->get_plugin_descriptor(factory, 1) == nullptr &&
                      factory->get_plugin_descriptor(factory, UINT32_MAX) == nullptr,
                  "a descriptor past the last");
    const clap_plugin_descriptor_t* d = factory->get_plugin_descriptor(factory, 0);
    if (!result.expect(d != nullptr, "no descriptor")) return;
    result.expect(d->id && !std::strcmp(d->id, "com.brennick-music.pulsewane"), "the id is not the edition's");
    result.expect(d->name && !std::strcmp(d->name, "Pulsewane"), "the name is not Pulsewane");
    result.expect(clapVersionIsCompatible(d->clap_version), "the descriptor's version is not 1.x");
    // Declared before the instances made with it, so it outlives both of them.
    TestHost host;
    result.expect(factory->create_plugin(factory, host.host(), "") == nullptr, "creates for an empty id");
    result.expect(factory->create_plugin(factory, nullptr, d->id) == nullptr, "creates without a host");
    const clap_plugin_t* plugin = factory->create_plugin(factory, host.host(), d->id);
    if (!result.expect(plugin != nullptr, "create refused")) return;
    result.expect(plugin->init(plugin), "init refused");
    // The plug-in has to remember that init succeeded: the second call must answer false, and the
    // instance must still survive destroy.
    result.expect(!plugin->init(plugin), "a second init accepted");
    plugin->destroy(plugin);
    // An instance destroyed without init.
    plugin = factory->create_plugin(factory, host.host(), d->id);
    if (plugin) plugin->destroy(plugin);
}

// Sends its requests group by group to one instance, so harm done by one request can still show in
// a later group. The queries come before activation, which only the blocks at the end need. calls
// is a running total for the caller's line of figures.
void invalidRequests(ClapContext& context, Result& result, int64_t& calls) {
    TestHost host;
    auto in = makeInstance(context, host, result);
    if (!in) return;
    const clap_plugin_t* p = in->plugin();
    const clap_plugin_params_t* params = in->params();
    auto* ports = in->extension<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
    const clap_plugin_gui_t* gui = in->gui();
    auto* presets = in->extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
    // The extensions used further down are tested here once, which is why later lines dereference
    // these pointers without asking again.
    if (!result.expect(params && ports && gui && presets && in->state(), "an extension is missing")) return;

    // Near misses that a comparison by prefix or without regard to case would let through. The
    // exception is clap.note-ports, a real CLAP extension that this plug-in is expected not to
    // offer.
    for (const char* id : {"", "clap.params.", "clap.paramsX", "CLAP.PARAMS", "clap.note-ports", "clap.gui/2"}) {
        ++calls;
        result.expect(p->get_extension(p, id) == nullptr, std::string("answers extension '") + id + "'");
    }
    clap_audio_port_info_t port;
    // Index 0 is the only port in each direction, so 1 is the first that must be refused.
    for (uint32_t index : {1u, 2u, 1000u, UINT32_MAX})
        for (bool input : {true, false}) {
            ++calls;
            result.expect(!ports->get(p, index, input, &port), "audio port " + std::to_string(index) + " exists");
        }
    result.expect(!ports->get(p, 0, true, nullptr), "audio port info into null");
    clap_param_info_t info;
    double value = 0.0;
    // The parameters are 0 to 6, and 7 is the first past them. The same number serves as an index
    // for get_info and as an id for get_value.
    for (uint32_t index : {7u, 8u, 255u, UINT32_MAX}) {
        calls += 2;
        result.expect(!params->get_info(p, index, &info), "parameter info " + std::to_string(index));
        result.expect(!params->get_value(p, index, &value), "parameter value of id " + std::to_string(index));
    }
    result.expect(!params->get_info(p, 0, nullptr) && !params->get_value(p, 0, nullptr),
                  "parameter answers into null");

    // Texts into buffers of every size up to a canary: never a byte past
    // the capacity, always terminated inside it.
    const double values[] = {0.0, 0.5, 1.0, 0.634999, -3.0, 1e300, std::nan(""), INFINITY, 12.0, 16.4, 16.5};
    // A sync's text exists for each entry 0..16 and the values that round to one.
    auto isEntry = [](double v) { return v >= -0.5 && v < 16.5; };
    // Ids 0 to 4 are the knobs, 5 and 6 the syncs, the last two no parameter at all. Nine ids,
    // eleven values and 25 capacities make 2475 calls.
    for (clap_id id : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, CLAP_INVALID_ID})
        for (double v : values)
            for (uint32_t capacity = 0; capacity <= 24; ++capacity) {
                GuardedBlock block;
                // Capacity 0 comes with a null pointer, so the plug-in must look at the capacity
                // before it writes even a terminator.
                bool ok = params->value_to_text(p, id, v, capacity ? block.text() : nullptr, capacity);
                ++calls;
                int32_t last = block.lastWritten();
                if (!result.expect(last < int32_t(capacity), "value_to_text(" + std::to_string(id) + ", " +
                                                                 std::to_string(v) + ") into " +
                                                                 std::to_string(capacity) + " bytes wrote byte " +
                                                                 std::to_string(last)))
                    continue;
                if (ok) result.expect(block.terminatedWithin(int32_t(capacity)), "an unterminated text");
                // Limits which requests may get a text but does not demand one, since a small
                // capacity may be refused. For a sync, 16.4 may have a text because it rounds to
                // 16, while 16.5, -3.0 and NaN may not.
                if (ok)
                    result.expect((id < 5 && std::isfinite(v)) || ((id == 5 || id == 6) && isEntry(v)),
                                  "a text for an id or value that is none");
            }
    const char* texts[] = {"", " ", "%", "Hz", "--1", "1e999", "nan", "0x1p3", "5 %%", "\xff\xfe",
                           "99999999999999999999999999999999", "1,5", "50 % x", "17", "1/3", "1/8 TT",
                           "Free", "1/8 T", "16", "1/4."};
    // Refusing a text is fine here; only an accepted one is judged. Id 9 is no parameter, so
    // accepting any text for it fails.
    for (clap_id id : {0u, 1u, 4u, 5u, 6u, 9u})
        for (const char* t : texts) {
            // 42 lies outside both 0..1 and 0..16, so an answer of true that leaves v unwritten
            // fails the range check below.
            double v = 42.0;
            ++calls;
            if (!params->text_to_value(p, id, t, &v)) continue;
            const bool sync = id == 5 || id == 6;
            result.expect(sync ? v >= 0.0 && v <= 16.0 && v == std::floor(v) : id < 5 && v >= 0.0 && v <= 1.0,
                          std::string("text_to_value('") + t + "') answered " + std::to_string(v));
        }
    // Each sync entry's text reads back to the entry.
    for (clap_id id : {5u, 6u})
        for (int entry = 0; entry <= 16; ++entry) {
            char text[32] = {};
            // No entry is -1, so a reader that answers true without storing a value cannot match.
            // The comparison is exact because entries are small whole numbers.
            double back = -1.0;
            calls += 2;
            result.expect(params->value_to_text(p, id, entry, text, sizeof text) &&
                              params->text_to_value(p, id, text, &back) && back == entry,
                          "sync " + std::to_string(id) + " entry " + std::to_string(entry) +
                              " does not read back from '" + text + "'");
        }
    result.expect(!params->text_to_value(p, 0, nullptr, &value) && !params->text_to_value(p, 0, "1", nullptr),
                  "text_to_value with null");

    // A GUI that was never created.
    uint32_t w = 0, h = 0;
    clap_window_t window{CLAP_WINDOW_API_X11, {}};
    // The window gets a handle that is not zero, so that the missing GUI, not an empty window, is
    // what set_parent has to refuse.
    window.x11 = 0x3ffffe;
    clap_gui_resize_hints_t hints{};
    result.expect(!gui->get_size(p, &w, &h) && !gui->set_parent(p, &window) && !gui->show(p) && !gui->hide(p) &&
                      !gui->set_size(p, 253, 400) && !gui->get_resize_hints(p, &hints),
                  "a GUI that was never created answers as if it were there");
    // These two calls return nothing to compare; they only have to come back without harm.
    gui->destroy(p);
    gui->suggest_title(p, "x");
    result.expect(!gui->is_api_supported(p, "cocoa", false) && !gui->create(p, nullptr, false) &&
                      !gui->create(p, "win32", false),
                  "another platform's GUI");
    // Two null text requests, six queries of the missing GUI, destroy and suggest_title, and three
    // requests about other platforms.
    calls += 13;

    // Presets and state with nothing to go on.
    for (const char* key : {"", "10", "-0", "+1", "1 ", "0\n", "９"}) {
        // A key must match in full: strtol, for one, would read a number from "+1", "-0" or "0\n".
        // The last key is a full-width digit, several bytes in UTF-8 and none of them an ASCII
        // digit.
        ++calls;
        result.expect(!presets->from_location(p, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, key),
                      std::string("preset key '") + key + "'");
    }
    result.expect(!presets->from_location(p, 7, nullptr, "1"), "a location kind that is none");
    result.expect(!in->state()->save(p, nullptr) && !in->state()->load(p, nullptr), "state through null streams");
    // The stream objects exist but their read and write functions are null, so testing the stream
    // pointer alone is not enough.
    clap_istream_t noRead{nullptr, nullptr};
    clap_ostream_t noWrite{nullptr, nullptr};
    result.expect(!in->state()->load(p, &noRead) && !in->state()->save(p, &noWrite), "streams without functions");

    // Blocks a host should never send: the plug-in refuses or does nothing,
    // and never writes where it was not given room.
    if (!result.expect(in->activate(48000.0, 1, 256) && in->startProcessing(), "activate refused")) return;
    std::vector<float> left(256 + 16, 0.5f), right(256 + 16, 0.5f);
    float* both[2] = {left.data(), right.data()};
    float* oneNull[2] = {left.data(), nullptr};
    // count is the number of output ports the block claims, kept apart from the buffer so that a
    // usable buffer can be sent with a count of 0.
    struct Odd {
        const char* what;
        clap_audio_buffer_t buffer;
        uint32_t count;
    };
    const Odd odd[] = {
        {"one channel", {both, nullptr, 1, 0, 0}, 1},
        {"a null channel", {oneNull, nullptr, 2, 0, 0}, 1},
        {"no single-precision data", {nullptr, nullptr, 2, 0, 0}, 1},
        {"no output port", {both, nullptr, 2, 0, 0}, 0},
    };
    EventList events;
    events.paramValue(3, 0, 0.25);
    for (const Odd& o : odd) {
        // The table is const and clap_process_t wants a mutable buffer, so each case works on a
        // copy. The blocks have no input port and no transport, leaving the output as the odd
        // part.
        clap_audio_buffer_t output = o.buffer;
        clap_process_t block{0, 256, nullptr, nullptr, &output, 0, o.count, events.list(), nullptr};
        ++calls;
        result.expect(p->process(p, &block) == CLAP_PROCESS_ERROR, std::string("processes a block with ") + o.what);
    }
    // Refusing the audio must not lose the host's parameter change. 0.25 is exact in binary, so
    // comparing with == is sound.
    result.expect(in->value(0) == 0.25, "the events of an unusable block were not applied");
    clap_process_t noLists{0, 16, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr};
    // With no frames there is nothing to render, so null buffers and null lists must be answered
    // with CONTINUE, not an error.
    noLists.frames_count = 0;
    result.expect(p->process(p, &noLists) == CLAP_PROCESS_CONTINUE, "an empty block without lists");
    in->deactivate();

    // Read last, so that the counts cover the whole life of the instance from creation to
    // deactivate.
    result.expect(host.otherRequests == 0,
                  std::to_string(host.otherRequests.load()) + " requests to restart, process or call back");
    result.expect(host.flushRequests == 0, "asked the host to flush with no editor change");
}

}  // namespace

// The descriptor checks run first and add nothing to the count; the figure covers invalidRequests
// alone.
void checkClapAnswers(ClapContext& context, Result& result) {
    int64_t calls = 0;
    descriptorAnswers(context, result);
    invalidRequests(context, result, calls);
    char figures[120];
    std::snprintf(figures, sizeof figures, "%lld invalid or edge requests answered", static_cast<long long>(calls));
    result.figures(figures);
}

}  // namespace validator::clap
