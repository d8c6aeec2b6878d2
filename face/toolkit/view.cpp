// Views: the tree, marks for redrawing, coordinates and hit testing.
#include "face/toolkit/internal.h"
#include "face/toolkit/toolkit.h"

namespace tk {

View::View(Rect frame) : frame_(frame) {}

View::~View() {
    for (auto& child : subviews_) child->superview_ = nullptr;
    detail::forgetViewHandle(this);
}

void View::setFrame(Rect frame) { frame_ = frame; }

Window* View::window() const {
    const View* v = this;
    while (v->superview_) v = v->superview_;
    return v->hostWindow_;
}

void View::addSubview(std::shared_ptr<View> child) { insertSubview(std::move(child), false); }

void View::addSubviewBelowAll(std::shared_ptr<View> child) {
    insertSubview(std::move(child), true);
}

void View::insertSubview(std::shared_ptr<View> child, bool atBack) {
    if (!child || child.get() == this) return;
    // A view cannot become a child of its own descendant.
    for (View* v = superview_; v; v = v->superview_)
        if (v == child.get()) return;
    child->removeFromSuperview();
    child->superview_ = this;
    if (atBack)
        subviews_.insert(subviews_.begin(), child);
    else
        subviews_.push_back(child);
    child->setNeedsDisplay(true);
}

void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    // Keep this view alive until it has left the parent's list.
    auto self = shared_from_this();
    auto& list = parent->subviews_;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    superview_ = nullptr;
    parent->setNeedsDisplay(true);
}

void View::setNeedsDisplay(bool flag) { needsDisplay_ = flag; }

void View::drawRect(Rect) {}
void View::mouseDown(const Event&) {}
void View::mouseDragged(const Event&) {}
void View::mouseUp(const Event&) {}
void View::mouseEntered(const Event&) {}
void View::mouseExited(const Event&) {}
void View::scrollWheel(const Event& event) {
    if (superview_) superview_->scrollWheel(event);
}
bool View::acceptsFirstMouse(const Event*) { return false; }
bool View::mouseDownCanMoveWindow() const { return true; }

// The root of a tree stands for the window's content, so its own origin
// does not count.
Point View::convertPointFromWindow(Point p) const {
    for (const View* v = this; v->superview_; v = v->superview_) {
        p.x -= v->frame_.x;
        p.y -= v->frame_.y;
    }
    return p;
}

Point View::convertPointToWindow(Point p) const {
    for (const View* v = this; v->superview_; v = v->superview_) {
        p.x += v->frame_.x;
        p.y += v->frame_.y;
    }
    return p;
}

View* View::hitTest(Point p) {
    Point local = p;
    if (superview_) {
        if (!frame_.contains(p)) return nullptr;
        local = {p.x - frame_.x, p.y - frame_.y};
    } else if (!bounds().contains(p)) {
        return nullptr;
    }
    // The root's children are hit in the root's own coordinates.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it)
        if (View* hit = (*it)->hitTest(local)) return hit;
    return this;
}

void View::setWantsLayer(bool flag) { wantsLayer_ = flag; }

}  // namespace tk
