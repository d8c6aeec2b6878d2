// pulsewane-lv2-ttl BUNDLE_DIR: writes the LV2 bundle's TTL files, run at
// build time. Each file is written beside its place and renamed into it, so
// a failed run leaves no half file for a host to read.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "lv2/ttl/bundle_files.h"

namespace {

struct File {
    const char* name;
    std::string (*text)();
};

constexpr File kFiles[] = {
    {"manifest.ttl", manifestTtl},
    {"pulsewane.ttl", pluginTtl},
    {"pulsewane_ui.ttl", uiTtl},
    {"presets.ttl", presetsTtl},
};

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::path partial = path;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) throw std::runtime_error("cannot write " + partial.string());
    }
    std::filesystem::rename(partial, path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pulsewane-lv2-ttl BUNDLE_DIR\n");
        return 2;
    }
    try {
        std::filesystem::path bundle = argv[1];
        std::filesystem::create_directories(bundle);
        for (const File& file : kFiles) writeFile(bundle / file.name, file.text());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pulsewane-lv2-ttl: %s\n", e.what());
        return 1;
    }
    return 0;
}
