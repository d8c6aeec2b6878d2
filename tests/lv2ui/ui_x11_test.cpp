// The LV2 editor on a real X server, instantiated as suil does for a host:
// the UI module loaded with dlopen, the host's window on the host's own
// connection and its XID as ui:parent, the host's idle at 25 Hz through
// ui:idleInterface, xdotool for a real pointer, and screenshots held against
// the offscreen rendering of the same values. The screenshots stay in the
// build folder for a person to look at.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break it.
#include <gtest/gtest.h>

#include "core/factory_bank.h"
#include "tests/lv2ui/Lv2UiHost.h"
#include "tests/x11/DragRule.h"
#include "tests/x11/FacePointer.h"
#include "tests/x11/Pixels.h"
#include "tests/x11/ReferenceFace.h"
#include "tests/x11/SharedXServer.h"
#include "tests/x11/SyncSelectorCases.h"
#include "tests/x11/XResources.h"
#include "tools/preview/HostWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

using Values = std::array<float, 6>;  // ports 4..8, then the rate code (port 9)

// Where the host puts its window on the screen (there is no window manager),
// and its size: larger than the face, as a plug window before it is fitted.
constexpr int kHostX = 40, kHostY = 40, kHostWidth = 300, kHostHeight = 450;

// Control centres in X pixels from the face's top-left corner.
constexpr int kDepthKnobX = 48 + 24, kDepthKnobY = 150 + 24;
constexpr int k96kButtonX = 190 + 6, k96kButtonY = 341 + 6;

// The ports the selectors write and the plug-in's tempo output, as the TTL
// has them.
constexpr uint32_t kTremoloSyncPort = 10, kPannerSyncPort = 11, kHostTempoPort = 13;

// A parameter that the face's report path (value x 100, truncated) shows
// as knob value v.
float showing(int32_t v) { return (static_cast<float>(v) + 0.5f) / 100.0f; }

int gHostErrors = 0;
int countHostError(Display*, XErrorEvent*) {
    ++gHostErrors;
    return 0;
}

int openDescriptors() {
    int n = 0;
    for (auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++n;
    }
    return n;
}

std::string screenshotDir() {
    std::filesystem::create_directories(PULSEWANE_SCREENSHOT_DIR);
    return PULSEWANE_SCREENSHOT_DIR;
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

::Window parentOf(Display* d, ::Window w) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    if (children) XFree(children);
    return parent;
}

bool isTopLevel(Display* d, ::Window w) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return false;
    bool found = false;
    for (unsigned i = 0; i < n; ++i) found = found || children[i] == w;
    if (children) XFree(children);
    return found;
}

struct Geometry {
    int x = -1, y = -1, width = 0, height = 0;
    bool viewable = false;
};

Geometry geometryOf(Display* d, ::Window w) {
    Geometry g;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return g;
    g = {a.x, a.y, a.width, a.height, a.map_state == IsViewable};
    return g;
}

class Lv2UiTest : public SharedXServer<> {
protected:
    void SetUp() override {
        gHostErrors = 0;
        previousHandler = XSetErrorHandler(countHostError);
        host = std::make_unique<Lv2UiHost>(PULSEWANE_LV2_UI_MODULE, PULSEWANE_LV2_BUNDLE_DIR "/");
        window = std::make_unique<HostWindow>(kHostX, kHostY, kHostWidth, kHostHeight, "host");
    }

    void TearDown() override {
        host.reset();
        window.reset();
        EXPECT_EQ(gHostErrors, 0) << "the host's error handler heard of an X error";
        XSetErrorHandler(previousHandler);
    }

    // As Ardour does right after instantiate: every input's value, and the
    // rate code the plug-in reports.
    void sendAll(const Values& values) {
        for (uint32_t i = 0; i < 6; ++i) host->portEvent(i < 5 ? 4 + i : 9, values[i]);
    }

    // The screen at (x, y) against the offscreen face of `values` at `scale`.
    Surface checkScreen(const std::string& name, const Values& values, int x = kHostX,
                        int y = kHostY, int scale = 1, const ReferenceSyncs& syncs = {}) {
        std::string path = screenshotDir() + "/" + name + ".png";
        EXPECT_TRUE(screenshot(path, idle));
        Surface shot(readPNG(path));
        Surface reference(renderReferenceFace(values, scale, std::nullopt, syncs));
        EXPECT_TRUE(shot && reference);
        if (!shot || !reference) return nullptr;
        cairo_surface_write_to_png(reference.get(),
                                   (screenshotDir() + "/" + name + "-offscreen.png").c_str());
        PixelDifference d = compareArea(shot.get(), x, y, reference.get(), 2);
        EXPECT_EQ(d.differing, 0) << "of " << d.compared << " pixels, largest difference "
                                  << d.largest << " (" << path << ")";
        return shot;
    }

    int drag(int x, int y, int travelUp) {
        const std::string win = std::to_string(window->id());
        return runWhileIdling({"xdotool", "mousemove", "--window", win, std::to_string(x),
                               std::to_string(y), "mousedown", "1", "mousemove", "--window", win,
                               std::to_string(x), std::to_string(y - travelUp), "mouseup", "1"},
                              idle);
    }

    std::vector<HostEvent> writes() const {
        std::vector<HostEvent> list;
        for (auto& e : host->events)
            if (e.kind == HostEvent::Write) list.push_back(e);
        return list;
    }

    std::unique_ptr<Lv2UiHost> host;
    std::unique_ptr<HostWindow> window;
    XErrorHandler previousHandler = nullptr;
    std::function<void()> idle = [this] { host->idle(); };

    // Between hundredths for port 6, so that a re-send would differ from it;
    // 48 kHz reported.
    const Values start{0.30f, 0.25f, 0.555f, 0.5f, 0.75f, 8.0f};
};

TEST_F(Lv2UiTest, EmbedsAFixedSizeChildAndShowsTheHostsValues) {
    ASSERT_TRUE(host->instantiate(window->id(), {}));
    Display* d = window->display();
    // A direct child of the parent (suil looks for it there), at its corner.
    EXPECT_EQ(parentOf(d, host->widget()), window->id());
    Geometry child = geometryOf(d, host->widget());
    EXPECT_EQ(child.x, 0);
    EXPECT_EQ(child.y, 0);
    EXPECT_EQ(child.width, 253);
    EXPECT_EQ(child.height, 400);
    // The size hints suil reads: the size is fixed.
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(d, host->widget(), &hints, &supplied));
    EXPECT_EQ(hints.flags & (PMinSize | PMaxSize | PBaseSize), PMinSize | PMaxSize | PBaseSize);
    using Sides = std::array<int, 3>;
    EXPECT_EQ((Sides{hints.min_width, hints.max_width, hints.base_width}), (Sides{253, 253, 253}));
    EXPECT_EQ((Sides{hints.min_height, hints.max_height, hints.base_height}),
              (Sides{400, 400, 400}));
    // The host's window is the host's: told of the size, never resized.
    ASSERT_EQ(host->events.size(), 1u);
    EXPECT_EQ(host->events[0].kind, HostEvent::Resize);
    EXPECT_EQ(host->events[0].width, 253);
    EXPECT_EQ(host->events[0].height, 400);
    int width = 0, height = 0;
    window->size(&width, &height);
    EXPECT_EQ(width, kHostWidth);
    EXPECT_EQ(height, kHostHeight);

    sendAll(start);
    idleFor(160, idle);
    EXPECT_TRUE(geometryOf(d, host->widget()).viewable);
    checkScreen("lv2-ui-open", start);
    // Showing values writes nothing back.
    EXPECT_TRUE(writes().empty());

    // The host grows its window (a plug fitted to its socket): the face
    // keeps its size.
    XResizeWindow(d, window->id(), 400, 500);
    XSync(d, False);
    idleFor(80, idle);
    child = geometryOf(d, host->widget());
    EXPECT_EQ(child.width, 253);
    EXPECT_EQ(child.height, 400);
}

TEST_F(Lv2UiTest, APresetMovesTheKnobsAtTheNextIdle) {
    ASSERT_TRUE(host->instantiate(window->id(), {}));
    sendAll(start);
    idleFor(160, idle);
    Surface before = checkScreen("lv2-ui-before-preset", start);

    const FactoryProgram& preset = kFactoryPrograms[2];
    Values loaded{};
    for (int i = 0; i < 5; ++i) loaded[i] = preset.value(i);
    loaded[5] = start[5];
    for (uint32_t i = 0; i < 5; ++i) host->portEvent(4 + i, loaded[i]);
    // Nothing is drawn until the host's idle pumps the editor.
    std::string path = screenshotDir() + "/lv2-ui-preset-before-idle.png";
    ASSERT_TRUE(screenshot(path, [] {}));
    Surface unchanged(readPNG(path));
    ASSERT_TRUE(before && unchanged);
    Surface crop(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 253, 400));
    cairo_t* cr = cairo_create(crop.get());
    cairo_set_source_surface(cr, before.get(), -kHostX, -kHostY);
    cairo_paint(cr);
    cairo_destroy(cr);
    EXPECT_EQ(compareArea(unchanged.get(), kHostX, kHostY, crop.get(), 0).differing, 0);

    host->idle();
    checkScreen("lv2-ui-after-preset", loaded);
    EXPECT_TRUE(writes().empty());
}

class Lv2UiDragTest : public Lv2UiTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Lv2UiDragTest, ADragWritesOnlyItsPortInsideATouchPair) {
    const bool fullOffer = GetParam();
    Lv2UiHost::Offer offer;
    if (!fullOffer) offer = {false, false, false, false, false, 1.0f};
    ASSERT_TRUE(host->instantiate(window->id(), offer));
    sendAll(start);
    idleFor(120, idle);
    host->events.clear();

    // 64 points up from 30 lands on 53, a value that the report path would
    // show one lower (0.53 x 100 is just below 53).
    constexpr int kTravelUp = 64;
    const int32_t expected = valueAfterDragUp(30, kTravelUp);
    ASSERT_EQ(expected, 53);
    ASSERT_EQ(drag(kDepthKnobX, kDepthKnobY, kTravelUp), 0);
    idleFor(120, idle);

    std::vector<HostEvent> written = writes();
    ASSERT_FALSE(written.empty());
    for (const HostEvent& w : written) {
        // Only the dragged knob's port; the others, 0.555 among them, are untouched.
        EXPECT_EQ(w.port, 4u);
        EXPECT_EQ(w.size, sizeof(float));
        EXPECT_EQ(w.protocol, 0u);
    }
    EXPECT_EQ(written.back().value, asParameter(expected));
    if (fullOffer) {
        ASSERT_GE(host->events.size(), written.size() + 2);
        EXPECT_EQ(host->events.front().kind, HostEvent::Touch);
        EXPECT_EQ(host->events.front().port, 4u);
        EXPECT_TRUE(host->events.front().grabbed);
        EXPECT_EQ(host->events.back().kind, HostEvent::Touch);
        EXPECT_EQ(host->events.back().port, 4u);
        EXPECT_FALSE(host->events.back().grabbed);
        EXPECT_EQ(host->events.size(), written.size() + 2) << "one touch pair, nothing else";
    } else {
        EXPECT_EQ(host->events.size(), written.size());
    }

    // The host echoes the value it was given: the knob stays where the
    // pointer left it.
    host->portEvent(4, written.back().value);
    idleFor(80, idle);
    Values shown = start;
    shown[0] = showing(expected);
    checkScreen(std::string("lv2-ui-after-drag-") + (fullOffer ? "full" : "bare"), shown);
}

// (Xlib's Bool macro hides ::testing::Bool.)
INSTANTIATE_TEST_SUITE_P(Offers, Lv2UiDragTest, ::testing::Values(true, false),
                         [](const auto& info) {
                             return std::string(info.param ? "AllFeatures" : "Bare");
                         });

// The note-value selectors through the host's own path: each pick is a
// write of its sync port between a touch and its release; the host's sync
// values and the tempo it reports on host_tempo move the face, which then
// draws what the reference face of those values draws (the synced speed
// dimmed, its caption the note value at 120 BPM until a tempo came).
TEST_F(Lv2UiTest, TheSyncSelectorsWriteTheirPortsInsideATouchAndFollowTheHost) {
    ASSERT_TRUE(host->instantiate(window->id(), {}));
    sendAll(start);
    idleFor(120, idle);
    FacePointer pointer(window->id(), 1, idle);
    auto told = [&] {
        std::vector<std::string> list;
        for (const HostEvent& e : host->events) {
            if (e.kind == HostEvent::Touch)
                list.push_back((e.grabbed ? "touch " : "release ") + std::to_string(e.port));
            else if (e.kind == HostEvent::Write)
                list.push_back(
                    "write " + std::to_string(e.port) + " " +
                    std::to_string(static_cast<int>(e.value)) +
                    (e.size == sizeof(float) && e.protocol == 0 ? "" : " (not a float)"));
        }
        return list;
    };
    for (const synccases::SelectorCase& c : synccases::selectorCases()) {
        SCOPED_TRACE(c.what);
        host->portEvent(kTremoloSyncPort, static_cast<float>(c.start[0]));
        host->portEvent(kPannerSyncPort, static_cast<float>(c.start[1]));
        idleFor(synccases::kBetweenCasesMs, idle);
        host->events.clear();
        synccases::act(pointer, c);
        const std::string port = std::to_string(kTremoloSyncPort + c.sync);
        std::vector<std::string> expected;
        for (int32_t v : c.picked)
            expected.insert(
                expected.end(),
                {"touch " + port, "write " + port + " " + std::to_string(v), "release " + port});
        EXPECT_EQ(told(), expected);
        const std::vector<int32_t> shown = synccases::shownAfter(c);
        checkScreen("lv2-ui-sync-" + std::to_string(&c - synccases::selectorCases().data()), start,
                    kHostX, kHostY, 1, ReferenceSyncs{{shown[0], shown[1]}, 120.0});
    }

    // The host's values and its tempo; a tempo no host could mean changes nothing.
    pointer.park();
    host->events.clear();
    host->portEvent(kTremoloSyncPort, 12.0f);
    host->portEvent(kPannerSyncPort, 16.0f);
    host->portEvent(kHostTempoPort, 90.0f);
    idleFor(120, idle);
    checkScreen("lv2-ui-sync-host", start, kHostX, kHostY, 1, ReferenceSyncs{{12, 16}, 90.0});
    host->portEvent(kHostTempoPort, 0.0f);
    idleFor(120, idle);
    checkScreen("lv2-ui-sync-bad-tempo", start, kHostX, kHostY, 1, ReferenceSyncs{{12, 16}, 90.0});
    EXPECT_TRUE(writes().empty());
}

TEST_F(Lv2UiTest, RateButtonsShowTheReportedCodeAndTakeNoClicks) {
    ASSERT_TRUE(host->instantiate(window->id(), {}));
    sendAll(start);
    idleFor(120, idle);
    host->events.clear();
    const std::string win = std::to_string(window->id());
    ASSERT_EQ(runWhileIdling({"xdotool", "mousemove", "--window", win, std::to_string(k96kButtonX),
                              std::to_string(k96kButtonY), "click", "1"},
                             idle),
              0);
    idleFor(120, idle);
    EXPECT_TRUE(host->events.empty());
    checkScreen("lv2-ui-rate-click", start);

    // The plug-in runs at 96 kHz, then at a rate that has no button.
    for (float code : {10.0f, 0.0f}) {
        host->portEvent(9, code);
        host->idle();
        Values shown = start;
        shown[5] = code;
        checkScreen("lv2-ui-rate-" + std::to_string(static_cast<int>(code)), shown);
    }
}

TEST_F(Lv2UiTest, CleanupAfterTheHostDestroyedItsWindowLeavesNothingAndNoError) {
    for (int cycle = 0; cycle < 8; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        HostWindow plug(20, 20, 253, 400, "plug");
        const int descriptorsBefore = openDescriptors();
        ASSERT_TRUE(host->instantiate(plug.id(), {}));
        sendAll(start);
        for (int i = 0; i < 3; ++i) host->idle();
        const bool parentGoesFirst = cycle % 2 == 1;
        if (parentGoesFirst) {
            // suil frees its plug before it calls cleanup; sometimes an idle
            // comes in between and the editor hears of it.
            plug.destroy();
            if (cycle % 4 == 1) host->idle();
        }
        host->cleanup();
        if (!parentGoesFirst) {
            EXPECT_EQ(plug.childCount(), 0);
        }
        EXPECT_EQ(openDescriptors(), descriptorsBefore) << "our X connection is still open";
    }
    EXPECT_EQ(XSetErrorHandler(countHostError), &countHostError)
        << "the host's handler was replaced";
}

TEST_F(Lv2UiTest, AKnobHeldWhenTheHostClosesEndsItsTouch) {
    ASSERT_TRUE(host->instantiate(window->id(), {}));
    sendAll(start);
    idleFor(120, idle);
    host->events.clear();
    const std::string win = std::to_string(window->id());
    ASSERT_EQ(runWhileIdling({"xdotool", "mousemove", "--window", win, std::to_string(kDepthKnobX),
                              std::to_string(kDepthKnobY), "mousedown", "1", "mousemove",
                              "--window", win, std::to_string(kDepthKnobX),
                              std::to_string(kDepthKnobY - 20)},
                             idle),
              0);
    idleFor(120, idle);
    window->destroy();
    host->cleanup();
    ASSERT_EQ(runWhileIdling({"xdotool", "mouseup", "1"}, [] {}), 0);

    ASSERT_GE(host->events.size(), 3u);
    EXPECT_EQ(host->events.front().kind, HostEvent::Touch);
    EXPECT_TRUE(host->events.front().grabbed);
    EXPECT_EQ(host->events.back().kind, HostEvent::Touch);
    EXPECT_EQ(host->events.back().port, 4u);
    EXPECT_FALSE(host->events.back().grabbed);
    for (size_t i = 1; i + 1 < host->events.size(); ++i)
        EXPECT_EQ(host->events[i].kind, HostEvent::Write);
}

TEST_F(Lv2UiTest, WithoutAParentItOpensAWindowOfItsOwn) {
    window.reset();
    ASSERT_TRUE(host->instantiate(0, {}));
    Display* d = XOpenDisplay(nullptr);
    ASSERT_TRUE(d);
    const ::Window own = host->widget();
    EXPECT_EQ(parentOf(d, own), DefaultRootWindow(d));
    sendAll(start);
    idleFor(160, idle);
    Geometry g = geometryOf(d, own);
    EXPECT_TRUE(g.viewable);
    EXPECT_EQ(g.width, 253);
    EXPECT_EQ(g.height, 400);
    char* name = nullptr;
    ASSERT_TRUE(XFetchName(d, own, &name));
    EXPECT_STREQ(name, "Pulsewane");
    XFree(name);
    checkScreen("lv2-ui-own-window", start, g.x, g.y);

    // ui:showInterface hides and shows it.
    EXPECT_EQ(host->hide(), 0);
    XSync(d, False);
    EXPECT_FALSE(geometryOf(d, own).viewable);
    EXPECT_EQ(host->show(), 0);
    idleFor(80, idle);
    EXPECT_TRUE(geometryOf(d, own).viewable);

    // The window manager's close button: idle says the UI closed, and
    // show opens it again.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = own;
    close.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    XSendEvent(d, own, False, NoEventMask, &close);
    XSync(d, False);
    idleFor(80, idle);
    EXPECT_EQ(host->idle(), 1);
    XSync(d, False);
    EXPECT_FALSE(isTopLevel(d, own)) << "the closed window is still there";
    EXPECT_EQ(host->show(), 0);
    EXPECT_EQ(host->idle(), 0);
    idleFor(120, idle);
    checkScreen("lv2-ui-own-window-reopened", start, g.x, g.y);
    host->cleanup();
    XCloseDisplay(d);
}

TEST_F(Lv2UiTest, ThePicturesComeFromTheBundlePathTheHostGives) {
    // The module alone, outside any bundle: only the host's path leads to
    // the pictures.
    std::filesystem::path loose = std::filesystem::path(PULSEWANE_TEST_SCRATCH_DIR) / "loose-ui";
    std::filesystem::create_directories(loose);
    std::filesystem::copy_file(PULSEWANE_LV2_UI_MODULE, loose / "pulsewane_ui.so",
                               std::filesystem::copy_options::overwrite_existing);
    host.reset();
    host = std::make_unique<Lv2UiHost>((loose / "pulsewane_ui.so").string(),
                                       PULSEWANE_LV2_BUNDLE_DIR "/");
    ASSERT_TRUE(host->instantiate(window->id(), {}));
    sendAll(start);
    idleFor(120, idle);
    checkScreen("lv2-ui-loose-module", start);
}

TEST_F(Lv2UiTest, ParentsThatAreNoWindowAndOtherPluginsGetNoUi) {
    EXPECT_FALSE(host->instantiate(0x1FFFFFF0, {}));
    EXPECT_FALSE(host->instantiate(window->id(), {}, "urn:someone-else:plugin"));
    XSync(window->display(), False);
    EXPECT_EQ(window->childCount(), 0);
}

// ------------------------------------------------ the scale and its sources

// How the host (or the user) tells the UI its scale in one case.
struct ScaleSource {
    const char* name;
    std::optional<float> option;  // ui:scaleFactor; none: no opts:options at all
    const char* environment;      // PULSEWANE_SCALE
    const char* resources;        // the server's RESOURCE_MANAGER
    int scale;                    // what the face must be drawn at
};

void PrintTo(const ScaleSource& source, std::ostream* os) { *os << source.name; }

// A screen tall enough for the face at 2x below the host's corner.
class Lv2UiScaleTest : public Lv2UiTest, public ::testing::WithParamInterface<ScaleSource> {
protected:
    static void SetUpTestSuite() { server = new XServer(1024, 1024); }

    void SetUp() override {
        const ScaleSource& source = GetParam();
        if (source.environment) setenv("PULSEWANE_SCALE", source.environment, 1);
        if (source.resources) resources = std::make_unique<XResources>(source.resources);
        Lv2UiTest::SetUp();
    }
    void TearDown() override {
        Lv2UiTest::TearDown();
        resources.reset();
        unsetenv("PULSEWANE_SCALE");
    }

    Lv2UiHost::Offer offer() const {
        Lv2UiHost::Offer o;
        o.options = GetParam().option.has_value();
        o.scaleFactor = GetParam().option.value_or(1.0f);
        return o;
    }

    std::unique_ptr<XResources> resources;
};

TEST_P(Lv2UiScaleTest, TheChildItsHintsAndTheResizeAreTheFaceAtItsScaleAndADragIsInPoints) {
    const int scale = GetParam().scale;
    ASSERT_TRUE(host->instantiate(window->id(), offer()));
    Display* d = window->display();
    Geometry child = geometryOf(d, host->widget());
    EXPECT_EQ(child.width, 253 * scale);
    EXPECT_EQ(child.height, 400 * scale);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(d, host->widget(), &hints, &supplied));
    using Sides = std::array<int, 3>;
    EXPECT_EQ((Sides{hints.min_width, hints.max_width, hints.base_width}),
              (Sides{253 * scale, 253 * scale, 253 * scale}));
    EXPECT_EQ((Sides{hints.min_height, hints.max_height, hints.base_height}),
              (Sides{400 * scale, 400 * scale, 400 * scale}));
    ASSERT_EQ(host->events.size(), 1u);
    EXPECT_EQ(host->events[0].kind, HostEvent::Resize);
    EXPECT_EQ(host->events[0].width, 253 * scale);
    EXPECT_EQ(host->events[0].height, 400 * scale);
    // The host fits its window to what it was told, as suil's plug does.
    XResizeWindow(d, window->id(), static_cast<unsigned>(host->events[0].width),
                  static_cast<unsigned>(host->events[0].height));
    XSync(d, False);

    sendAll(start);
    FacePointer pointer(window->id(), scale, idle);
    pointer.park();
    checkScreen(std::string("lv2-ui-scale-") + GetParam().name, start, kHostX, kHostY, scale);

    // 30 points up from 30 (143 degrees at the press) land on 41 at either
    // scale: 60 pixels at 2.
    host->events.clear();
    pointer.drag(kTremoloDepthKnob, 30);
    std::vector<HostEvent> written = writes();
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back().port, 4u);
    EXPECT_EQ(written.back().value, asParameter(valueAfterDragUp(30, 30)));
    EXPECT_EQ(written.back().value, 0.41f);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, Lv2UiScaleTest,
    ::testing::Values(ScaleSource{"Option2", 2.0f, nullptr, nullptr, 2},
                      ScaleSource{"Option1", 1.0f, nullptr, nullptr, 1},
                      ScaleSource{"Option1OverXftDpi192", 1.0f, nullptr, "Xft.dpi:\t192\n", 1},
                      ScaleSource{"NoOptionXftDpi192", std::nullopt, nullptr, "Xft.dpi:\t192\n", 2},
                      ScaleSource{"NoOptionEnvironment2", std::nullopt, "2", nullptr, 2}),
    [](const auto& info) { return std::string(info.param.name); });

using Lv2UiOwnWindowScaleTest = Lv2UiScaleTest;

TEST_P(Lv2UiOwnWindowScaleTest, TheWindowOfItsOwnIsTheFaceAtItsScale) {
    const int scale = GetParam().scale;
    window.reset();
    ASSERT_TRUE(host->instantiate(0, offer()));
    Display* d = XOpenDisplay(nullptr);
    ASSERT_TRUE(d);
    sendAll(start);
    idleFor(160, idle);
    Geometry g = geometryOf(d, host->widget());
    EXPECT_TRUE(g.viewable);
    EXPECT_EQ(g.width, 253 * scale);
    EXPECT_EQ(g.height, 400 * scale);
    // Centred on the screen, on whole points.
    EXPECT_NEAR(g.x, (1024 - g.width) / 2, scale);
    EXPECT_NEAR(g.y, (1024 - g.height) / 2, scale);
    ASSERT_EQ(host->events.size(), 1u);
    EXPECT_EQ(host->events[0].width, 253 * scale);
    EXPECT_EQ(host->events[0].height, 400 * scale);
    checkScreen(std::string("lv2-ui-own-window-scale-") + GetParam().name, start, g.x, g.y, scale);
    host->cleanup();
    XCloseDisplay(d);
}

INSTANTIATE_TEST_SUITE_P(Sources, Lv2UiOwnWindowScaleTest,
                         ::testing::Values(ScaleSource{"Option2", 2.0f, nullptr, nullptr, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
