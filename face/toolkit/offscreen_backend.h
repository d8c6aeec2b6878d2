// The offscreen backend's classes, for the toolkit's own sources; tests and
// tools use the functions of offscreen.h.
#pragma once

#include "face/toolkit/backend.h"

#include <deque>
#include <vector>

namespace tk::offscreen {

// Holds in plain public fields what a platform would keep for itself: an OffscreenWindow records
// the frame, level and shown state the toolkit last gave it, and an OffscreenBackend answers for
// screens and scale from fields that can be set beforehand.
class OffscreenWindow : public NativeWindow {
public:
    explicit OffscreenWindow(Window& window) : window(window) {}
    ~OffscreenWindow() override;

    void setFrame(Rect frame) override { this->frame = frame; }
    void show() override { shown = true; }
    void hide() override { shown = false; }
    void setLevel(int32_t level) override { this->level = level; }
    void present(cairo_surface_t* surface, Rect dirty) override;

    Window& window;
    Rect frame{};
    bool shown = false;
    int32_t level = 0;
    cairo_surface_t* last = nullptr;
    int presents = 0;
    Rect lastDirty{};
};

class OffscreenBackend : public Backend {
public:
    std::vector<ScreenPtr> screens() override { return screensList; }
    std::optional<double> resourceScaleFactor() override { return resourceScale; }
    // Window's constructor copies this value, so a change to scale reaches only windows created
    // afterwards.
    double initialBackingScale() const override { return scale; }
    std::unique_ptr<NativeWindow> createNativeWindow(Window& window) override;
    void dispatchEvents() override;

    struct Input {
        // Weak, so a waiting event does not keep its window alive; lock it and check for null
        // before delivery.
        std::weak_ptr<Window> window;
        Event event;
    };

    std::vector<ScreenPtr> screensList{std::make_shared<Screen>(Rect{0, 0, 1920, 1080})};
    double scale = 1.0;
    std::optional<double> resourceScale;
    std::deque<Input> queue;
};

}  // namespace tk::offscreen
