// Bundles: NAME.vst/Contents/{x86_64-linux,Resources} and the flat
// NAME.lv2/{X.so,Resources}. The plug-in's own bundle is found from the
// address of this code, so that a host's working directory or executable
// never decides which pictures the editor shows.
#include "face/toolkit/toolkit.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

namespace tk {

namespace {

std::string& overridePath() {
    static std::string path;
    return path;
}

std::string parentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string leafOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// LV2 bundles are flat: the binaries and Resources side by side.
bool isFlatBundle(const std::string& bundlePath) { return endsWith(bundlePath, ".lv2"); }

bool isFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file of the loaded object (the .so, or the executable it is linked
// into) that holds this function.
std::string ownObjectPath() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&ownObjectPath), &info) || !info.dli_fname) return "";
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved)) return "";
    return resolved;
}

}  // namespace

Bundle Bundle::bundleForClass() {
    if (!overridePath().empty()) return bundleWithPath(overridePath());
    std::string binaryDir = parentOf(ownObjectPath());
    // .../NAME.lv2/X.so
    if (isFlatBundle(binaryDir)) return bundleWithPath(binaryDir);
    // .../NAME.vst/Contents/x86_64-linux/X.so
    std::string contents = parentOf(binaryDir);
    if (leafOf(binaryDir) != "x86_64-linux" || leafOf(contents) != "Contents") return Bundle{};
    return bundleWithPath(parentOf(contents));
}

Bundle Bundle::bundleWithPath(std::string bundlePath) {
    Bundle b;
    while (bundlePath.size() > 1 && bundlePath.back() == '/') bundlePath.pop_back();
    b.path = std::move(bundlePath);
    return b;
}

void Bundle::setBundleForClassOverride(std::string bundlePath) {
    overridePath() = std::move(bundlePath);
}

std::string Bundle::resourcePath() const {
    if (path.empty()) return "";
    return path + (isFlatBundle(path) ? "/Resources" : "/Contents/Resources");
}

std::string Bundle::pathForImageResource(const std::string& name) const {
    if (path.empty() || name.empty() || name.find('/') != std::string::npos) return "";
    // PNG is the one type the toolkit decodes.
    std::string file = resourcePath() + "/" + name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
        return isFile(file) ? file : "";
    file += ".png";
    return isFile(file) ? file : "";
}

std::string Bundle::pathForResource(const std::string& name, const std::string& type) const {
    if (path.empty() || name.empty() || name.find('/') != std::string::npos ||
        type.find('/') != std::string::npos)
        return "";
    std::string file = resourcePath() + "/" + name + (type.empty() ? "" : "." + type);
    return isFile(file) ? file : "";
}

}  // namespace tk
