// A toolkit window of our own as a real top-level X window (the floating
// editor window, or a tool's window), its content's points times the
// window's backing scale in pixels: its size is fixed through the size
// hints, the floating level asks the window manager to keep it above
// (_NET_WM_STATE_ABOVE), and the window manager's close button
// (WM_DELETE_WINDOW) runs the toolkit window's close, as a click on a close
// button does.
#pragma once

#include "face/toolkit/x11/OwnedWindow.h"

namespace tk::x11 {

class TopLevel final : public OwnedWindow {
public:
    // For a toolkit window under construction: reads only its frame.
    static std::unique_ptr<TopLevel> create(ConnectionPtr connection, tk::Window& window);
    ~TopLevel() override = default;

    void setFrame(Rect frame) override;
    void show() override;
    void hide() override;
    void setLevel(int32_t level) override;
    void setTitle(const std::string& title) override;
    // The X window becomes the content times the scale in pixels.
    void setBackingScale(double scale) override;

private:
    TopLevel(ConnectionPtr connection, ::Window id, int width, int height);
    void handleEvent(XEvent& event) override;
    void placeAt(Rect content);
    void applyAbove();

    bool mapped = false;
    bool above = false;
};

}  // namespace tk::x11
