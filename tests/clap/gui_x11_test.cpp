// The CLAP edition's GUI on a real X server, in a host's window, pumped the
// way CLAP hosts pump it (their timer and their watch on our connection's
// descriptor) and driven by a real pointer (xdotool): a drag on a knob goes
// to the host as the drag rule's value between a gesture's beginning and
// end, a change the host makes moves the knob on screen, the rate buttons
// show the host's rate and take no clicks, and a floating window the user
// closes is reported to the host. At 2x (the host's set_scale, or Xft.dpi
// among the server's resources) the sizes are pixels and the face draws as
// the reference face does, while a drag is measured in points.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "face/controls/ValueText.h"
#include "tests/clap/ClapHost.h"
#include "tests/x11/FacePointer.h"
#include "tests/x11/Pixels.h"
#include "tests/x11/ReferenceFace.h"
#include "tests/x11/ScreenFace.h"
#include "tests/x11/SharedXServer.h"
#include "tests/x11/SyncSelectorCases.h"
#include "tests/x11/XResources.h"
#include "tools/preview/HostWindow.h"

using namespace claptest;

namespace {

constexpr int kHostX = 40;
constexpr int kHostY = 40;

// Control positions in X pixels from the face's top-left corner.
constexpr int kDepthKnobX = 48 + 24, kDepthKnobY = 150 + 24;
constexpr int kSpeedKnobLeft = 45, kSpeedKnobTop = 224, kKnobSize = 48;
constexpr int kButtonTop = 341, kButtonSize = 13;
constexpr int k44kLeft = 48, k48kLeft = 78, k96kLeft = 190;

// The knob's drag rule, written out from its description (the VST 2
// editor's tests hold the same): the value shown gives an angle, 225 degrees
// at 0 down to -45 at N = 99; the press takes it in whole degrees; each
// point of upward travel takes one degree off, within -45..225; the value is
// N times the share of the sweep gone, truncated; 99 is sent as 1.
float dragRuleValue(int32_t shownValue, int32_t travelUp) {
    constexpr double N = 99;
    auto shownAngle = static_cast<float>(shownValue * (-270.0 / N) + 225.0);
    auto start = static_cast<int32_t>(shownAngle);
    float angle = std::max(-45.0f, std::min(225.0f, static_cast<float>(start - travelUp)));
    int32_t v = static_cast<int32_t>(N * (static_cast<double>(225.0f - angle) / 270.0));
    return v == 99 ? 1.0f : static_cast<float>(v) / 100.0f;
}

std::vector<uint32_t> pixels(Display* display, int x, int y, int width, int height) {
    return screenPixels(display, x, y, width, height);
}

std::vector<::Window> topLevels(Display* display) {
    ::Window root, parent, *children = nullptr;
    unsigned n = 0;
    std::vector<::Window> list;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &n)) {
        list.assign(children, children + n);
        if (children) XFree(children);
    }
    return list;
}

class ClapGuiTest : public SharedXServer<> {
protected:
    void SetUp() override {
        // The scale each test means, never the developer's.
        unsetenv("PULSEWANE_SCALE");
        std::string error;
        module = ClapModule::load(PULSEWANE_CLAP, error);
        ASSERT_TRUE(module) << error;
        instance = Instance::create(*module, host);
        ASSERT_TRUE(instance);
        gui = instance->gui();
        ASSERT_NE(gui, nullptr);
    }
    void TearDown() override {
        if (gui && instance) gui->destroy(instance->plugin());
        instance.reset();
        module.reset();
    }

    // A host's event loop turn: timers, descriptors, and a flush whenever the
    // plug-in asked for one (the host is not processing).
    void idle() {
        host.runTimersAndDescriptors(instance->plugin());
        while (flushesServed < host.flushRequests) {
            ++flushesServed;
            instance->params()->flush(instance->plugin(), pending.list(), sent.list());
            pending.clear();
        }
    }
    void idleFor(int ms) { ::idleFor(ms, [this] { idle(); }); }
    std::function<void()> idler() {
        return [this] { idle(); };
    }

    std::unique_ptr<ClapModule> module;
    TestHost host;
    std::unique_ptr<Instance> instance;
    const clap_plugin_gui_t* gui = nullptr;
    EventList pending;
    OutputEvents sent;
    int flushesServed = 0;
};

TEST_F(ClapGuiTest, EmbeddedFaceSendsADragAsAGestureAndFollowsTheHost) {
    HostWindow window(kHostX, kHostY, 253, 400, "host");
    ASSERT_TRUE(instance->activate(48000.0, 1, 1024));
    ASSERT_TRUE(gui->create(instance->plugin(), "x11", false));
    EXPECT_FALSE(gui->create(instance->plugin(), "x11", false)) << "a second GUI";
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(gui->get_size(instance->plugin(), &width, &height));
    EXPECT_EQ(width, 253u);
    EXPECT_EQ(height, 400u);
    EXPECT_FALSE(gui->can_resize(instance->plugin()));
    // Hints for the one size there is (Qtractor warns when they are refused).
    clap_gui_resize_hints_t hints;
    std::memset(&hints, 0xa5, sizeof hints);
    ASSERT_TRUE(gui->get_resize_hints(instance->plugin(), &hints));
    EXPECT_FALSE(hints.can_resize_horizontally);
    EXPECT_FALSE(hints.can_resize_vertically);
    EXPECT_FALSE(hints.preserve_aspect_ratio);
    EXPECT_EQ(hints.aspect_ratio_width, 253u);
    EXPECT_EQ(hints.aspect_ratio_height, 400u);
    EXPECT_FALSE(gui->get_resize_hints(instance->plugin(), nullptr));
    EXPECT_TRUE(gui->set_size(instance->plugin(), 253, 400));
    EXPECT_FALSE(gui->set_size(instance->plugin(), 300, 400));
    clap_window_t parent{CLAP_WINDOW_API_X11, {}};
    parent.x11 = window.id();
    ASSERT_TRUE(gui->set_parent(instance->plugin(), &parent));
    ASSERT_TRUE(gui->show(instance->plugin()));

    // Pumped by a timer and by our connection's descriptor, read only.
    ASSERT_EQ(host.timers.size(), 1u);
    EXPECT_LE(host.timers.begin()->second, 50u);
    ASSERT_EQ(host.descriptors.size(), 1u);
    EXPECT_EQ(host.descriptors.begin()->second, uint32_t(CLAP_POSIX_FD_READ));
    EXPECT_EQ(window.childCount(), 1);
    idleFor(200);
    EXPECT_GT(host.timerCalls, 0);

    // The rate buttons show 48 kHz; a click on 96 kHz changes nothing.
    auto button = [&](int left) {
        return pixels(window.display(), kHostX + left, kHostY + kButtonTop, kButtonSize, kButtonSize);
    };
    const auto lit48 = button(k48kLeft);
    EXPECT_NE(lit48, button(k44kLeft)) << "the 48 kHz button is not lit";
    EXPECT_EQ(button(k44kLeft), button(k96kLeft));
    const std::string win = std::to_string(window.id());
    ASSERT_EQ(runWhileIdling({"xdotool", "mousemove", "--window", win, std::to_string(k96kLeft + 6),
                              std::to_string(kButtonTop + 6), "click", "1"},
                             idler()),
              0);
    idleFor(120);
    EXPECT_EQ(button(k48kLeft), lit48);
    EXPECT_EQ(button(k96kLeft), button(k44kLeft));
    EXPECT_TRUE(sent.events.empty()) << sent.describe().front();

    // A drag straight up on the tremolo depth knob.
    constexpr int kTravelUp = 40;
    ASSERT_EQ(runWhileIdling({"xdotool", "mousemove", "--window", win, std::to_string(kDepthKnobX),
                              std::to_string(kDepthKnobY), "mousedown", "1", "mousemove", "--window",
                              win, std::to_string(kDepthKnobX), std::to_string(kDepthKnobY - kTravelUp),
                              "mouseup", "1"},
                             idler()),
              0);
    idleFor(200);
    const int32_t shown = static_cast<int32_t>(static_cast<double>(0.634999f) * 100.0);
    const float expected = dragRuleValue(shown, kTravelUp);
    std::vector<std::string> events = sent.describe();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), "begin 0");
    EXPECT_EQ(events.back(), "end 0");
    char last[64];
    std::snprintf(last, sizeof last, "value 0 %.9g", double(expected));
    EXPECT_EQ(events[events.size() - 2], last);
    for (size_t i = 1; i + 1 < events.size(); ++i) EXPECT_EQ(events[i].rfind("value 0 ", 0), 0u) << events[i];
    for (size_t i = 0; i < sent.events.size(); ++i) EXPECT_EQ(sent.header(i).time, 0u);
    // Applied in the flush; the other knobs kept their exact values.
    EXPECT_EQ(instance->value(0), double(expected));
    EXPECT_EQ(instance->value(1), double(0.174999f));
    EXPECT_GT(host.flushRequests, 0);

    // The host moves the tremolo speed: the knob follows on screen.
    auto speedKnob = [&] {
        return pixels(window.display(), kHostX + kSpeedKnobLeft, kHostY + kSpeedKnobTop, kKnobSize, kKnobSize);
    };
    const auto before = speedKnob();
    EventList change;
    change.paramValue(0, 1, 0.9);
    instance->params()->flush(instance->plugin(), change.list(), nullptr);
    idleFor(120);
    EXPECT_NE(speedKnob(), before);
    EXPECT_EQ(instance->value(1), double(0.9f));

    // The pictures the face shows came out of the plug-in file, into a
    // bundle folder under the cache, the same files as the VST 2 bundle's.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    ASSERT_NE(cache, nullptr);
    int bundles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(cache)) {
        if (entry.path().filename().string().rfind("pulsewane-clap-", 0) != 0) continue;
        ++bundles;
        std::filesystem::path resources = entry.path() / "Contents" / "Resources";
        int files = 0;
        for (const auto& original : std::filesystem::directory_iterator(PULSEWANE_RESOURCES_DIR)) {
            ++files;
            std::filesystem::path copy = resources / original.path().filename();
            ASSERT_TRUE(std::filesystem::exists(copy)) << copy;
            EXPECT_EQ(std::filesystem::file_size(copy), std::filesystem::file_size(original.path())) << copy;
        }
        EXPECT_GT(files, 100);
    }
    EXPECT_EQ(bundles, 1);

    // Gone: nothing stays registered with the host or in its window.
    gui->destroy(instance->plugin());
    XSync(window.display(), False);
    EXPECT_TRUE(host.timers.empty());
    EXPECT_TRUE(host.descriptors.empty());
    EXPECT_EQ(window.childCount(), 0);
}

TEST_F(ClapGuiTest, WhileProcessingADragArrivesAsOutputEventsOfTheNextBlock) {
    HostWindow window(kHostX, kHostY, 253, 400, "host");
    ASSERT_TRUE(instance->activate(44100.0, 1, 256));
    ASSERT_TRUE(instance->startProcessing());
    ASSERT_TRUE(gui->create(instance->plugin(), "x11", false));
    clap_window_t parent{CLAP_WINDOW_API_X11, {}};
    parent.x11 = window.id();
    ASSERT_TRUE(gui->set_parent(instance->plugin(), &parent));
    ASSERT_TRUE(gui->show(instance->plugin()));

    // The host's audio thread would run this; here the loop's turn does.
    std::vector<float> l(256, 0.25f), r(256, 0.25f);
    float* io[2] = {l.data(), r.data()};
    auto idleAndProcess = [&] {
        idle();
        instance->process(io, io, 256, nullptr, sent.list());
    };
    ::idleFor(200, idleAndProcess);
    const std::string win = std::to_string(window.id());
    ASSERT_EQ(runWhileIdling({"xdotool", "mousemove", "--window", win, std::to_string(kDepthKnobX),
                              std::to_string(kDepthKnobY), "mousedown", "1", "mousemove", "--window",
                              win, std::to_string(kDepthKnobX), std::to_string(kDepthKnobY + 30),
                              "mouseup", "1"},
                             idleAndProcess),
              0);
    ::idleFor(200, idleAndProcess);
    std::vector<std::string> events = sent.describe();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), "begin 0");
    EXPECT_EQ(events.back(), "end 0");
    EXPECT_EQ(host.flushRequests, 0) << "asked to flush while processing";
    const float expected = dragRuleValue(63, -30);
    EXPECT_EQ(instance->value(0), double(expected));
}

TEST_F(ClapGuiTest, FloatingWindowClosedByTheUserIsReportedAndShowsAgain) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_TRUE(display);
    const auto before = topLevels(display);
    ASSERT_TRUE(gui->create(instance->plugin(), "x11", true));
    clap_window_t parent{CLAP_WINDOW_API_X11, {}};
    parent.x11 = DefaultRootWindow(display);
    EXPECT_FALSE(gui->set_parent(instance->plugin(), &parent)) << "a floating GUI has no parent";
    ASSERT_TRUE(gui->show(instance->plugin()));
    idleFor(120);
    // Our shown top-level windows (the toolkit may keep unmapped helpers).
    auto shownWindows = [&] {
        std::vector<::Window> list;
        XWindowAttributes a;
        for (::Window w : topLevels(display))
            if (std::find(before.begin(), before.end(), w) == before.end() &&
                XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable)
                list.push_back(w);
        return list;
    };
    std::vector<::Window> ours = shownWindows();
    ASSERT_EQ(ours.size(), 1u);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, ours[0], &attributes));
    EXPECT_EQ(attributes.width, 253);
    EXPECT_EQ(attributes.height, 400);
    auto title = [&](::Window w) {
        XSync(display, False);
        char* name = nullptr;
        std::string text = XFetchName(display, w, &name) && name ? name : "";
        if (name) XFree(name);
        return text;
    };
    EXPECT_EQ(title(ours[0]), "Pulsewane");
    gui->suggest_title(instance->plugin(), "Track 3 - Pulsewane");
    idleFor(80);
    EXPECT_EQ(title(ours[0]), "Track 3 - Pulsewane");

    // The user closes it, as a window manager tells a client.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = ours[0];
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, ours[0], False, NoEventMask, &close);
    XSync(display, False);
    idleFor(200);
    EXPECT_EQ(host.closedWindows, 1);
    EXPECT_FALSE(host.lastClosedDestroyed);

    EXPECT_TRUE(shownWindows().empty());

    ASSERT_TRUE(gui->show(instance->plugin()));
    idleFor(120);
    EXPECT_EQ(shownWindows().size(), 1u);
    EXPECT_TRUE(gui->hide(instance->plugin()));
    gui->destroy(instance->plugin());
    XSync(display, False);
    int left = 0;
    for (::Window w : topLevels(display))
        if (std::find(before.begin(), before.end(), w) == before.end()) ++left;
    EXPECT_EQ(left, 0);
    XCloseDisplay(display);
}

TEST_F(ClapGuiTest, ScaleFactorsThatAreNoNumberAboveZeroAreIgnored) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    for (double factor : {0.0, -2.0, nan, infinity})
        EXPECT_FALSE(gui->set_scale(instance->plugin(), factor)) << factor;
    ASSERT_TRUE(gui->create(instance->plugin(), "x11", false));
    for (double factor : {0.0, -2.0, nan, infinity})
        EXPECT_FALSE(gui->set_scale(instance->plugin(), factor)) << factor;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(gui->get_size(instance->plugin(), &width, &height));
    EXPECT_EQ(width, 253u);
    EXPECT_EQ(height, 400u);
}

// ------------------------------------------------ the scale and its sources

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// A screen tall enough for the face at 2x below the host's corner, and the
// face on it held against the reference face at its scale.
class ClapGuiTallScreenTest : public ClapGuiTest {
protected:
    static void SetUpTestSuite() { server = new XServer(1024, 1024); }

    void expectFaceAt(const std::string& name, int x, int y, int scale,
                      const ReferenceSyncs& syncs = {}) {
        std::array<float, 6> values{};
        for (int i = 0; i < 5; ++i) values[i] = static_cast<float>(instance->value(i));
        values[5] = 8.0f;  // 48 kHz
        PixelDifference d = screenAgainstReference(name, x, y, values, scale, syncs, idler());
        EXPECT_GT(d.compared, 0) << "no screenshot or reference for " << name;
        EXPECT_EQ(d.differing, 0) << "of " << d.compared << " pixels, largest difference "
                                  << d.largest << " (" << name << ")";
    }
    // The GUI embedded in the host's window, active at 48 kHz, and shown.
    void embedIn(const HostWindow& window) {
        ASSERT_TRUE(instance->activate(48000.0, 1, 1024));
        ASSERT_TRUE(gui->create(instance->plugin(), "x11", false));
        clap_window_t parent{CLAP_WINDOW_API_X11, {}};
        parent.x11 = window.id();
        ASSERT_TRUE(gui->set_parent(instance->plugin(), &parent));
        ASSERT_TRUE(gui->show(instance->plugin()));
        idleFor(200);
    }
};

// How the host (or the user) tells the GUI its scale in one case.
struct ScaleSource {
    const char* name;
    std::optional<double> beforeCreate;  // set_scale before create
    std::optional<double> afterCreate;   // set_scale in CLAP's order: after create
    const char* resources;               // the server's RESOURCE_MANAGER
    int scale;                           // what the face must be drawn at
};

void PrintTo(const ScaleSource& source, std::ostream* os) { *os << source.name; }

class ClapGuiScaleTest : public ClapGuiTallScreenTest,
                         public ::testing::WithParamInterface<ScaleSource> {
protected:
    void SetUp() override {
        if (GetParam().resources) resources = std::make_unique<XResources>(GetParam().resources);
        ClapGuiTallScreenTest::SetUp();
    }
    void TearDown() override {
        ClapGuiTallScreenTest::TearDown();
        resources.reset();
    }
    std::unique_ptr<XResources> resources;
};

TEST_P(ClapGuiScaleTest, SizesArePixelsAtTheScaleAndADragIsInPoints) {
    const ScaleSource& source = GetParam();
    const auto s = static_cast<uint32_t>(source.scale);
    HostWindow window(kHostX, kHostY, 253, 400, "host");
    ASSERT_TRUE(instance->activate(48000.0, 1, 1024));
    if (source.beforeCreate) {
        EXPECT_TRUE(gui->set_scale(instance->plugin(), *source.beforeCreate));
    }
    ASSERT_TRUE(gui->create(instance->plugin(), "x11", false));
    if (source.afterCreate) {
        EXPECT_TRUE(gui->set_scale(instance->plugin(), *source.afterCreate));
    }
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(gui->get_size(instance->plugin(), &width, &height));
    EXPECT_EQ(width, 253 * s);
    EXPECT_EQ(height, 400 * s);
    EXPECT_TRUE(gui->set_size(instance->plugin(), 253 * s, 400 * s));
    EXPECT_FALSE(gui->set_size(instance->plugin(), 253 * (3 - s), 400 * (3 - s)));
    // The face's ratio at any scale, and no resizing.
    clap_gui_resize_hints_t resizing{true, true, true, 0, 0};
    ASSERT_TRUE(gui->get_resize_hints(instance->plugin(), &resizing));
    EXPECT_FALSE(resizing.can_resize_horizontally || resizing.can_resize_vertically);
    EXPECT_EQ(uint64_t(resizing.aspect_ratio_width) * height,
              uint64_t(resizing.aspect_ratio_height) * width);
    // The host sizes its window from get_size.
    XResizeWindow(window.display(), window.id(), width, height);
    clap_window_t parent{CLAP_WINDOW_API_X11, {}};
    parent.x11 = window.id();
    ASSERT_TRUE(gui->set_parent(instance->plugin(), &parent));
    ASSERT_TRUE(gui->show(instance->plugin()));

    // Our child, at the face's pixel size, and fixed at it.
    Display* d = window.display();
    XSync(d, False);
    ::Window root = 0, up = 0, *children = nullptr;
    unsigned n = 0;
    ASSERT_TRUE(XQueryTree(d, window.id(), &root, &up, &children, &n));
    ASSERT_EQ(n, 1u);
    const ::Window child = children[0];
    XFree(children);
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(d, child, &a));
    EXPECT_EQ(a.width, static_cast<int>(253 * s));
    EXPECT_EQ(a.height, static_cast<int>(400 * s));
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(d, child, &hints, &supplied));
    EXPECT_EQ(hints.min_width, a.width);
    EXPECT_EQ(hints.max_width, a.width);
    EXPECT_EQ(hints.min_height, a.height);
    EXPECT_EQ(hints.max_height, a.height);

    // Shown, the face keeps its scale.
    EXPECT_FALSE(gui->set_scale(instance->plugin(), 3.0 - source.scale));
    ASSERT_TRUE(gui->get_size(instance->plugin(), &width, &height));
    EXPECT_EQ(width, 253 * s);

    FacePointer pointer(window.id(), source.scale, idler());
    pointer.park();
    expectFaceAt(std::string("clap-gui-scale-") + source.name, kHostX, kHostY, source.scale);

    // 63 shown (53 degrees at the press), 30 points up: 74, at either scale.
    pointer.drag(kTremoloDepthKnob, 30);
    idleFor(120);
    std::vector<std::string> events = sent.describe();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), "begin 0");
    EXPECT_EQ(events.back(), "end 0");
    EXPECT_EQ(instance->value(0), double(dragRuleValue(63, 30)));
    EXPECT_EQ(instance->value(0), double(0.74f));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ClapGuiScaleTest,
    ::testing::Values(
        ScaleSource{"SetScale2AfterCreate", std::nullopt, 2.0, nullptr, 2},
        ScaleSource{"SetScale2BeforeCreate", 2.0, std::nullopt, nullptr, 2},
        ScaleSource{"SetScale1", std::nullopt, 1.0, nullptr, 1},
        ScaleSource{"SetScale1OverXftDpi192", std::nullopt, 1.0, "Xft.dpi:\t192\n", 1},
        ScaleSource{"XftDpi192", std::nullopt, std::nullopt, "Xft.dpi:\t192\n", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The readout under a held knob shows the value the host has at every step
// of a drag, not the one before it: the face reads the value it just handed
// to the host, which the host takes at its next flush.
TEST_F(ClapGuiTallScreenTest, AtEveryStepOfADragTheReadoutShowsTheValueTheHostHas) {
    HostWindow window(kHostX, kHostY, 253, 400, "host");
    ASSERT_NO_FATAL_FAILURE(embedIn(window));

    // The newest value of the tremolo depth the host received.
    auto hostValue = [&]() -> std::optional<double> {
        for (size_t i = sent.events.size(); i-- > 0;) {
            if (sent.header(i).type != CLAP_EVENT_PARAM_VALUE) continue;
            const auto& change = sent.as<clap_event_param_value_t>(i);
            if (change.param_id == 0) return change.value;
        }
        return std::nullopt;
    };
    std::filesystem::create_directories(PULSEWANE_SCREENSHOT_DIR);
    const std::string win = std::to_string(window.id());
    const std::string x = std::to_string(kDepthKnobX);
    ASSERT_EQ(runWhileIdling({"xdotool", "mousemove", "--window", win, x,
                              std::to_string(kDepthKnobY), "mousedown", "1"},
                             idler()),
              0);
    std::string before = knobValueText(0, 0.634999f, 1.0f);  // "63 %"
    for (int up : {3, 6, 9}) {
        SCOPED_TRACE(std::to_string(up) + " px up");
        ASSERT_EQ(runWhileIdling({"xdotool", "mousemove", "--window", win, x,
                                  std::to_string(kDepthKnobY - up)},
                                 idler()),
                  0);
        // Bounded: the host takes the step at a flush of one of these turns.
        const float expected = dragRuleValue(63, up);
        for (int turn = 0; turn < 250 && hostValue() != double(expected); ++turn) idleFor(40);
        ASSERT_EQ(hostValue(), double(expected)) << "the host never received the step";
        idleFor(120);

        const std::string path = std::string(PULSEWANE_SCREENSHOT_DIR) +
                                 "/clap-gui-readout-" + std::to_string(up) + ".png";
        ASSERT_TRUE(screenshot(path, idler()));
        Surface shot(readPNG(path));
        std::array<float, 6> values{};
        for (int i = 0; i < 5; ++i) values[i] = static_cast<float>(instance->value(i));
        values[5] = 8.0f;  // 48 kHz
        const std::string shown = knobValueText(0, float(*hostValue()), 1.0f);
        ASSERT_NE(shown, before) << "a step that changed nothing shows nothing";
        Surface right(renderReferenceFace(values, 1.0, ShownReadout{0, shown}, ReferenceSyncs{}));
        Surface stale(renderReferenceFace(values, 1.0, ShownReadout{0, before}, ReferenceSyncs{}));
        ASSERT_TRUE(shot && right && stale);
        const PixelBox strip = readoutStrip(0, 1);
        PixelDifference d = compareRect(shot.get(), kHostX, kHostY, right.get(), strip.x, strip.y,
                                        strip.width, strip.height, 2);
        EXPECT_EQ(d.differing, 0) << "the caption does not read \"" << shown << "\" (" << path << ")";
        d = compareRect(shot.get(), kHostX, kHostY, stale.get(), strip.x, strip.y, strip.width,
                        strip.height, 2);
        EXPECT_GT(d.differing, 0) << "the caption still reads the step before, \"" << before << "\"";
        before = shown;
    }
    ASSERT_EQ(runWhileIdling({"xdotool", "mouseup", "1"}, idler()), 0);
    idleFor(120);
    const std::vector<std::string> events = sent.describe();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "end 0");
}

// The note-value selectors through the host's own path: each pick reaches
// the host as a gesture on the sync's parameter (ids 5 and 6) with the
// entry's number, applied in the flush; the host's sync values and the
// tempo the processing took move the face, which then draws what the
// reference face of those values draws.
TEST_F(ClapGuiTallScreenTest, TheSyncSelectorsSendGesturesAndFollowTheHost) {
    HostWindow window(kHostX, kHostY, 253, 400, "host");
    ASSERT_NO_FATAL_FAILURE(embedIn(window));
    FacePointer pointer(window.id(), 1, idler());
    constexpr clap_id kSyncIds[2] = {5, 6};
    for (const synccases::SelectorCase& c : synccases::selectorCases()) {
        SCOPED_TRACE(c.what);
        EventList set;
        for (int k = 0; k < 2; ++k) set.paramValue(0, kSyncIds[k], c.start[k]);
        instance->params()->flush(instance->plugin(), set.list(), nullptr);
        idleFor(synccases::kBetweenCasesMs);
        sent.events.clear();
        synccases::act(pointer, c);
        idleFor(120);
        const std::string id = std::to_string(kSyncIds[c.sync]);
        std::vector<std::string> expected;
        for (int32_t v : c.picked)
            expected.insert(expected.end(),
                            {"begin " + id, "value " + id + " " + std::to_string(v), "end " + id});
        EXPECT_EQ(sent.describe(), expected);
        const std::vector<int32_t> shown = synccases::shownAfter(c);
        EXPECT_EQ(instance->value(5), shown[0]);
        EXPECT_EQ(instance->value(6), shown[1]);
        expectFaceAt("clap-gui-sync-" + std::to_string(&c - synccases::selectorCases().data()),
                     kHostX, kHostY, 1, ReferenceSyncs{{shown[0], shown[1]}, 120.0});
    }

    // The host's values, and a block whose transport says 90 BPM.
    pointer.park();
    sent.events.clear();
    EventList set;
    set.paramValue(0, 5, 12);
    set.paramValue(0, 6, 16);
    instance->params()->flush(instance->plugin(), set.list(), nullptr);
    ASSERT_TRUE(instance->startProcessing());
    std::vector<float> l(64, 0.0f), r(64, 0.0f);
    float* io[2] = {l.data(), r.data()};
    const clap_event_transport_t transport = transportAt(
        8.0, 90.0,
        CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING);
    instance->process(io, io, 64, nullptr, nullptr, &transport);
    idleFor(120);
    expectFaceAt("clap-gui-sync-host", kHostX, kHostY, 1, ReferenceSyncs{{12, 16}, 90.0});
    EXPECT_TRUE(sent.events.empty()) << sent.describe().front();
    instance->stopProcessing();
}

// A sync picked in the face while both stages ran free is heard from the
// block that takes it: the same samples as an instance synced from the
// start, at the same song position.
TEST_F(ClapGuiTallScreenTest, ASyncPickedWhileBothRanFreeIsHeardFromTheBlockThatTakesIt) {
    HostWindow window(kHostX, kHostY, 253, 400, "host");
    ASSERT_NO_FATAL_FAILURE(embedIn(window));
    ASSERT_TRUE(instance->startProcessing());
    TestHost referenceHost;
    std::unique_ptr<Instance> reference = Instance::create(*module, referenceHost);
    ASSERT_TRUE(reference);
    EventList fourBars;
    fourBars.paramValue(0, 5, 1);  // the tremolo on 4/1
    reference->params()->flush(reference->plugin(), fourBars.list(), nullptr);
    ASSERT_TRUE(reference->activate(48000.0, 1, 1024));
    ASSERT_TRUE(reference->startProcessing());
    auto block = [](Instance& through, double quarters) {
        std::vector<float> l(1024, 0.5f), r(1024, -0.25f);
        float* io[2] = {l.data(), r.data()};
        const clap_event_transport_t transport = transportAt(
            quarters, 120.0,
            CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING);
        through.process(io, io, 1024, nullptr, nullptr, &transport);
        return l;
    };
    EXPECT_NE(block(*instance, 1.0), block(*reference, 1.0));
    FacePointer pointer(window.id(), 1, idler());
    pointer.click(kSyncSelectorSpots[0]);  // Free to 4/1, queued for the next block
    idleFor(120);
    EXPECT_EQ(block(*instance, 2.0), block(*reference, 2.0));
    EXPECT_EQ(instance->value(5), 1.0);
    instance->stopProcessing();
}

TEST_F(ClapGuiTallScreenTest, TheFloatingWindowIsTheFaceAtTheHostsScale) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_TRUE(display);
    const auto before = topLevels(display);
    ASSERT_TRUE(instance->activate(48000.0, 1, 1024));
    ASSERT_TRUE(gui->create(instance->plugin(), "x11", true));
    EXPECT_TRUE(gui->set_scale(instance->plugin(), 2.0));
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(gui->get_size(instance->plugin(), &width, &height));
    EXPECT_EQ(width, 506u);
    EXPECT_EQ(height, 800u);
    ASSERT_TRUE(gui->show(instance->plugin()));
    idleFor(120);
    std::vector<::Window> ours;
    XWindowAttributes a;
    for (::Window w : topLevels(display))
        if (std::find(before.begin(), before.end(), w) == before.end() &&
            XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable)
            ours.push_back(w);
    ASSERT_EQ(ours.size(), 1u);
    ASSERT_TRUE(XGetWindowAttributes(display, ours[0], &a));
    EXPECT_EQ(a.width, 506);
    EXPECT_EQ(a.height, 800);
    // Centred on the screen, on whole points.
    EXPECT_NEAR(a.x, (1024 - 506) / 2, 2);
    EXPECT_NEAR(a.y, (1024 - 800) / 2, 2);
    FacePointer pointer(ours[0], 2, idler());
    pointer.park();
    expectFaceAt("clap-gui-floating-scale-2", a.x, a.y, 2);
    gui->destroy(instance->plugin());
    gui = nullptr;
    XCloseDisplay(display);
}

}  // namespace
