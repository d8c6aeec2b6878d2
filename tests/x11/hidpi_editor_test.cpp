// The editor at 1x and 2x inside a host's window on a real X server, with a
// real pointer: the plug-in module loaded as a host loads it, told its scale
// the way each source tells it (the host's 'PreS' 'AeCs' message before
// effEditOpen as Carla sends it, PULSEWANE_SCALE, Xft.dpi among the server's
// resources), and what a musician does with the knobs measured in points, so
// that both scales must give the same values. Screenshots stay in the build
// folder for a person to look at.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break it.
#include <gtest/gtest.h>

#include "core/factory_bank.h"
#include "tests/x11/DragRule.h"
#include "tests/x11/FacePointer.h"
#include "tests/x11/Pixels.h"
#include "tests/x11/ReferenceFace.h"
#include "tests/x11/SharedXServer.h"
#include "tests/x11/XResources.h"
#include "tools/preview/EditorHost.h"
#include "tools/preview/HostWindow.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

// Where the host puts its window (there is no window manager); the screen
// is tall enough for the face at 2x below it.
constexpr int kHostX = 40;
constexpr int kHostY = 40;
constexpr int kScreenSide = 1024;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

std::string screenshotPath(const std::string& name) {
    std::filesystem::create_directories(PULSEWANE_SCREENSHOT_DIR);
    return std::string(PULSEWANE_SCREENSHOT_DIR) + "/" + name + ".png";
}

// How the plug-in learns its scale in one case.
struct ScaleSource {
    const char* name;
    std::optional<float> hostFactor;  // sent before effEditOpen
    const char* environment;          // PULSEWANE_SCALE
    const char* resources;            // the server's RESOURCE_MANAGER
    int scale;                        // what the face must be drawn at
};

void PrintTo(const ScaleSource& source, std::ostream* os) { *os << source.name; }

// A host with the plug-in's editor open in its window at one scale, the
// pointer parked off the face.
class ScaledEditor : public SharedXServer<::testing::TestWithParam<ScaleSource>> {
protected:
    static void SetUpTestSuite() { server = new XServer(kScreenSide, kScreenSide); }

    void SetUp() override {
        const ScaleSource& source = GetParam();
        if (source.environment) setenv("PULSEWANE_SCALE", source.environment, 1);
        if (source.resources) resources = std::make_unique<XResources>(source.resources);
        EditorHost::clearHostRequests();
        host = EditorHost::load(PULSEWANE_PLUGIN_PATH);
        for (int i = 0; i < 6; ++i) host->setParameter(i, start[i]);
        if (source.hostFactor) {
            EXPECT_EQ(host->sendScaleFactor(*source.hostFactor), 1);
        }
        window = std::make_unique<HostWindow>(kHostX, kHostY, 300, 200, "host");
        ASSERT_TRUE(host->openEditor(window->handle(), window->display()));
        pointer = std::make_unique<FacePointer>(window->id(), source.scale, idle);
        pointer->park();
    }

    void TearDown() override {
        host->closeEditor();
        // Whatever the test did with the knobs, the host was asked nothing
        // but the version, at the entry.
        EXPECT_EQ(EditorHost::hostRequests(), std::vector<int32_t>{audioMasterVersion});
        pointer.reset();
        window.reset();
        host.reset();
        resources.reset();
        unsetenv("PULSEWANE_SCALE");
    }

    int scale() const { return GetParam().scale; }
    std::string shotName(const std::string& what) const {
        return std::string("hidpi-") + GetParam().name + "-" + what;
    }

    std::array<float, 6> parameters() {
        std::array<float, 6> p{};
        for (int i = 0; i < 5; ++i) p[i] = host->parameter(i);
        p[5] = shownRateCode(host->effect());
        return p;
    }

    Surface screenshotNamed(const std::string& what) {
        std::string path = screenshotPath(shotName(what));
        EXPECT_TRUE(screenshot(path, idle));
        return Surface(readPNG(path));
    }

    // The face on screen against the offscreen face of the effect's values
    // at the same scale, with a readout if one should show; the screenshot.
    Surface expectFaceOnScreen(const std::string& what,
                               const std::optional<ShownReadout>& readout = std::nullopt) {
        Surface shot = screenshotNamed(what);
        Surface reference(renderReferenceFace(parameters(), scale(), readout));
        EXPECT_TRUE(shot && reference);
        if (!shot || !reference) return nullptr;
        cairo_surface_write_to_png(reference.get(),
                                   screenshotPath(shotName(what) + "-offscreen").c_str());
        PixelDifference d = compareArea(shot.get(), kHostX, kHostY, reference.get(), 2);
        EXPECT_EQ(d.differing, 0) << "of " << d.compared << " pixels, largest difference "
                                  << d.largest << " (" << what << ")";
        return shot;
    }

    // Program 0, Wurli Classic, on a host at 44.1 kHz (EditorHost): depth
    // 63 %, speed 4.29 Hz.
    const std::array<float, 6> start{kFactoryPrograms[0].value(kTremoloDepth),
                                     kFactoryPrograms[0].value(kTremoloSpeed),
                                     kFactoryPrograms[0].value(kPannerDepth),
                                     kFactoryPrograms[0].value(kPannerSpeed),
                                     kFactoryPrograms[0].value(kMix), 7.0f};
    std::unique_ptr<XResources> resources;
    std::unique_ptr<EditorHost> host;
    std::unique_ptr<HostWindow> window;
    std::unique_ptr<FacePointer> pointer;
    std::function<void()> idle = [this] { host->idleEditor(); };
};

std::string caseName(const ::testing::TestParamInfo<ScaleSource>& info) { return info.param.name; }

// ------------------------------------------------ where the scale comes from

using ScaleSources = ScaledEditor;

TEST_P(ScaleSources, TheHostsWindowAndRectangleAreTheFaceAtItsScale) {
    int width = 0, height = 0;
    window->size(&width, &height);
    EXPECT_EQ(width, 253 * scale());
    EXPECT_EQ(height, 400 * scale());
    auto rect = host->editorRect();
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->bottom - rect->top, 400 * scale());
    EXPECT_EQ(rect->right - rect->left, 253 * scale());
    expectFaceOnScreen("open");
}

INSTANTIATE_TEST_SUITE_P(
    Editor, ScaleSources,
    ::testing::Values(ScaleSource{"Nothing", std::nullopt, nullptr, nullptr, 1},
                      ScaleSource{"HostSays2", 2.0f, nullptr, nullptr, 2},
                      ScaleSource{"HostSays1Point5", 1.5f, nullptr, nullptr, 2},
                      ScaleSource{"Environment2", std::nullopt, "2", nullptr, 2},
                      ScaleSource{"XftDpi192", std::nullopt, nullptr, "Xft.dpi:\t192\n", 2},
                      ScaleSource{"XftDpi120", std::nullopt, nullptr, "Xft.dpi:\t120\n", 1},
                      ScaleSource{"HostSays1OverXftDpi192", 1.0f, nullptr, "Xft.dpi:\t192\n", 1},
                      ScaleSource{"Environment1OverXftDpi192", std::nullopt, "1",
                                  "Xft.dpi:\t192\n", 1}),
    caseName);

// ------------------------------------------------ the knobs at both scales

using Knobs = ScaledEditor;

TEST_P(Knobs, ADragOfThirtyPointsGivesTheSameValueAtEitherScale) {
    // 63 shown at 53.18 degrees: the press takes 53; 30 points up: 23 degrees.
    pointer->drag(kTremoloDepthKnob, 30);
    EXPECT_EQ(host->parameter(0), asParameter(valueAfterDragUp(63, 30)));
    EXPECT_EQ(host->parameter(0), 0.74f);
    // 100 (mix at 1.0) shows at -47.73 degrees; 20 points down: -27, 92.
    // (Not further: below the knob's bottom edge the rule's truncation of
    // the pointer's y toward zero takes a point, at either scale alike.)
    pointer->drag(kMixKnob, -20);
    EXPECT_EQ(host->parameter(4), asParameter(valueAfterDragUp(100, -20)));
    EXPECT_EQ(host->parameter(4), 0.92f);
    // Stereo Panner from 0: 3 points are its first step, 30 give 11.
    pointer->drag(kPannerDepthKnob, 30);
    EXPECT_EQ(host->parameter(2), asParameter(valueAfterDragUp(0, 30)));
    EXPECT_EQ(host->parameter(2), 0.11f);
    pointer->park();
    expectFaceOnScreen("after-drags");
}

TEST_P(Knobs, TheWheelAndAShiftDragMoveByTheirSteps) {
    // Three notches up, a step each: 63 to 66.
    pointer->wheel(kTremoloDepthKnob, 3);
    EXPECT_EQ(host->parameter(0), 0.66f);
    // Two notches down from Stereo Panner's 0: it stays at 0; then one up.
    pointer->wheel(kPannerDepthKnob, -2);
    EXPECT_EQ(host->parameter(2), 0.0f);
    pointer->wheel(kPannerDepthKnob, 1);
    EXPECT_EQ(host->parameter(2), 0.01f);
    // Shift: 150 points up are the plain drag's 30, from 17 (178 degrees at
    // the press) to 28.
    pointer->drag(kTremoloSpeedKnob, 150, true);
    EXPECT_EQ(host->parameter(1), asParameter(valueAfterDragUp(17, 30)));
    EXPECT_EQ(host->parameter(1), 0.28f);
    // And 13 points with Shift are not yet the first step from 0 (a plain
    // drag's 3 points are), 14 are. The second press comes quickly at the
    // place of the first: a drag in between, it is no double-click.
    pointer->drag(kPannerSpeedKnob, 13, true);
    EXPECT_EQ(host->parameter(3), 0.0f);
    pointer->drag(kPannerSpeedKnob, 14, true);
    EXPECT_EQ(host->parameter(3), 0.01f);
}

TEST_P(Knobs, ADoubleClickRestoresTheProgramsFactoryValue) {
    pointer->drag(kTremoloDepthKnob, -40);
    ASSERT_NE(host->parameter(0), kFactoryPrograms[0].value(kTremoloDepth));
    pointer->doubleClick(kTremoloDepthKnob);
    EXPECT_EQ(host->parameter(0), kFactoryPrograms[0].value(kTremoloDepth));
    // The other knobs went back as hundredths with the drag, not with the
    // double-click.
    EXPECT_EQ(host->parameter(1), 0.17f);
}

TEST_P(Knobs, TheCaptionReadsTheValueWhileThePointerRestsOnTheKnob) {
    struct Case {
        FaceSpot knob;
        int parameter;
        const char* text;
        const char* wrong;  // a near miss the comparison must tell apart
    };
    const Case cases[] = {
        {kTremoloDepthKnob, 0, "63 %", "64 %"},
        {kTremoloSpeedKnob, 1, "4.29 Hz", "4.28 Hz"},
        {kMixKnob, 4, "100 %", "10 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        pointer->moveTo(c.knob);
        const std::string what = std::string("readout-") + std::to_string(c.parameter);
        Surface shot = expectFaceOnScreen(what, ShownReadout{c.parameter, c.text});
        // The caption's strip alone, against the near miss.
        Surface wrong(renderReferenceFace(parameters(), scale(), ShownReadout{c.parameter, c.wrong}));
        ASSERT_TRUE(shot && wrong);
        PixelBox strip = readoutStrip(c.parameter, scale());
        PixelDifference d = compareRect(shot.get(), kHostX, kHostY, wrong.get(), strip.x, strip.y,
                                        strip.width, strip.height, 2);
        EXPECT_GT(d.differing, 0) << "the caption would pass for \"" << c.wrong << "\"";
    }
    // Off the knobs the captions are the panel's again.
    pointer->park();
    expectFaceOnScreen("readout-gone");
}

INSTANTIATE_TEST_SUITE_P(Editor, Knobs,
                         ::testing::Values(ScaleSource{"Scale1", 1.0f, nullptr, nullptr, 1},
                                           ScaleSource{"Scale2", 2.0f, nullptr, nullptr, 2}),
                         caseName);

}  // namespace
