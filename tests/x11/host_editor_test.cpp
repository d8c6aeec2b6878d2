// The editor inside a host's window on a real X server, driven by a real
// pointer: the plug-in module loaded as a host loads it, the host's window on
// the host's own connection, effEditIdle at 25 Hz, xdotool for the mouse, and
// screenshots held against the offscreen rendering of the same state. The
// screenshots stay in the build folder for a person to look at.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break it.
#include <gtest/gtest.h>

#include "tests/x11/DragRule.h"
#include "tests/x11/Pixels.h"
#include "tests/x11/ReferenceFace.h"
#include "tests/x11/SharedXServer.h"
#include "tools/preview/EditorHost.h"
#include "tools/preview/HostWindow.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

// Where the host puts its window on the screen (there is no window manager).
constexpr int kHostX = 40;
constexpr int kHostY = 40;

// Control centres in X pixels from the face's top-left corner: x + size / 2
// and top + size / 2 of the control layout.
constexpr int kDepthKnobX = 48 + 24, kDepthKnobY = 150 + 24;
constexpr int k96kButtonX = 190 + 6, k96kButtonY = 341 + 6;
// The tremolo speed knob's square, in face pixels from the top-left corner.
constexpr int kSpeedKnobLeft = 45, kSpeedKnobTop = 224, kKnobSize = 48;

std::string screenshotDir() {
    std::filesystem::create_directories(PULSEWANE_SCREENSHOT_DIR);
    return PULSEWANE_SCREENSHOT_DIR;
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

class HostEditorTest : public SharedXServer<> {
protected:

    void SetUp() override {
        host = EditorHost::load(PULSEWANE_PLUGIN_PATH);
        ASSERT_TRUE(host->hasEditor());
        for (int i = 0; i < 6; ++i) host->setParameter(i, start[i]);
        window = std::make_unique<HostWindow>(kHostX, kHostY, 300, 200, "host");
        ASSERT_TRUE(host->openEditor(window->handle(), window->display()));
        idleFor(200, idle);
    }

    void TearDown() override {
        host->closeEditor();
        window.reset();
        host.reset();
    }

    std::array<float, 6> parameters() {
        std::array<float, 6> p{};
        for (int i = 0; i < 5; ++i) p[i] = host->parameter(i);
        p[5] = shownRateCode(host->effect());
        return p;
    }

    // The face on screen against the offscreen face of the effect's values;
    // the screenshot is kept under `name`.
    Surface checkScreenAgainstReference(const std::string& name) {
        std::string path = screenshotDir() + "/" + name + ".png";
        EXPECT_TRUE(screenshot(path, [] {}));
        Surface shot(readPNG(path));
        Surface reference(renderReferenceFace(parameters()));
        EXPECT_TRUE(shot && reference);
        if (!shot || !reference) return nullptr;
        cairo_surface_write_to_png(reference.get(),
                                   (screenshotDir() + "/" + name + "-offscreen.png").c_str());
        PixelDifference d = compareArea(shot.get(), kHostX, kHostY, reference.get(), 2);
        EXPECT_EQ(d.differing, 0) << "of " << d.compared << " pixels, largest difference "
                                  << d.largest << " (" << path << ")";
        return shot;
    }

    // Between hundredths for parameter 2, so that a drag must send it back
    // rounded down; 48 kHz selected, so that the 96 kHz click changes the group.
    const std::array<float, 6> start{0.30f, 0.25f, 0.555f, 0.5f, 0.75f, 8.0f};
    std::unique_ptr<EditorHost> host;
    std::unique_ptr<HostWindow> window;
    std::function<void()> idle = [this] { host->idleEditor(); };
};

TEST_F(HostEditorTest, OpenPutsTheFaceIntoTheHostWindowAndSizesIt) {
    int width = 0, height = 0;
    window->size(&width, &height);
    EXPECT_EQ(width, 253);
    EXPECT_EQ(height, 400);
    EXPECT_EQ(window->childCount(), 1);
    auto rect = host->editorRect();
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 400);
    EXPECT_EQ(rect->right, 253);
    checkScreenAgainstReference("x11-editor-open");
}

TEST_F(HostEditorTest, UncoveredPartsAreRepaintedAlthoughNothingChanged) {
    // Another client's window over most of the face, then gone again. The
    // face has not changed, so only the exposures can bring it back.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_TRUE(other);
    int screen = DefaultScreen(other);
    ::Window cover = XCreateSimpleWindow(other, RootWindow(other, screen), kHostX + 20,
                                         kHostY + 30, 200, 300, 0, BlackPixel(other, screen),
                                         WhitePixel(other, screen));
    XMapRaised(other, cover);
    XSync(other, False);
    idleFor(160, idle);
    XDestroyWindow(other, cover);
    XSync(other, False);
    XCloseDisplay(other);
    idleFor(160, idle);
    checkScreenAgainstReference("x11-editor-uncovered");
}

TEST_F(HostEditorTest, PointerDragsKnobClicksRateAndAutomationShowsAtTheNextPump) {
    const std::string win = std::to_string(window->id());
    constexpr int kTravelUp = 40;

    // A drag straight up on the tremolo depth knob.
    ASSERT_EQ(runWhileIdling({"xdotool", "mousemove", "--window", win, std::to_string(kDepthKnobX),
                              std::to_string(kDepthKnobY), "mousedown", "1", "mousemove",
                              "--window", win, std::to_string(kDepthKnobX),
                              std::to_string(kDepthKnobY - kTravelUp), "mouseup", "1"},
                             idle),
              0);
    idleFor(120, idle);

    int32_t shown = static_cast<int32_t>(static_cast<double>(start[0]) * 100.0);
    EXPECT_EQ(host->parameter(0), asParameter(valueAfterDragUp(shown, kTravelUp)));
    // Every knob was sent again, as hundredths of the value it shows.
    EXPECT_EQ(host->parameter(1), 0.25f);
    EXPECT_EQ(host->parameter(2), 0.55f);
    EXPECT_EQ(host->parameter(3), 0.5f);
    EXPECT_EQ(host->parameter(4), 0.75f);
    EXPECT_EQ(shownRateCode(host->effect()), 8.0f);

    // A click on the 96 kHz button.
    ASSERT_EQ(runWhileIdling({"xdotool", "mousemove", "--window", win, std::to_string(k96kButtonX),
                              std::to_string(k96kButtonY), "click", "1"},
                             idle),
              0);
    idleFor(120, idle);
    EXPECT_EQ(shownRateCode(host->effect()), 10.0f);
    // The group shows the new rate lit, the dragged knob at its new frame.
    Surface before = checkScreenAgainstReference("x11-editor-after-drag-and-click");

    // Automation from another thread, then exactly one idle.
    std::thread automation([this] { host->setParameter(1, 0.8f); });
    automation.join();
    host->idleEditor();
    Surface after = checkScreenAgainstReference("x11-editor-after-automation");
    ASSERT_TRUE(before && after);
    PixelDifference speedKnob{};
    {
        // The speed knob's square: the two screenshots must differ there.
        Surface crop(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kKnobSize, kKnobSize));
        cairo_t* cr = cairo_create(crop.get());
        cairo_set_source_surface(cr, before.get(), -(kHostX + kSpeedKnobLeft),
                                 -(kHostY + kSpeedKnobTop));
        cairo_paint(cr);
        cairo_destroy(cr);
        speedKnob = compareArea(after.get(), kHostX + kSpeedKnobLeft, kHostY + kSpeedKnobTop,
                                crop.get(), 0);
    }
    EXPECT_GT(speedKnob.differing, 0) << "the tremolo speed knob did not change on screen";
}

}  // namespace
