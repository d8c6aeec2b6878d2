// The offscreen backend's classes, for the toolkit's own sources; tests and
// tools use the functions of offscreen.h.
#pragma once

#include "face/toolkit/backend.h"

#include <deque>
#include <vector>

namespace tk::offscreen {

class OffscreenWindow : public NativeWindow {
public:
    explicit OffscreenWindow(Window& window) : window_(window) {}
    ~OffscreenWindow() override;

    void setFrame(Rect frame) override { frame_ = frame; }
    void show() override { shown_ = true; }
    void hide() override { shown_ = false; }
    void setLevel(int32_t level) override { level_ = level; }
    void present(cairo_surface_t* surface, Rect dirty) override;

    Window& window_;
    Rect frame_{};
    bool shown_ = false;
    int32_t level_ = 0;
    // An owned cairo reference, null until the first present; the destructor releases it.
    cairo_surface_t* last_ = nullptr;
    int presents_ = 0;
    Rect lastDirty_{};
};

class OffscreenBackend : public Backend {
public:
    // Answers a copy of the list, so a caller can keep walking it while setScreens replaces the
    // backend's own.
    std::vector<ScreenPtr> screens() override { return screens_; }
    std::optional<double> resourceScaleFactor() override { return resourceScale_; }
    double initialBackingScale() const override { return scale_; }
    std::unique_ptr<NativeWindow> createNativeWindow(Window& window) override;
    void dispatchEvents() override;

    // The weak pointer lets a window die with input still queued; dispatchEvents skips such
    // entries.
    struct Input {
        std::weak_ptr<Window> window;
        Event event;
    };

    // Starts with one screen so that windows can be placed without any setup; Screen::mainScreen
    // falls back to the first entry when none holds the key window's centre.
    std::vector<ScreenPtr> screens_{std::make_shared<Screen>(Rect{0, 0, 1920, 1080})};
    double scale_ = 1.0;
    std::optional<double> resourceScale_;
    std::deque<Input> queue_;
};

}  // namespace tk::offscreen
