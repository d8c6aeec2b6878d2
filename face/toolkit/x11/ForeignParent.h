// The host's window as the toolkit sees it in the embedded mode: a toolkit
// window shown through a child window of ours inside the host's X window.
// Two kinds:
//   covering   - the toolkit window's content stands for the host's window
//                and our child covers it. The frame is the host window's
//                geometry (no title bar) when we adopt it, in points, its
//                pixels divided by the backing scale, so the editor's enlarge
//                step resizes the host's window itself, with XResizeWindow,
//                to the points times the scale, and our child with it (a
//                VST 2 host). A resize by the host is not followed: our child
//                keeps the size the toolkit gave it, since hosts answer its
//                size with their own (Ardour sizes its window to our child's
//                plus a margin, then its socket sizes the window it gave us
//                to that), and following them would loop.
//   fixed size - our child has a size of its own at the host window's
//                top-left corner, the content's points times the backing
//                scale in pixels, and says in its size hints that the size
//                is fixed (minimum = maximum = base); the host sizes its
//                window from ours (an LV2 host reads the hints), so the
//                host's window is never resized and its size not followed.
// Either way we listen to the host window's structure only to learn when it
// is destroyed; from then on nothing more is sent about it or about our child,
// which went with it.
#pragma once

#include "face/toolkit/x11/OwnedWindow.h"

namespace tk::x11 {

class ForeignParent final : public OwnedWindow {
public:
    // Our child window inside `parent`, or null when the parent is not a
    // window of this display (any error of the server, e.g. BadWindow).
    // Costs a round trip or two: it runs once per open.
    static std::unique_ptr<ForeignParent> adopt(ConnectionPtr connection, ::Window parent,
                                                Rect* screenFrame);
    // The fixed-size kind, `width` by `height` pixels.
    static std::unique_ptr<ForeignParent> adoptWithFixedSize(ConnectionPtr connection,
                                                             ::Window parent, int width,
                                                             int height, Rect* screenFrame);
    ~ForeignParent() override;

    void setFrame(Rect frame) override;
    void show() override;
    void hide() override;
    void setLevel(int32_t) override {}
    void setBackingScale(double scale) override;

    ::Window parent() const { return parentValue; }

private:
    // fixedWidth and fixedHeight are 0 for the covering kind.
    static std::unique_ptr<ForeignParent> create(ConnectionPtr connection, ::Window parent,
                                                 int fixedWidth, int fixedHeight,
                                                 Rect* screenFrame);
    ForeignParent(ConnectionPtr connection, ::Window parent, ::Window child, Visual* visual,
                  int width, int height, bool fixed);
    void handleEvent(XEvent& event) override;
    void setFixedSizeHints();

    ::Window parentValue;
    // Our child's size in pixels: the host window's at first, for the covering kind.
    int childWidth;
    int childHeight;
    const bool fixed;
    double scaleValue = 1.0;  // the pixels per point of the toolkit frame
};

}  // namespace tk::x11
