// The floating window: where it goes for each main screen, how it is set
// up, and its close by the user, by the host and by the editor's end.
#include "EditorFixture.h"

using namespace editortest;

namespace {

// The fixture holds strong pointers to both windows, so a test can still question the floating
// window after the editor has closed it and let it go. A test that wants to see the window
// destroyed has to drop its own pointer first.
class FloatingWindowTest : public EditorFixture {
protected:
    // Passing a window's reference to open, rather than a view handle or null, is what brings up a
    // floating window here. Each call replaces host and window. The helper returns void because
    // the ASSERT macros need that, and a failed one ends the helper, not the calling test.
    void openFloating() {
        host = tk::Window::create({0, 0, 300, 300}, tk::WindowStyleTitled,
                                  tk::BackingStoreBuffered, true, nullptr);
        ASSERT_TRUE(editor().open(host->windowRef()));
        ASSERT_NE(editor().getFloatingWindow(), nullptr);
        window = std::static_pointer_cast<vossenCustomWindow10>(
            editor().getFloatingWindow()->shared_from_this());
    }
    tk::WindowPtr host;
    std::shared_ptr<vossenCustomWindow10> window;
};

TEST_F(FloatingWindowTest, SitsByTheMainScreensSizeTruncatedTowardZero) {
    struct Case {
        std::vector<tk::Rect> screens;
        float x;
        float y;
    };
    // The expected places follow (width - 640) / 2 and (height - 614) / 2, with the fraction cut
    // off. A 1365 x 769 screen gives 362.5 and 77.5, so 362 and 77; a width of 639 gives -0.5,
    // which becomes 0 and not -1. The screen's origin plays no part: the one at -1440 gives the
    // same place as the first case. With no screen both sizes count as 0.
    const Case cases[] = {
        {{{0, 0, 1440, 900}}, 400, 143},
        {{{0, 0, 1280, 800}}, 320, 93},
        {{{0, 0, 1365, 769}}, 362, 77},
        {{{0, 0, 639, 600}}, 0, -7},
        {{{-1440, 0, 1440, 900}}, 400, 143},
        {{}, -320, -307},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        tk::offscreen::setScreens(c.screens);
        openFloating();
        EXPECT_EQ(window->contentRect(), (tk::Rect{c.x, c.y, 253, 400}));
        // Without this the window would stay up through the next open, as
        // WindowsOfEarlierOpensAreCutOffToo shows.
        editor().close();
    }
}

TEST_F(FloatingWindowTest, FloatsTitledClosableAndShowsTheFace) {
    openFloating();
    EXPECT_EQ(window->styleMask(), uint32_t(tk::WindowStyleTitled | tk::WindowStyleClosable |
                                            tk::WindowStyleMiniaturizable));
    EXPECT_EQ(window->level(), tk::windowLevelForKey(tk::kFloatingWindowLevelKey));
    EXPECT_EQ(window->backgroundColor(), tk::Color::blackColor());
    EXPECT_FALSE(window->isOpaque());
    EXPECT_TRUE(window->isAutodisplay());
    EXPECT_EQ(window->contentView(), view());
    EXPECT_EQ(window->editor(), &editor());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_TRUE(tk::offscreen::isShown(*window));
    // No idle has run since the open, so the open itself must have put the face on screen.
    EXPECT_GE(tk::offscreen::presentCount(*window), 1);
    EXPECT_TRUE(editor().editorOpen.load());
}

TEST_F(FloatingWindowTest, TheUsersCloseStopsReportsAndTheHostsCloseSendsNothing) {
    openFloating();
    auto face = std::static_pointer_cast<VossenUiView10>(view()->shared_from_this());
    window->close();  // the close button
    EXPECT_FALSE(editor().editorOpen.load());
    EXPECT_FALSE(tk::offscreen::isShown(*window));
    // On an open editor a change on this thread moves the knob at once, here to 25. It has to stay
    // at 17, from the starting value 0.174999.
    synth->setParameter(1, 0.25f);
    EXPECT_EQ(face->knobView()->knobForParameter(1)->controlPoint()->ReturnValue(), 17);

    // The next idle lets the closed window go; the host's close then has
    // nothing left to send anything to.
    std::weak_ptr<vossenCustomWindow10> gone = window;
    // The test's own strong pointers go before the idle. With window still held, gone could not
    // expire whatever the editor released.
    window.reset();
    face.reset();
    editor().idle();
    EXPECT_TRUE(gone.expired());
    editor().close();
    EXPECT_FALSE(editor().editorOpen.load());

    // And a later open opens anew.
    openFloating();
    EXPECT_TRUE(editor().editorOpen.load());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(FloatingWindowTest, TheEditorsCloseClosesTheWindow) {
    openFloating();
    editor().close();
    EXPECT_TRUE(window->isClosed());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(tk::offscreen::isShown(*window));
    EXPECT_FALSE(editor().editorOpen.load());
}

TEST_F(FloatingWindowTest, TheEditorsEndClosesTheWindowAndCutsItOff) {
    openFloating();
    auto face = std::static_pointer_cast<VossenUiView10>(view()->shared_from_this());
    // The window and face outlive the effect through the test's pointers, so their links back must
    // be null by now: the calls below would otherwise follow pointers to destroyed objects.
    synth.reset();  // the host deletes the effect with its editor still open
    EXPECT_TRUE(window->isClosed());
    EXPECT_EQ(window->editor(), nullptr);
    EXPECT_EQ(face->getEffect(), nullptr);
    window->close();  // reaches no editor
    face->knobView()->updateGroupButtons(9);  // reaches no effect
    face->knobView()->knobUpdatedWithIndex(0, 0, nullptr);
}

TEST_F(FloatingWindowTest, WindowsOfEarlierOpensAreCutOffToo) {
    openFloating();
    // The second open overwrites window, so this copy is what keeps the earlier one within reach.
    auto first = window;
    openFloating();
    EXPECT_TRUE(first->isVisible()) << "an open without a close leaves the earlier face up";
    synth.reset();
    EXPECT_TRUE(first->isClosed());
    EXPECT_EQ(first->editor(), nullptr);
    EXPECT_TRUE(window->isClosed());
}

TEST_F(FloatingWindowTest, AnEmbeddedFaceLeavesTheHostsViewWhenTheEffectGoes) {
    HostWindow host({0, 0, 400, 500}, 478);
    editor().open(host.handle());
    auto face = std::static_pointer_cast<VossenUiView10>(view()->shared_from_this());
    synth.reset();
    EXPECT_TRUE(host.parent->subviews().empty());
    EXPECT_EQ(face->getEffect(), nullptr);
    // A click where the knob was reaches nothing of the effect.
    host.window->sendMouseEvent(tk::EventType::MouseDown, {72, 226});
    // Nothing is expected of the drag and release: the check is that the whole sequence runs
    // without touching the destroyed effect.
    host.window->sendMouseEvent(tk::EventType::MouseDragged, {72, 300});
    host.window->sendMouseEvent(tk::EventType::MouseUp, {72, 300});
}

}  // namespace
