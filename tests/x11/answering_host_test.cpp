// The editor inside hosts that answer the size of the plug-in's window with
// a size of their own, on a real X server at 1x and 2x: the editor's window
// must keep the face's size and the host's windows must come to rest, where
// a plug-in that followed the host's window would be resized again at every
// answer, without end.
//
// The Ardour-like host does what Ardour's Linux VST support does (its
// gtk2_ardour/linux_vst_gui_support.cc, lxvst_plugin_ui.cc and
// vst_plugin_ui.cc): it makes a window for the plug-in, hands it to
// effEditOpen, then reads effEditGetRect and resizes that window to the
// rectangle, remembering the size; it watches the structure of that window's
// children, and whenever one of them is configured to a size other than the
// one remembered, it remembers the new size and resizes its own top-level
// window to it plus 40 pixels of height (LXVST_H_FIDDLE), with the plug-in's
// window in a socket under a toolbar, which sizes the plug-in's window to
// what is left: 6 pixels more than the child's height, with the toolbar at 34.
// The framing host sizes the plug-in's window to the child's size plus a
// frame on every side.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break it.
#include <gtest/gtest.h>

#include "face/FaceScale.h"
#include "tests/x11/SharedXServer.h"
#include "tools/preview/EditorHost.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kHostX = 40;
constexpr int kHostY = 40;

struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Size& s) {
    return out << s.width << " x " << s.height;
}

// How a host answers its plug-in's window taking a new size.
struct Answer {
    const char* name;
    int socketTop;  // where the window given to the plug-in sits in the host's top-level
    Size (*topLevel)(Size child);
    Size (*given)(Size child);
};

constexpr int kArdourToolbar = 34;
constexpr int kArdourFiddle = 40;
constexpr int kFrame = 8;

const Answer kArdourLike{
    "Ardour", kArdourToolbar,
    [](Size c) { return Size{c.width, c.height + kArdourFiddle}; },
    [](Size c) { return Size{c.width, c.height + kArdourFiddle - kArdourToolbar}; }};
const Answer kFraming{
    "Framing", 0, [](Size c) { return Size{c.width + 2 * kFrame, c.height + 2 * kFrame}; },
    [](Size c) { return Size{c.width + 2 * kFrame, c.height + 2 * kFrame}; }};

// The host's side, on its own connection: its top-level window, the window
// it gives the plug-in inside it, and its answers.
class AnsweringHost {
public:
    explicit AnsweringHost(const Answer& answer)
        : answer(answer), displayPtr(XOpenDisplay(nullptr)) {
        if (!displayPtr) throw std::runtime_error("cannot open the X display");
        int screen = DefaultScreen(displayPtr);
        topWindow = XCreateSimpleWindow(displayPtr, RootWindow(displayPtr, screen), kHostX, kHostY,
                                        300, 200, 0, BlackPixel(displayPtr, screen),
                                        WhitePixel(displayPtr, screen));
        // Ardour makes the plug-in's window 1 x 1 and sizes it from the rectangle.
        givenWindow =
            XCreateSimpleWindow(displayPtr, topWindow, 0, answer.socketTop, 1, 1, 0,
                                BlackPixel(displayPtr, screen), BlackPixel(displayPtr, screen));
        XSelectInput(displayPtr, givenWindow, SubstructureNotifyMask);
        XMapWindow(displayPtr, givenWindow);
        XMapWindow(displayPtr, topWindow);
        XSync(displayPtr, False);
    }
    ~AnsweringHost() {
        XDestroyWindow(displayPtr, topWindow);
        XCloseDisplay(displayPtr);
    }
    AnsweringHost(const AnsweringHost&) = delete;
    AnsweringHost& operator=(const AnsweringHost&) = delete;

    void* handle() const { return reinterpret_cast<void*>(givenWindow); }
    Display* display() const { return displayPtr; }

    // What Ardour does right after effEditOpen.
    void sizeFromRectangle(const ERect& rect) {
        remembered = {rect.right - rect.left, rect.bottom - rect.top};
        XResizeWindow(displayPtr, givenWindow, remembered.width, remembered.height);
        XSync(displayPtr, False);
    }

    // What the host's layout does next, once: its top-level window is sized
    // for the remembered size, and the window given to the plug-in to what
    // the layout leaves it (Ardour's socket, under its toolbar).
    void layOut() {
        Size top = answer.topLevel(remembered);
        Size given = answer.given(remembered);
        XResizeWindow(displayPtr, topWindow, top.width, top.height);
        XResizeWindow(displayPtr, givenWindow, given.width, given.height);
        XSync(displayPtr, False);
    }

    // The host's event loop: answers every change of its plug-in's window.
    void pump() {
        while (XPending(displayPtr) > 0) {
            XEvent event;
            XNextEvent(displayPtr, &event);
            if (event.type != ConfigureNotify || event.xconfigure.event != givenWindow ||
                event.xconfigure.window == givenWindow)
                continue;
            Size child{event.xconfigure.width, event.xconfigure.height};
            if (child == remembered) continue;
            remembered = child;
            ++answersValue;
            layOut();
        }
    }

    int answers() const { return answersValue; }
    Size givenSize() { return sizeOf(givenWindow); }
    Size topLevelSize() { return sizeOf(topWindow); }
    // The plug-in's window inside the one the host gave it; 0 x 0 when it
    // has none or several.
    Size pluginWindowSize() {
        ::Window root, parent, *children = nullptr;
        unsigned n = 0;
        Size size;
        if (XQueryTree(displayPtr, givenWindow, &root, &parent, &children, &n) && n == 1)
            size = sizeOf(children[0]);
        if (children) XFree(children);
        return size;
    }

private:
    Size sizeOf(::Window window) {
        ::Window root;
        int x, y;
        unsigned w = 0, h = 0, border, depth;
        if (!XGetGeometry(displayPtr, window, &root, &x, &y, &w, &h, &border, &depth)) return {};
        return {static_cast<int>(w), static_cast<int>(h)};
    }

    const Answer& answer;
    Display* displayPtr;
    ::Window topWindow = 0;
    ::Window givenWindow = 0;
    Size remembered;
    int answersValue = 0;
};

struct Case {
    const Answer* answer;
    int scale;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.answer->name << " at " << c.scale; }

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.answer->name) + "At" + std::to_string(info.param.scale) + "x";
}

class AnsweringHostTest : public SharedXServer<::testing::TestWithParam<Case>> {
protected:
    static void SetUpTestSuite() { server = new XServer(1024, 1024); }

    void SetUp() override {
        // Ardour sends no scale: the environment gives it.
        setenv("PULSEWANE_SCALE", std::to_string(GetParam().scale).c_str(), 1);
        EditorHost::clearHostRequests();
        plugin = EditorHost::load(PULSEWANE_PLUGIN_PATH);
        host = std::make_unique<AnsweringHost>(*GetParam().answer);
    }
    void TearDown() override {
        plugin->closeEditor();
        plugin.reset();
        host.reset();
        unsetenv("PULSEWANE_SCALE");
    }

    std::unique_ptr<EditorHost> plugin;
    std::unique_ptr<AnsweringHost> host;
};

using Clock = std::chrono::steady_clock;

TEST_P(AnsweringHostTest, TheEditorKeepsTheFacesSizeAndTheHostComesToRest) {
    const int scale = GetParam().scale;
    const Size face{static_cast<int>(kFacePointWidth) * scale,
                    static_cast<int>(kFacePointHeight) * scale};

    ASSERT_TRUE(plugin->openEditor(host->handle(), host->display()));
    std::optional<ERect> rect = plugin->editorRect();
    ASSERT_TRUE(rect);
    EXPECT_EQ((Size{rect->right - rect->left, rect->bottom - rect->top}), face);
    host->sizeFromRectangle(*rect);
    host->layOut();

    // Four seconds of a host's life at 25 Hz: the plug-in's idle, then the
    // host's answers. Every change of either window is logged with its time.
    constexpr auto kIdle = std::chrono::milliseconds(40);
    constexpr auto kRun = std::chrono::seconds(4);
    constexpr auto kQuiet = std::chrono::seconds(2);  // the last stretch, in which nothing may move
    const auto start = Clock::now();
    std::ostringstream log;
    Size lastPlugin, lastGiven;
    int answersBeforeQuiet = -1;
    Size givenBeforeQuiet;
    while (Clock::now() - start < kRun) {
        plugin->idleEditor();
        host->pump();
        Size ours = host->pluginWindowSize();
        Size given = host->givenSize();
        if (ours != lastPlugin || given != lastGiven) {
            double t = std::chrono::duration<double>(Clock::now() - start).count();
            log << "  " << t << " s: editor " << ours << ", host's " << given << ", top-level "
                << host->topLevelSize() << "\n";
            lastPlugin = ours;
            lastGiven = given;
        }
        if (answersBeforeQuiet < 0 && Clock::now() - start >= kRun - kQuiet) {
            answersBeforeQuiet = host->answers();
            givenBeforeQuiet = given;
        }
        std::this_thread::sleep_for(kIdle);
    }
    std::cout << GetParam().answer->name << " at " << scale << "x, " << host->answers()
              << " answers:\n"
              << log.str();

    EXPECT_EQ(host->pluginWindowSize(), face) << log.str();
    // The host came to rest early: it answered at most once (the first
    // ConfigureNotify may find a size it has not remembered yet), and
    // neither it nor we resized anything in the last two seconds.
    EXPECT_LE(host->answers(), 1) << log.str();
    EXPECT_EQ(host->answers(), answersBeforeQuiet) << log.str();
    EXPECT_EQ(host->givenSize(), givenBeforeQuiet) << log.str();
    // The host's window is what its layout makes of the face.
    EXPECT_EQ(host->givenSize(), GetParam().answer->given(face));
    // Asked of the host: the version at the entry, and no size.
    EXPECT_EQ(EditorHost::hostRequests(), std::vector<int32_t>{audioMasterVersion});
}

INSTANTIATE_TEST_SUITE_P(Hosts, AnsweringHostTest,
                         ::testing::Values(Case{&kArdourLike, 1}, Case{&kArdourLike, 2},
                                           Case{&kFraming, 1}, Case{&kFraming, 2}),
                         caseName);

}  // namespace
