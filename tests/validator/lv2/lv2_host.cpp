/*
 * Opens an LV2 DSP binary, or picks it out of a bundle folder, and ties each plug-in instance to
 * the order of calls a host must keep. Loading settles on one file, opens it, takes its entry
 * point and looks up the suite's plug-in once. Descriptors point into the opened library and
 * instances hold no reference to the module, so both must be gone before the Lv2Module is
 * destroyed and closes it.
 */
#include "tests/validator/lv2/lv2_host.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "tests/validator/elf_file.h"
#include "tests/validator/lv2/lv2_ports.h"

namespace validator {

const LV2_Feature* const kNoFeatures[] = {nullptr};

namespace {

bool isDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The shared objects of a bundle folder that export lv2_descriptor (a
// bundle also holds the UI binary, which exports lv2ui_descriptor).
std::vector<std::string> dspBinaries(const std::string& folder) {
    std::vector<std::string> found;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return found;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        // The length test also keeps `size() - 3` from wrapping on short names. "a.so" passes,
        // while a bare ".so" and "a.so.1" are skipped.
        if (name.size() < 4 || name.compare(name.size() - 3, 3, ".so") != 0) continue;
        std::string path = folder + "/" + name;
        std::string error;
        auto info = readElf(path, error);
        if (info &&
            std::count(info->exportedSymbols.begin(), info->exportedSymbols.end(), "lv2_descriptor"))
            found.push_back(path);
    }
    closedir(dir);
    // readdir promises no order, so sorting makes the list repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

std::unique_ptr<Lv2Module> Lv2Module::load(const std::string& path, std::string& error) {
    std::string binary = path;
    if (isDirectory(path)) {
        std::string folder = path;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        auto found = dspBinaries(folder);
        // A folder that cannot be opened ends here too, reported as holding 0.
        if (found.size() != 1) {
            error = "the bundle " + folder + " holds " + std::to_string(found.size()) +
                    " shared objects exporting lv2_descriptor, not one";
            return nullptr;
        }
        binary = found.front();
    }
    // RTLD_NOW makes unresolved functions fail here rather than in the middle of a later run, and
    // RTLD_LOCAL keeps the plug-in's symbols from serving libraries loaded afterwards.
    void* handle = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = why ? why : "dlopen failed";
        return nullptr;
    }
    auto entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(handle, "lv2_descriptor"));
    if (!entry) {
        error = "no lv2_descriptor in " + binary;
        dlclose(handle);
        return nullptr;
    }
    // From here the module owns the handle and its destructor closes it; the failure path above
    // had to do so by hand.
    std::unique_ptr<Lv2Module> module(new Lv2Module);
    module->handle = handle;
    module->entry = entry;
    module->binaryPath = binary;
    size_t slash = binary.rfind('/');
    module->bundle = slash == std::string::npos ? "./" : binary.substr(0, slash + 1);
    // A missing plug-in does not fail the load: plugin() then answers null, and callers must be
    // ready for that.
    module->pluginDescriptor = module->find(kPluginUri);
    return module;
}

Lv2Module::~Lv2Module() {
    if (handle) dlclose(handle);
}

const LV2_Descriptor* Lv2Module::find(const char* uri) const {
    // The bound ends the search even if the library never answers null.
    for (uint32_t i = 0; i < 64; ++i) {
        const LV2_Descriptor* d = entry(i);
        if (!d) return nullptr;
        if (d->URI && std::strcmp(d->URI, uri) == 0) return d;
    }
    return nullptr;
}

std::unique_ptr<Lv2Instance> Lv2Instance::create(const LV2_Descriptor* descriptor, double sampleRate,
                                                 const std::string& bundlePath,
                                                 const LV2_Feature* const* features) {
    LV2_Handle h = descriptor->instantiate(descriptor, sampleRate, bundlePath.c_str(), features);
    if (!h) return nullptr;
    return std::unique_ptr<Lv2Instance>(new Lv2Instance(descriptor, h, sampleRate));
}

Lv2Instance::~Lv2Instance() {
    // Does nothing when the instance is not active, so cleanup follows a deactivate only where one
    // is due.
    deactivate();
    d->cleanup(handle);
}

void Lv2Instance::activate() {
    if (isActive) return;
    // LV2 lets a plug-in leave this function null; the state is tracked all the same, so the calls
    // stay paired.
    if (d->activate) d->activate(handle);
    isActive = true;
}

void Lv2Instance::deactivate() {
    if (!isActive) return;
    if (d->deactivate) d->deactivate(handle);
    isActive = false;
}

}  // namespace validator
