// Views: the tree, marks for redrawing, coordinates and hit testing.
#include "face/toolkit/internal.h"
#include "face/toolkit/toolkit.h"

namespace tk {

View::View(Rect frame) : frameRect(frame) {}

View::~View() {
    for (auto& child : subviewsList) child->superviewPtr = nullptr;
    detail::forgetViewHandle(this);
}

void View::setFrame(Rect frame) { frameRect = frame; }

Window* View::window() const {
    const View* v = this;
    while (v->superviewPtr) v = v->superviewPtr;
    return v->hostWindow;
}

void View::addSubview(std::shared_ptr<View> child) { insertSubview(std::move(child), false); }

void View::addSubviewBelowAll(std::shared_ptr<View> child) {
    insertSubview(std::move(child), true);
}

void View::insertSubview(std::shared_ptr<View> child, bool atBack) {
    if (!child || child.get() == this) return;
    // A view cannot become a child of its own descendant.
    for (View* v = superviewPtr; v; v = v->superviewPtr)
        if (v == child.get()) return;
    child->removeFromSuperview();
    child->superviewPtr = this;
    if (atBack)
        subviewsList.insert(subviewsList.begin(), child);
    else
        subviewsList.push_back(child);
    child->setNeedsDisplay(true);
}

void View::removeFromSuperview() {
    View* parent = superviewPtr;
    if (!parent) return;
    // Keep this view alive until it has left the parent's list.
    auto self = shared_from_this();
    auto& list = parent->subviewsList;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    superviewPtr = nullptr;
    parent->setNeedsDisplay(true);
}

void View::setNeedsDisplay(bool flag) { needsDisplayFlag = flag; }

void View::drawRect(Rect) {}
void View::mouseDown(const Event&) {}
void View::mouseDragged(const Event&) {}
void View::mouseUp(const Event&) {}
void View::mouseEntered(const Event&) {}
void View::mouseExited(const Event&) {}
void View::scrollWheel(const Event& event) {
    if (superviewPtr) superviewPtr->scrollWheel(event);
}
bool View::acceptsFirstMouse(const Event*) { return false; }
bool View::mouseDownCanMoveWindow() const { return true; }

// The root of a tree stands for the window's content, so its own origin
// does not count.
Point View::convertPointFromWindow(Point p) const {
    for (const View* v = this; v->superviewPtr; v = v->superviewPtr) {
        p.x -= v->frameRect.x;
        p.y -= v->frameRect.y;
    }
    return p;
}

Point View::convertPointToWindow(Point p) const {
    for (const View* v = this; v->superviewPtr; v = v->superviewPtr) {
        p.x += v->frameRect.x;
        p.y += v->frameRect.y;
    }
    return p;
}

View* View::hitTest(Point p) {
    Point local = p;
    if (superviewPtr) {
        if (!frameRect.contains(p)) return nullptr;
        local = {p.x - frameRect.x, p.y - frameRect.y};
    } else if (!bounds().contains(p)) {
        return nullptr;
    }
    // The root's children are hit in the root's own coordinates.
    for (auto it = subviewsList.rbegin(); it != subviewsList.rend(); ++it)
        if (View* hit = (*it)->hitTest(local)) return hit;
    return this;
}

void View::setWantsLayer(bool flag) { wantsLayerFlag = flag; }

}  // namespace tk
