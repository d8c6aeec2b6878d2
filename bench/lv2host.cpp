// pulsewane-lv2host: one LV2 plug-in timed the way lilv's lv2bench times it
// (instantiated at 48 kHz, every control input at its default, the audio
// inputs on one buffer of silence and the outputs on another, blocks of a
// fixed size), for the plug-ins lv2bench skips because they require
// features it does not offer: this host offers urid:map, options (the
// block lengths and the sample rate) and buf-size:boundedBlockLength.
//
//   pulsewane-lv2host [-b BLOCK] [-n FRAMES] URI
//   pulsewane-lv2host -c URI
//
// Prints "SECONDS URI": the time of the run calls alone, as lv2bench does.
// With -c it times instances instead: once a first instance is alive (the
// module loaded, whatever it builds once done), 64 more are instantiated
// and activated, and it prints "MICROSECONDS BYTES URI": the time of each
// (instantiate and activate) and the heap each holds.
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct UridMap {
    std::vector<std::string> uris;
    static LV2_URID map(LV2_URID_Map_Handle handle, const char* uri) {
        auto& uris = static_cast<UridMap*>(handle)->uris;
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
        uris.emplace_back(uri);
        return static_cast<LV2_URID>(uris.size());
    }
};

int usage() {
    std::fprintf(stderr, "usage: pulsewane-lv2host [-b BLOCK] [-n FRAMES] URI | -c URI\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    uint32_t block = 512;
    uint64_t frames = 1u << 19;
    const char* uri = nullptr;
    bool creation = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-c"))
            creation = true;
        else if (!std::strcmp(argv[i], "-b") && i + 1 < argc)
            block = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (!std::strcmp(argv[i], "-n") && i + 1 < argc)
            frames = std::strtoull(argv[++i], nullptr, 10);
        else if (!uri && argv[i][0] != '-')
            uri = argv[i];
        else
            return usage();
    }
    if (!uri || block == 0) return usage();

    LilvWorld* world = lilv_world_new();
    lilv_world_load_all(world);
    LilvNode* uriNode = lilv_new_uri(world, uri);
    const LilvPlugin* plugin =
        lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uriNode);
    if (!plugin) {
        std::fprintf(stderr, "no plug-in %s\n", uri);
        return 1;
    }

    constexpr double kRate = 48000.0;
    UridMap uridMap;
    LV2_URID_Map map{&uridMap, &UridMap::map};
    const int32_t blockLength = static_cast<int32_t>(block);
    const float rate = static_cast<float>(kRate);
    const LV2_URID intType = UridMap::map(&uridMap, LV2_ATOM__Int);
    const LV2_URID floatType = UridMap::map(&uridMap, LV2_ATOM__Float);
    const LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, UridMap::map(&uridMap, LV2_BUF_SIZE__minBlockLength),
         sizeof(int32_t), intType, &blockLength},
        {LV2_OPTIONS_INSTANCE, 0, UridMap::map(&uridMap, LV2_BUF_SIZE__maxBlockLength),
         sizeof(int32_t), intType, &blockLength},
        {LV2_OPTIONS_INSTANCE, 0, UridMap::map(&uridMap, LV2_BUF_SIZE__nominalBlockLength),
         sizeof(int32_t), intType, &blockLength},
        {LV2_OPTIONS_INSTANCE, 0, UridMap::map(&uridMap, LV2_PARAMETERS__sampleRate),
         sizeof(float), floatType, &rate},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    };
    const LV2_Feature mapFeature{LV2_URID__map, &map};
    const LV2_Feature optionsFeature{LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
    const LV2_Feature boundedFeature{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    const LV2_Feature* const features[] = {&mapFeature, &optionsFeature, &boundedFeature, nullptr};

    LilvInstance* instance = lilv_plugin_instantiate(plugin, kRate, features);
    if (!instance) {
        std::fprintf(stderr, "%s could not be instantiated\n", uri);
        return 1;
    }
    if (creation) {
        constexpr int kMore = 64;
        std::vector<LilvInstance*> more(kMore);
        malloc_trim(0);
        const struct mallinfo2 before = mallinfo2();
        const auto start = std::chrono::steady_clock::now();
        for (auto& m : more) {
            m = lilv_plugin_instantiate(plugin, kRate, features);
            if (m) lilv_instance_activate(m);
        }
        const auto end = std::chrono::steady_clock::now();
        const struct mallinfo2 after = mallinfo2();
        const double bytes = (double(after.uordblks + after.hblkhd) -
                              double(before.uordblks + before.hblkhd)) / kMore;
        std::printf("%.3f %.0f %s\n",
                    std::chrono::duration<double, std::micro>(end - start).count() / kMore, bytes,
                    uri);
        for (auto* m : more) {
            if (!m) continue;
            lilv_instance_deactivate(m);
            lilv_instance_free(m);
        }
        lilv_instance_free(instance);
        lilv_node_free(uriNode);
        lilv_world_free(world);
        return 0;
    }

    LilvNode* audio = lilv_new_uri(world, LV2_CORE__AudioPort);
    LilvNode* control = lilv_new_uri(world, LV2_CORE__ControlPort);
    LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
    LilvNode* atomPort = lilv_new_uri(world, LV2_ATOM__AtomPort);
    const uint32_t ports = lilv_plugin_get_num_ports(plugin);
    std::vector<float> silence(block, 0.0f), output(block, 0.0f);
    std::vector<float> controls(ports, 0.0f);
    // Atom ports: an empty sequence in, room for one out.
    std::vector<std::vector<uint64_t>> atoms(ports);
    const LV2_URID sequenceType = UridMap::map(&uridMap, LV2_ATOM__Sequence);
    const LV2_URID chunkType = UridMap::map(&uridMap, LV2_ATOM__Chunk);
    for (uint32_t p = 0; p < ports; ++p) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
        const bool in = lilv_port_is_a(plugin, port, input);
        if (lilv_port_is_a(plugin, port, audio)) {
            lilv_instance_connect_port(instance, p, in ? silence.data() : output.data());
        } else if (lilv_port_is_a(plugin, port, control)) {
            LilvNode* value = nullptr;
            lilv_port_get_range(plugin, port, &value, nullptr, nullptr);
            if (value) controls[p] = lilv_node_as_float(value);
            lilv_node_free(value);
            lilv_instance_connect_port(instance, p, &controls[p]);
        } else if (lilv_port_is_a(plugin, port, atomPort)) {
            atoms[p].assign(1024, 0);
            auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(atoms[p].data());
            sequence->atom.type = in ? sequenceType : chunkType;
            sequence->atom.size = in ? sizeof(LV2_Atom_Sequence_Body)
                                     : static_cast<uint32_t>(1024 * 8 - sizeof(LV2_Atom));
            lilv_instance_connect_port(instance, p, sequence);
        } else {
            lilv_instance_connect_port(instance, p, nullptr);
        }
    }

    lilv_instance_activate(instance);
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t done = 0; done < frames; done += block) {
        const uint64_t n = frames - done < block ? frames - done : block;
        lilv_instance_run(instance, static_cast<uint32_t>(n));
    }
    const auto end = std::chrono::steady_clock::now();
    lilv_instance_deactivate(instance);
    std::printf("%.9f %s\n", std::chrono::duration<double>(end - start).count(), uri);

    lilv_instance_free(instance);
    lilv_node_free(audio);
    lilv_node_free(control);
    lilv_node_free(input);
    lilv_node_free(atomPort);
    lilv_node_free(uriNode);
    lilv_world_free(world);
    return 0;
}
