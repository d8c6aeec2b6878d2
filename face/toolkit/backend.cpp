// Which backend runs: the platform's when it can, else the offscreen one.
#include "face/toolkit/backend.h"
#include "face/toolkit/offscreen_backend.h"

#include <vector>

namespace tk {

namespace {

std::unique_ptr<Backend>& current() {
    static std::unique_ptr<Backend> backend;
    return backend;
}

// Backends replaced while their windows may still live.
std::vector<std::unique_ptr<Backend>>& retired() {
    static std::vector<std::unique_ptr<Backend>> list;
    return list;
}

}  // namespace

Backend& backend() {
    auto& b = current();
    if (!b) {
#ifdef PULSEWANE_X11_BACKEND
        b = makeX11Backend();
#endif
        if (!b) b = std::make_unique<offscreen::OffscreenBackend>();
    }
    return *b;
}

void setBackend(std::unique_ptr<Backend> b) {
    if (!b) return;
    if (current()) retired().push_back(std::move(current()));
    current() = std::move(b);
}

}  // namespace tk
