// The view tree: order of children, moving a child, hit testing and
// coordinate conversion with the origin at each view's lower-left corner.
#include "face/toolkit/toolkit.h"

#include <gtest/gtest.h>

using namespace tk;

namespace {

// Builds small trees of plain views, mostly without a window, and checks the links between parent
// and child and the geometry that follows from them. A view's frame is given in its parent's
// coordinates, so hit testing works down the tree and conversion takes in the offsets of the
// ancestors. Subviews are listed from back to front, and that order decides which of two
// overlapping views is hit.
ViewPtr view(float x, float y, float w, float h) { return std::make_shared<View>(Rect{x, y, w, h}); }

TEST(ViewTree, AddSubviewPutsInFrontAndBelowAllPutsBehind) {
    auto root = view(0, 0, 100, 100);
    auto a = view(0, 0, 10, 10), b = view(0, 0, 10, 10), c = view(0, 0, 10, 10);
    root->addSubview(a);
    root->addSubview(b);
    root->addSubviewBelowAll(c);
    // Stops the test here if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(root->subviews().size(), 3u);
    // Index 0 is the rearmost: c, added last but below all, comes before a and b, which keep their
    // order.
    EXPECT_EQ(root->subviews()[0], c);
    EXPECT_EQ(root->subviews()[1], a);
    EXPECT_EQ(root->subviews()[2], b);
    EXPECT_EQ(c->superview(), root.get());
}

TEST(ViewTree, AChildThatHasAParentLeavesItFirst) {
    auto first = view(0, 0, 50, 50), second = view(0, 0, 50, 50), child = view(1, 1, 5, 5);
    first->addSubview(child);
    // No removal is asked for: adding alone has to take the child off the first parent's list, or
    // it would stand in two trees.
    second->addSubview(child);
    EXPECT_TRUE(first->subviews().empty());
    EXPECT_EQ(child->superview(), second.get());
    child->removeFromSuperview();
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_TRUE(second->subviews().empty());
}

TEST(ViewTree, AViewCannotBecomeItsOwnAncestor) {
    auto parent = view(0, 0, 50, 50), child = view(0, 0, 5, 5);
    parent->addSubview(child);
    // Both calls must be refused without a change to the tree. A loop would leave no root for a
    // walk up through the superviews to end at.
    child->addSubview(parent);
    child->addSubview(child);
    EXPECT_EQ(parent->superview(), nullptr);
    EXPECT_TRUE(child->subviews().empty());
}

TEST(ViewTree, HitTestFindsTheFrontmostViewUnderThePoint) {
    auto root = view(0, 0, 200, 200);
    auto back = view(10, 10, 100, 100);   // covers 10..110
    auto front = view(50, 50, 100, 100);  // covers 50..150, in front
    auto inner = view(5, 5, 10, 10);      // inside back: 15..25
    root->addSubview(back);
    root->addSubview(front);
    back->addSubview(inner);
    // Edges are half open: front covers 50 up to but not including 150, so (149, 149) hits it and
    // (150, 150) falls through to the root. At (60, 60) back and front overlap and the front one
    // wins. A point outside the root, such as x 200, yields null.
    struct Case {
        Point p;
        View* expected;
    } cases[] = {
        {{60, 60}, front.get()},  {{20, 20}, inner.get()}, {{30, 30}, back.get()},
        {{149, 149}, front.get()}, {{150, 150}, root.get()}, {{5, 5}, root.get()},
        {{-1, 5}, nullptr},        {{200, 5}, nullptr},
    };
    for (auto& c : cases)
        EXPECT_EQ(root->hitTest(c.p), c.expected) << c.p.x << "," << c.p.y;
}

TEST(ViewTree, PointsConvertThroughEveryAncestorButTheRoot) {
    auto root = view(300, 300, 200, 200);  // stands for the window's content
    auto mid = view(20, 30, 100, 100);
    auto leaf = view(5, 7, 10, 10);
    root->addSubview(mid);
    mid->addSubview(leaf);
    // x is 30 - 20 - 5 = 5 and y is 40 - 30 - 7 = 3. The root's own 300, 300 is not subtracted,
    // because its corner is the window's origin.
    Point local = leaf->convertPointFromWindow({30, 40});
    EXPECT_FLOAT_EQ(local.x, 5);
    EXPECT_FLOAT_EQ(local.y, 3);
    Point back = leaf->convertPointToWindow(local);
    EXPECT_FLOAT_EQ(back.x, 30);
    EXPECT_FLOAT_EQ(back.y, 40);
    EXPECT_FLOAT_EQ(root->convertPointFromWindow({1, 2}).x, 1);
}

TEST(ViewTree, WindowIsTheOneHoldingTheTreesRoot) {
    auto window = Window::create({0, 0, 100, 100}, 0, BackingStoreBuffered, true, nullptr);
    auto child = view(0, 0, 10, 10), grandchild = view(0, 0, 5, 5);
    child->addSubview(grandchild);
    EXPECT_EQ(grandchild->window(), nullptr);
    window->contentView()->addSubview(child);
    // The grandchild was attached before its parent had a window, so the answer must follow the
    // present tree and not the state at the time of adding.
    EXPECT_EQ(grandchild->window(), window.get());
    child->removeFromSuperview();
    EXPECT_EQ(grandchild->window(), nullptr);
}

TEST(ViewTree, ALayerIsThereOnlyWhenWanted) {
    auto v = view(0, 0, 10, 10);
    EXPECT_EQ(v->layer(), nullptr);
    v->setWantsLayer(true);
    // Guards the calls below, which go through the layer pointer.
    ASSERT_NE(v->layer(), nullptr);
    v->layer()->setCornerRadius(15);
    v->layer()->setBackgroundColor(Color::blackColor());
    EXPECT_EQ(v->layer()->cornerRadius(), 15);
    EXPECT_EQ(v->layer()->backgroundColor(), Color::blackColor());
}

}  // namespace
