// The sample-rate buttons: a press reports the button's type, once, on or
// off, and the controller decides which button is lit; the state picks the
// picture, blended over the face.
#include "face/controls/DetatchedView10.h"
#include "face/controls/VossenCustomGroupButton10.h"
#include "tests/toolkit/pixels.h"
#include "face/toolkit/offscreen.h"

#include <gtest/gtest.h>

#include <filesystem>

using testpix::Pixel;

namespace {

// Behaves as the editor's controller does for the group: all off, then the
// reported one on, then every button marked.
struct RadioController : GroupButtonDelegate {
    // Setting a state asks for no redraw, so without the last loop the new states would not show.
    // A code that none of the listed buttons bears turns all of them off.
    void updateGroupButtons(int32_t code) override {
        reports.push_back(code);
        for (auto* b : buttons) b->setImageState(0);
        for (auto* b : buttons)
            if (b->buttonType() == code) b->setImageState(1);
        for (auto* b : buttons) b->setNeedsDisplay(true);
    }
    // Plain pointers that own nothing: the fixture's shared pointers keep the buttons alive, so
    // both lists must be emptied together.
    std::vector<VossenCustomGroupButton10*> buttons;
    std::vector<int32_t> reports;
};

struct Buttons : testing::Test {
    static constexpr tk::Rect kFrames[4] = {{48, 46, 13, 13}, {78, 46, 13, 13}, {160, 46, 13, 13}, {190, 46, 13, 13}};

    void SetUp() override {
        bundle = tk::Bundle::bundleWithPath(PULSEWANE_TEST_BUNDLE);
        window = tk::Window::create({0, 0, 253, 400}, 7, tk::BackingStoreBuffered, true, nullptr);
        mainView = std::make_shared<tk::View>(tk::Rect{0, 0, 253, 400});
        window->setContentView(mainView);
        auto face = tk::Image::initByReferencingFile(bundle.pathForImageResource("tremolobk"));
        // The face is added before the buttons so that they are drawn over it.
        mainView->addSubview(std::make_shared<DetatchedView10>(face, tk::Rect{0, 0, 253, 400}));
        makeButtons(tk::Image::initByReferencingFile(bundle.pathForImageResource("ringbutton1")),
                    tk::Image::initByReferencingFile(bundle.pathForImageResource("ringbutton2")));
        window->makeKeyAndOrderFront(nullptr);
    }

    // Types run from 7 to 10 in the order of kFrames. New buttons are appended to both lists, so a
    // test that wants other pictures must first empty the lists and take the old buttons out of
    // the view, or index 0 would still mean an old one.
    void makeButtons(tk::ImagePtr off, tk::ImagePtr on) {
        for (int i = 0; i < 4; ++i) {
            auto b = std::make_shared<VossenCustomGroupButton10>(kFrames[i], off, on, 7 + i);
            b->setNewDelegate(&controller);
            mainView->addSubview(b);
            buttons.push_back(b);
            controller.buttons.push_back(b.get());
        }
    }

    // Sends one single event, by default a press without a release. An offset of 6 is the middle
    // pixel of a 13-point button.
    void click(int i, tk::EventType type = tk::EventType::MouseDown) {
        tk::Rect f = buttons[i]->frame();
        window->sendMouseEvent(type, {f.x + 6, f.y + 6});
    }

    std::vector<int8_t> states() const {
        std::vector<int8_t> s;
        for (auto& b : buttons) s.push_back(b->imageState());
        return s;
    }

    // The middle of button i's place as shown at the last pass.
    Pixel centre(int i) {
        window->display();
        // The place comes from kFrames and not from a button, so the spot can still be read after
        // the buttons have been removed.
        tk::Rect f = kFrames[i];
        return testpix::atPoint(tk::offscreen::lastSurface(*window), 1, 400, f.x + 6, f.y + 6);
    }
    // Red has to exceed blue by more than 40, which keeps white and grey from passing as lit. A
    // pixel may be neither lit nor unlit, so tests ask for the one they mean.
    static bool lit(Pixel p) { return p.r > 200 && p.g > 130 && p.r - p.b > 40; }
    static bool unlit(Pixel p) { return p.r < 80 && p.g < 80 && p.b < 80; }

    tk::Bundle bundle;
    tk::WindowPtr window;
    tk::ViewPtr mainView;
    RadioController controller;
    std::vector<std::shared_ptr<VossenCustomGroupButton10>> buttons;
};

TEST_F(Buttons, ANewButtonIsOffAndShowsItsFirstPicture) {
    EXPECT_EQ(states(), (std::vector<int8_t>{0, 0, 0, 0}));
    EXPECT_TRUE(buttons[0]->acceptsFirstMouse(nullptr));
    EXPECT_EQ(buttons[2]->buttonType(), 9);
    EXPECT_EQ(buttons[2]->delegate(), &controller);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(unlit(centre(i))) << i;
}

TEST_F(Buttons, AnyNonZeroStateShowsTheSecondPictureAtTheNextRedraw) {
    // Drawing first clears the redraw marks, so the check after the setter tells what the setter
    // alone did.
    window->display();
    buttons[1]->setImageState(-7);
    EXPECT_EQ(buttons[1]->imageState(), -7);
    EXPECT_FALSE(buttons[1]->needsDisplay());  // the setter alone asks for no redraw
    buttons[1]->setNeedsDisplay(true);
    Pixel p = centre(1);
    EXPECT_TRUE(lit(p)) << p.r << " " << p.g << " " << p.b;
    EXPECT_TRUE(unlit(centre(0)));
}

TEST_F(Buttons, EachPressReportsTheTypeOnceAndTheControllerSetsTheGroup) {
    click(3);
    // Button 3 has type 7 + 3 = 10; the type is reported, not the index.
    EXPECT_EQ(controller.reports, (std::vector<int32_t>{10}));
    EXPECT_EQ(states(), (std::vector<int8_t>{0, 0, 0, 1}));
    EXPECT_TRUE(lit(centre(3)));
    click(3);  // already on: reported again, stays on
    EXPECT_EQ(controller.reports, (std::vector<int32_t>{10, 10}));
    EXPECT_EQ(states(), (std::vector<int8_t>{0, 0, 0, 1}));
    click(0);
    EXPECT_EQ(controller.reports, (std::vector<int32_t>{10, 10, 7}));
    EXPECT_EQ(states(), (std::vector<int8_t>{1, 0, 0, 0}));
    EXPECT_TRUE(lit(centre(0)));
    EXPECT_TRUE(unlit(centre(3)));
}

TEST_F(Buttons, ReleaseAndDragChangeNothingAndSendNothing) {
    click(1);
    // This pass clears the marks that the press left behind, so a mark found at the end could only
    // come from the drags or the release.
    window->display();
    window->sendMouseEvent(tk::EventType::MouseDragged, {200, 50});
    click(1, tk::EventType::MouseUp);
    click(2, tk::EventType::MouseDragged);
    EXPECT_EQ(controller.reports, (std::vector<int32_t>{8}));
    EXPECT_EQ(states(), (std::vector<int8_t>{0, 1, 0, 0}));
    for (auto& b : buttons) EXPECT_FALSE(b->needsDisplay());
}

TEST_F(Buttons, TheFirstClickIntoAnInactiveWindowSelectsAtOnce) {
    // Making a second window key takes that status from the first; the ASSERT below confirms it
    // before the click is tried.
    auto other = tk::Window::create({0, 0, 10, 10}, 0, tk::BackingStoreBuffered, true, nullptr);
    other->makeKeyAndOrderFront(nullptr);
    ASSERT_FALSE(window->isKeyWindow());
    click(2);
    EXPECT_EQ(controller.reports, (std::vector<int32_t>{9}));
    EXPECT_EQ(states(), (std::vector<int8_t>{0, 0, 1, 0}));
}

TEST_F(Buttons, WithoutAControllerAClickOnlyRedrawsTheButton) {
    buttons[0]->setDelegate(nullptr);
    // Clears the marks, so the one found at the end is the click's own. The states stay 0 because
    // a button never lights itself; only the controller does that.
    window->display();
    click(0);
    EXPECT_TRUE(controller.reports.empty());
    EXPECT_EQ(states(), (std::vector<int8_t>{0, 0, 0, 0}));
    EXPECT_TRUE(buttons[0]->needsDisplay());
}

TEST_F(Buttons, AnyTypeIsReportedAsGiven) {
    // Placed in the corner, clear of the other four, so the press at 5, 5 can only hit this one.
    // Its null pictures must not keep it from reporting.
    auto odd = std::make_shared<VossenCustomGroupButton10>(tk::Rect{0, 0, 13, 13}, nullptr, nullptr, -123456);
    odd->setNewDelegate(&controller);
    mainView->addSubview(odd);
    window->sendMouseEvent(tk::EventType::MouseDown, {5, 5});
    EXPECT_EQ(controller.reports, (std::vector<int32_t>{-123456}));
}

struct ButtonPictures : Buttons {
    static void SetUpTestSuite() {
        dir = testpix::scratchDir("buttons");
        // One picture is smaller than the 13-point button and one larger, in green and magenta, so
        // a sample tells both which was drawn and whether it was scaled to fit.
        testpix::writePng(dir / "tiny.png", 3, 3, 0, 1, 0, 1);
        testpix::writePng(dir / "huge.png", 97, 97, 1, 0, 1, 1);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir); }
    static std::filesystem::path dir;
};
std::filesystem::path ButtonPictures::dir;

TEST_F(ButtonPictures, APictureOfAnySizeFillsTheWholeButton) {
    for (auto& b : buttons) b->removeFromSuperview();
    buttons.clear();
    controller.buttons.clear();
    makeButtons(tk::Image::initByReferencingFile(dir / "tiny.png"),
                tk::Image::initByReferencingFile(dir / "huge.png"));
    // Button 0 is on and shows the magenta picture, button 1 stays off and shows the green one, so
    // one pass covers shrinking and enlarging.
    buttons[0]->setImageState(1);
    window->display();
    cairo_surface_t* s = tk::offscreen::lastSurface(*window);
    // Offsets 0 and 12 are the first and last pixel of 13, so the samples are the four corners.
    // The expected pixels list alpha first, then red, green and blue.
    for (float dx : {0.0f, 12.0f})
        for (float dy : {0.0f, 12.0f}) {
            EXPECT_TRUE(testpix::near(testpix::atPoint(s, 1, 400, 48 + dx, 46 + dy), (Pixel{255, 255, 0, 255})));
            EXPECT_TRUE(testpix::near(testpix::atPoint(s, 1, 400, 78 + dx, 46 + dy), (Pixel{255, 0, 255, 0})));
        }
}

TEST_F(ButtonPictures, MissingPicturesDrawNothingAndTheButtonStillReports) {
    for (auto& b : buttons) b->removeFromSuperview();
    buttons.clear();
    controller.buttons.clear();
    // Taken while no button is there, this is the bare face, which the spot must match exactly
    // once the buttons without pictures are added.
    Pixel faceThere = centre(0);
    auto none = tk::Image::initByReferencingFile(dir / "absent.png");
    makeButtons(none, none);
    mainView->setNeedsDisplay(true);
    EXPECT_TRUE(testpix::near(centre(0), faceThere, 0));
    click(0);
    EXPECT_EQ(controller.reports, (std::vector<int32_t>{7}));
}

}  // namespace
