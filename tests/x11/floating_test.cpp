// The floating editor window as a real top-level X window: the editor gets a
// window reference of the toolkit's own kind (only a caller linked with the
// plug-in can make one, so the effect is built here, not loaded), hides and
// closes that window, and floats its face in a window with fixed size hints,
// kept above the others, that the window manager's close button closes.
#include <gtest/gtest.h>

#include "vst2/vseditor10.h"
#include "vst2/VstXSynth.h"
#include "tests/x11/Pixels.h"
#include "tests/x11/ReferenceFace.h"
#include "tests/x11/SharedXServer.h"
#include "face/toolkit/backend.h"
#include "face/toolkit/toolkit.h"
#include "tools/preview/EditorHost.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

intptr_t hostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// The windows on the screen: children of the root that are mapped.
std::vector<::Window> topLevels(Display* d, bool mappedOnly = true) {
    ::Window root, parent, *children = nullptr;
    unsigned n = 0;
    XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n);
    std::vector<::Window> list;
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (!mappedOnly || (XGetWindowAttributes(d, children[i], &a) && a.map_state != IsUnmapped))
            list.push_back(children[i]);
    }
    if (children) XFree(children);
    return list;
}

std::vector<Atom> atomList(Display* d, ::Window w, const char* property) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<Atom> atoms;
    if (XGetWindowProperty(d, w, XInternAtom(d, property, False), 0, 64, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32) {
        auto* values = reinterpret_cast<unsigned long*>(data);
        atoms.assign(values, values + count);
    }
    if (data) XFree(data);
    return atoms;
}

bool contains(const std::vector<Atom>& atoms, Atom a) {
    return std::find(atoms.begin(), atoms.end(), a) != atoms.end();
}

class FloatingWindowTest : public SharedXServer<> {
protected:

    void SetUp() override {
        tk::Bundle::setBundleForClassOverride(PULSEWANE_BUNDLE_DIR);
        // The reference face of an earlier test went offscreen.
        auto x11 = tk::makeX11Backend();
        ASSERT_TRUE(x11);
        tk::setBackend(std::move(x11));
        look = XOpenDisplay(nullptr);
        ASSERT_TRUE(look);
        synth = new VstXSynth(hostCallback);
        host = EditorHost::adopt(synth->getAeffect());
        editor = static_cast<vseditor10*>(synth->getEditor());
        ASSERT_TRUE(editor);
        hostWindow = tk::Window::create({100, 100, 300, 200}, tk::WindowStyleTitled,
                                        tk::BackingStoreBuffered, true, nullptr);
        hostWindow->makeKeyAndOrderFront(nullptr);
        idleFor(80, [] { tk::pumpEvents(); });
        ASSERT_EQ(topLevels(look).size(), 1u);

        ASSERT_TRUE(host->openEditor(hostWindow->windowRef()));
        idleFor(200, idle);
        auto windows = topLevels(look);
        // The host's window was closed; ours is the only one.
        ASSERT_EQ(windows.size(), 1u);
        floating = windows[0];
    }

    void TearDown() override {
        hostWindow.reset();
        host.reset();  // effClose: the effect and its editor go
        // Nothing of ours is left on the server, mapped or not.
        EXPECT_TRUE(topLevels(look, false).empty());
        XCloseDisplay(look);
    }

    Display* look = nullptr;  // the test's own connection, to look at the server
    VstXSynth* synth = nullptr;
    std::unique_ptr<EditorHost> host;
    vseditor10* editor = nullptr;
    tk::WindowPtr hostWindow;
    ::Window floating = 0;
    std::function<void()> idle = [this] { host->idleEditor(); };
};

TEST_F(FloatingWindowTest, FixedSizeAboveOthersAndTheCloseButtonClosesIt) {
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(look, floating, &a));
    EXPECT_EQ(a.map_state, IsViewable);
    EXPECT_EQ(a.width, 253);
    EXPECT_EQ(a.height, 400);
    // The content's lower-left corner at (1024 / 2 - 320, 768 / 2 - 307) on
    // the main screen, as X's top-left corner.
    EXPECT_EQ(a.x, 192);
    EXPECT_EQ(a.y, 768 - 77 - 400);

    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(look, floating, &hints, &supplied));
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_TRUE(hints.flags & PMaxSize);
    EXPECT_EQ(hints.min_width, 253);
    EXPECT_EQ(hints.max_width, 253);
    EXPECT_EQ(hints.min_height, 400);
    EXPECT_EQ(hints.max_height, 400);
    EXPECT_TRUE(contains(atomList(look, floating, "_NET_WM_STATE"),
                         XInternAtom(look, "_NET_WM_STATE_ABOVE", False)));
    Atom deleteWindow = XInternAtom(look, "WM_DELETE_WINDOW", False);
    EXPECT_TRUE(contains(atomList(look, floating, "WM_PROTOCOLS"), deleteWindow));

    std::string path = std::string(PULSEWANE_SCREENSHOT_DIR) + "/x11-floating-editor.png";
    std::filesystem::create_directories(PULSEWANE_SCREENSHOT_DIR);
    ASSERT_TRUE(screenshot(path, idle));

    // The window manager's close button, as it sends it.
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = floating;
    message.xclient.message_type = XInternAtom(look, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(deleteWindow);
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(look, floating, False, NoEventMask, &message);
    XSync(look, False);
    idleFor(120, idle);
    EXPECT_FALSE(editor->editorOpen.load());
    EXPECT_TRUE(topLevels(look).empty());
    // The host still thinks its editor open, and closes it later: harmless.
    host->closeEditor();

    // What was on screen is the face of the effect's values.
    std::array<float, 6> values{};
    for (int i = 0; i < 5; ++i) values[i] = host->parameter(i);
    values[5] = shownRateCode(host->effect());
    cairo_surface_t* shot = readPNG(path);
    cairo_surface_t* reference = renderReferenceFace(values);
    ASSERT_TRUE(shot && reference);
    PixelDifference d = compareArea(shot, 192, 768 - 77 - 400, reference, 2);
    EXPECT_EQ(d.differing, 0) << "largest difference " << d.largest << " (" << path << ")";
    cairo_surface_destroy(shot);
    cairo_surface_destroy(reference);
}

TEST_F(FloatingWindowTest, TheEditorsCloseTakesTheWindowOffTheScreen) {
    host->closeEditor();
    idleFor(80, idle);
    EXPECT_FALSE(editor->editorOpen.load());
    EXPECT_TRUE(topLevels(look).empty());
}

}  // namespace
