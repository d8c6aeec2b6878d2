// The host's window as the toolkit sees it in the embedded mode: a toolkit
// window whose content view stands for the host's X window, shown through a
// child window of ours that covers it.
//
// The toolkit window's frame is the host window's geometry (its content is
// all of it: no title bar) in points, its pixels divided by the backing
// scale, so the editor's enlarge step resizes the host's window itself, with
// XResizeWindow, to the points times the scale. We listen to the host window's
// structure to follow its size and to learn when it is destroyed; from then
// on nothing more is sent about it or about our child, which went with it.
#pragma once

#include "toolkit/x11/OwnedWindow.h"

namespace tk::x11 {

class ForeignParent final : public OwnedWindow {
public:
    // Our child window inside `parent`, or null when the parent is not a
    // window of this display (any error of the server, e.g. BadWindow).
    // Costs a round trip or two: it runs once per open.
    static std::unique_ptr<ForeignParent> adopt(ConnectionPtr connection, ::Window parent,
                                                Rect* screenFrame);
    ~ForeignParent() override;

    void setFrame(Rect frame) override;
    void show() override;
    void hide() override;
    void setLevel(int32_t) override {}
    void setBackingScale(double scale) override;

    ::Window parent() const { return parent_; }

private:
    ForeignParent(ConnectionPtr connection, ::Window parent, ::Window child, Visual* visual,
                  int width, int height);
    void handleEvent(XEvent& event) override;

    ::Window parent_;
    int width_;   // the host window's size in pixels
    int height_;
    double scale_ = 1.0;  // the pixels per point of the toolkit frame
};

}  // namespace tk::x11
