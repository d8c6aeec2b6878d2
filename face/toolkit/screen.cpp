// Screens come from the backend; the main one holds the key window.
#include "face/toolkit/backend.h"
#include "face/toolkit/internal.h"

namespace tk {

std::vector<std::shared_ptr<Screen>> Screen::screens() { return backend().screens(); }

std::optional<double> Screen::resourceScaleFactor() { return backend().resourceScaleFactor(); }

std::shared_ptr<Screen> Screen::mainScreen() {
    auto all = screens();
    if (all.empty()) return nullptr;
    if (Window* key = detail::keyWindow()) {
        Rect f = key->frame();
        Point centre{f.x + f.width / 2, f.y + f.height / 2};
        for (auto& s : all)
            if (s->frame().contains(centre)) return s;
    }
    return all.front();
}

}  // namespace tk
