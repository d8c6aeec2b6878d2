// The editor object: its rectangle, the three kinds of handle, and what
// close and a second open leave behind.
#include "EditorFixture.h"

using namespace editortest;

namespace {

using EditorTest = EditorFixture;

// The arguments go height first: top and left must be 0, so (400, 253) means a face 253 wide and
// 400 tall.
bool rectIs(const ERect& r, int16_t bottom, int16_t right) {
    return r.top == 0 && r.left == 0 && r.bottom == bottom && r.right == right;
}

// A host may ask for the size before it opens anything, so the rectangle must hold without a view
// having been built.
TEST_F(EditorTest, TheRectangleIsTheFaceBeforeTheFirstOpen) {
    EXPECT_TRUE(rectIs(rect(), 400, 253));
    EXPECT_TRUE(synth->getAeffect()->flags & effFlagsHasEditor);
    EXPECT_FALSE(editor().editorOpen.load());
    EXPECT_EQ(view(), nullptr);
}

TEST_F(EditorTest, AnEmbeddedOpenEnlargesTheHostWindow) {
    struct Case {
        float frameHeight;
        float contentHeight;
        float newHeight;
    };
    // The new height is the frame's height less the content's, plus the face's 400: 500 - 478 +
    // 400 = 422. With 477.5 the sum is 422.5 and the half point is dropped. The width becomes 253
    // and the origin stays.
    const Case cases[] = {{500, 478, 422}, {500, 477.5f, 422}, {300, 300, 400}, {100, 0, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentHeight);
        HostWindow host({120, 80, 640, c.frameHeight}, c.contentHeight);
        ASSERT_TRUE(editor().open(host.handle()));
        EXPECT_EQ(host.window->frame(), (tk::Rect{120, 80, 253, c.newHeight}));
        EXPECT_TRUE(rectIs(rect(), 400, 253));
        ASSERT_EQ(host.parent->subviews().size(), 1u);
        EXPECT_EQ(host.parent->subviews()[0].get(), view());
        EXPECT_EQ(view()->frame(), (tk::Rect{0, 0, 253, 400}));
        EXPECT_TRUE(editor().editorOpen.load());
        editor().close();
    }
}

// With no content view its height counts as 0, so the whole frame is added to the face: 300 + 400
// = 700.
TEST_F(EditorTest, AWindowWithoutContentCountsItsWholeFrame) {
    EXPECT_EQ(vseditor10::enlargedHostFrame({5, 6, 300, 300}, nullptr),
              (tk::Rect{5, 6, 253, 700}));
}

// The face is still added to the parent, but with no window to enlarge the rectangle becomes 100
// by 100 and the parent keeps its size.
TEST_F(EditorTest, AParentInNoWindowGetsTheFaceAndNothingIsResized) {
    auto parent = std::make_shared<tk::View>(tk::Rect{0, 0, 50, 50});
    ASSERT_TRUE(editor().open(tk::handleForView(*parent)));
    EXPECT_TRUE(rectIs(rect(), 100, 100));
    ASSERT_EQ(parent->subviews().size(), 1u);
    EXPECT_EQ(parent->subviews()[0].get(), view());
    EXPECT_EQ(parent->frame(), (tk::Rect{0, 0, 50, 50}));
}

TEST_F(EditorTest, ANullHandleBuildsAFaceShownNowhere) {
    ASSERT_TRUE(editor().open(nullptr));
    EXPECT_TRUE(rectIs(rect(), 100, 100));
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->superview(), nullptr);
    EXPECT_EQ(view()->window(), nullptr);
    EXPECT_TRUE(editor().editorOpen.load());
    // Reports reach the knobs even with no window: 0.25 shows as 25.
    synth->setParameter(1, 0.25f);
    EXPECT_EQ(knobValue(1), 25);
}

TEST_F(EditorTest, AnUnknownHandleIsNeverTakenForAView) {
    // The address of an int, which would be read as an object if open simply cast it. The outcome
    // must be that of a null handle.
    int notAView = 0;
    ASSERT_TRUE(editor().open(&notAView));
    EXPECT_EQ(view()->superview(), nullptr);
    EXPECT_TRUE(rectIs(rect(), 100, 100));
}

TEST_F(EditorTest, AWindowReferenceHidesAndClosesTheHostsWindow) {
    auto host = tk::Window::create({0, 0, 300, 300}, tk::WindowStyleTitled,
                                   tk::BackingStoreBuffered, true, nullptr);
    // Shown first, so that the check for a hidden window below proves something.
    host->makeKeyAndOrderFront(nullptr);
    ASSERT_TRUE(editor().open(host->windowRef()));
    EXPECT_FALSE(host->isVisible());
    EXPECT_TRUE(host->isClosed());
    EXPECT_TRUE(rectIs(rect(), 100, 100));
    ASSERT_NE(editor().getFloatingWindow(), nullptr);
    EXPECT_EQ(editor().getFloatingWindow()->contentView(), view());
}

TEST_F(EditorTest, TwoOpensReportOnlyToTheSecondFace) {
    HostWindow host({0, 0, 400, 500}, 478);
    editor().open(host.handle());
    // Holding the first face keeps its address from being reused, which the comparison below
    // relies on, and lets its knob be read after the second open.
    auto first = std::static_pointer_cast<VossenUiView10>(view()->shared_from_this());
    editor().open(host.handle());
    ASSERT_NE(view(), first.get());
    EXPECT_EQ(host.parent->subviews().size(), 2u);

    synth->setParameter(1, 0.25f);
    EXPECT_EQ(knobValue(1), 25);
    // Still program 0's 0.174999, cut to 17 when this face was built.
    EXPECT_EQ(first->knobView()->knobForParameter(1)->controlPoint()->ReturnValue(), 17);

    editor().close();
    // One close takes both faces out of the parent, not just the current one.
    EXPECT_TRUE(host.parent->subviews().empty());
}

TEST_F(EditorTest, CloseWithoutOpenAndTwiceOnlyClearsTheFlag) {
    editor().close();
    EXPECT_FALSE(editor().editorOpen.load());
    editor().open(nullptr);
    editor().close();
    editor().close();
    EXPECT_FALSE(editor().editorOpen.load());
    EXPECT_EQ(view(), nullptr);
    synth->setParameter(1, 0.25f);  // reaches nothing
}

TEST_F(EditorTest, TheDispatcherRoutesTheEditorRequests) {
    AEffect* e = synth->getAeffect();
    ERect* r = nullptr;
    EXPECT_EQ(e->dispatcher(e, effEditGetRect, 0, 0, &r, 0), 1);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(rectIs(*r, 400, 253));
    EXPECT_EQ(e->dispatcher(e, effEditOpen, 0, 0, nullptr, 0), 1);
    EXPECT_TRUE(editor().editorOpen.load());
    // The pointer was fetched before the open and is not asked for again: the editor changes the
    // same ERect in place.
    EXPECT_TRUE(rectIs(*r, 100, 100));
    e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0);
    e->setParameter(e, 0, 0.3f);
    EXPECT_EQ(knobValue(0), 30);
    EXPECT_EQ(e->dispatcher(e, effEditClose, 0, 0, nullptr, 0), 0);
    EXPECT_FALSE(editor().editorOpen.load());
}

}  // namespace
