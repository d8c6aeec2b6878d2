// The editor in Ardour's own GUI, as a musician meets it: a session made
// headless with one track carrying the plug-in, Ardour 7 started on it under
// a private Xvfb with the Dummy backend (no dialog on the way: ArdourGui.h),
// the plug-in's editor opened with the session, its window watched for
// seconds (it must come to rest, the face at its size in it, at 1x and 2x,
// Ardour itself at the same scale), then a gesture on the face with the
// real pointer, the session saved with Ctrl+S, Ardour quit with Ctrl+Q, and
// the value Ardour saved read from the file.
//
// The editions: VST 2, and LV2 and VST 3 where built. Ardour 7.3 opens
// each one's own editor. The gestures: a knob dragged; or, in the editions
// that follow the song's tempo, the tremolo's note-value selector clicked
// once. For the click the
// session carries a synced tremolo on a steady input from the start: the
// selector must show the note value the session set (the host's value
// reaching the face) and then the next one, each held against the face
// pulsewane-face draws for it; the session Ardour saved, opened again by its
// headless exporter, must pulse at the new note value.
//
// Ardour aborts now and then by itself (ArdourProcess.h); an attempt it
// aborted before the session was saved is made again, a few times at most.
// Every wait has a deadline and says which step ran out.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break it.
#include <gtest/gtest.h>

#include "tests/ardour/ArdourChecks.h"
#include "tests/ardour/ArdourGui.h"
#include "tests/ardour/ArdourHome.h"
#include "tests/ardour/Editions.h"
#include "tests/ardour/SessionAudio.h"
#include "tests/ardour/SessionRouting.h"
#include "tests/ardour/SteadyPulse.h"
#include "tests/render/AudioFixtures.h"
#include "tests/x11/DragRule.h"
#include "tests/x11/Pixels.h"
#include "tests/x11/XServer.h"

#include "face/FaceLayout.h"
#include "vst3/Vst3Parameters.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const char* kSession = "gui";
const char* kLuaTool = "/usr/bin/ardour7-lua";
const char* kExportTool = "/usr/bin/ardour7-export";
constexpr int kFaceWidth = 253, kFaceHeight = 400;
// The tremolo depth knob's centre in face points from the top-left corner.
constexpr int kDepthKnobX = 48 + 24, kDepthKnobY = 150 + 24;
// Program 0's tremolo depth, 0.635, shows as 63.
constexpr int kShownDepth = 63;
constexpr int kDragPoints = 30;

// The click's session: the tremolo at full depth and mix, synced to 1/4,
// the panner still (control inputs as make_session.lua counts them), on
// two bars of a steady input at 120 BPM. A click steps 1/4 on to 1/4 T,
// whose pulse is two thirds of a beat long: its lowest points fall every
// 16,000 frames from the song's start, where 1/4's fall every 24,000.
struct NoteValue {
    int32_t entry;     // core/note_values.h
    const char* text;  // as the selector reads it, and pulsewane-face takes it
};
constexpr NoteValue kSessionSync{8, "1/4"};
constexpr NoteValue kClickedSync{9, "1/4 T"};
constexpr int kTremoloSyncInput = 5;
constexpr int64_t kSyncedFrames = 2 * 4 * 24000;
constexpr int64_t kClickedPulse = 16000;
// The screen against pulsewane-face's picture, per colour channel.
constexpr int kPixelTolerance = 2;
constexpr auto kShowDeadline = std::chrono::seconds(5);
constexpr int kExportSeconds = 120;

// Generous for an instrumented neighbour on two loaded cores.
constexpr int kArdourSeconds = 420;           // the GUI's whole life
constexpr auto kEditorDeadline = std::chrono::seconds(180);
constexpr auto kWatch = std::chrono::seconds(8);  // the window watched
constexpr auto kRest = std::chrono::seconds(4);   // the last part, in which it must not change
constexpr auto kSaveDeadline = std::chrono::seconds(60);
constexpr int kQuitSeconds = 60;
constexpr int kAttempts = 3;  // attempts Ardour aborted before the save are made again

struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};

std::ostream& operator<<(std::ostream& out, const WindowSize& s) {
    return out << s.width << " x " << s.height;
}

// Ardour's windows come and go while the test looks at them: a window that
// went between two questions is no fault (Xlib's own handler would end the
// process).
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// What the test sees of Ardour's windows, on a connection of its own.
class Screen {
public:
    Screen() : display(XOpenDisplay(nullptr)) {
        if (!display) throw std::runtime_error("cannot open the X display");
        previousHandler = XSetErrorHandler(ignoreXError);
    }
    ~Screen() {
        XCloseDisplay(display);
        XSetErrorHandler(previousHandler);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // The top-level window whose title ends with `suffix`, or 0.
    ::Window topLevelEndingWith(const std::string& suffix) {
        ::Window found = 0;
        for (::Window w : children(DefaultRootWindow(display))) {
            std::string title = name(w);
            if (title.size() >= suffix.size() &&
                title.compare(title.size() - suffix.size(), suffix.size(), suffix) == 0)
                found = w;
        }
        return found;
    }
    WindowSize size(::Window w) {
        XWindowAttributes a;
        if (!w || !XGetWindowAttributes(display, w, &a)) return {};
        return {a.width, a.height};
    }
    // The window deepest in `top`'s tree (the first of the deepest): the
    // plug-in's own, inside the windows its host wraps it in.
    ::Window deepestDescendant(::Window top) {
        ::Window found = 0;
        int foundDepth = 0;
        std::function<void(::Window, int)> visit = [&](::Window w, int depth) {
            for (::Window child : children(w)) {
                if (depth + 1 > foundDepth) {
                    found = child;
                    foundDepth = depth + 1;
                }
                visit(child, depth + 1);
            }
        };
        visit(top, 0);
        return found;
    }
    // The screen's pixels in a rectangle, as a picture.
    cairo_surface_t* picture(int x, int y, int width, int height) {
        std::vector<uint32_t> shown = screenPixels(display, x, y, width, height);
        if (shown.size() != size_t(width) * size_t(height)) return nullptr;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_surface_flush(s);
        unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int j = 0; j < height; ++j)
            std::copy_n(shown.data() + size_t(j) * size_t(width), width,
                        reinterpret_cast<uint32_t*>(data + j * stride));
        cairo_surface_mark_dirty(s);
        return s;
    }
    // The window's top-left corner on the screen.
    void origin(::Window w, int* x, int* y) {
        ::Window ignored;
        XTranslateCoordinates(display, w, DefaultRootWindow(display), 0, 0, x, y, &ignored);
    }

private:
    std::vector<::Window> children(::Window w) {
        ::Window root, parent, *list = nullptr;
        unsigned n = 0;
        std::vector<::Window> result;
        if (XQueryTree(display, w, &root, &parent, &list, &n)) result.assign(list, list + n);
        if (list) XFree(list);
        return result;
    }
    std::string name(::Window w) {
        char* text = nullptr;
        std::string result;
        if (XFetchName(display, w, &text) && text) result = text;
        if (text) XFree(text);
        return result;
    }

    Display* display;
    XErrorHandler previousHandler = nullptr;
};

struct Sample {
    double seconds;
    WindowSize window;  // Ardour's window for the editor
    WindowSize plugin;  // the plug-in's window inside it
};

// What the case does on the face once it has come to rest.
enum class Gesture { dragDepth, clickTremoloSync };

struct GuiCase {
    const Edition* edition;
    int scale;
    Gesture gesture = Gesture::dragDepth;
};

void PrintTo(const GuiCase& c, std::ostream* os) {
    *os << c.edition->name << " at " << c.scale
        << (c.gesture == Gesture::clickTremoloSync ? ", the tremolo's selector clicked" : "");
}

// One attempt's account.
struct Attempt {
    bool abortedByArdour = false;  // before the save: to be made again
    std::string failure;           // the step that ran out or went wrong; empty when none did
    std::vector<Sample> samples;
    WindowSize faceSize;
    // What Ardour wrote for the parameter the gesture moved: the tremolo
    // depth, or Tremolo Sync.
    std::string savedValue;
    bool quitByItself = false;
    std::string log;
    // The click: the selector on screen against pulsewane-face's picture of
    // it, before and after, and the saved session exported.
    PixelDifference beforeClick, afterClick;
    Audio reopened;
};

// The plug-in's window as Ardour sizes it: the face's size, but for a VST 3
// view's window, which Ardour 7.3 embeds in a GTK socket that gives it its
// whole allocation: the face's height, the editor window's width (its
// toolbar is wider than the face, drawn at its size in the corner).
WindowSize pluginWindow(const Edition& edition, WindowSize face, WindowSize window) {
    if (edition.pluginType != "VST3") return face;
    return {std::max(face.width, window.width), face.height};
}

// What a saved session holds for the tremolo's depth or, with `sync`, its
// Tremolo Sync: an LV2 port by its symbol, a VST 3 parameter by its id,
// as Ardour writes their plain values; a VST 2 parameter (the depth only)
// by its index.
std::string savedTremoloValue(const std::string& sessionFile, const Edition& edition,
                              bool sync) {
    std::string text = fileBytes(sessionFile);
    std::string key =
        edition.pluginType == "LV2"
            ? std::string("<Port symbol=\"") + (sync ? "tremolo_sync" : "tremolo_depth") +
                  "\" value=\""
        : edition.pluginType == "VST3"
            ? "<Port id=\"" + std::to_string(sync ? kVst3SyncParamIds[0] : 0) + "\" value=\""
            : std::string(" param-0=\"");
    size_t at = text.find(key);
    if (at == std::string::npos) return {};
    at += key.size();
    return text.substr(at, text.find('"', at) - at);
}

// How a session file names the edition's processors, and how Ardour tags
// the title of its editor's window.
std::string processorType(const Edition& edition) {
    return edition.pluginType == "LXVST" ? "lxvst" : edition.pluginType == "LV2" ? "lv2" : "vst3";
}
std::string titleTag(const Edition& edition) {
    return edition.pluginType == "LXVST" ? "VST" : edition.pluginType;
}

bool run(const std::vector<std::string>& argv) {
    return runWhileIdling(argv, [] {}) == 0;
}

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// The tremolo's selector on the face, in pixels from its top-left corner.
struct PixelRect {
    int x, y, width, height;
};
PixelRect tremoloSelector(int scale) {
    const layout::Box box = layout::kSyncSelectors[0].box;
    return {int(box.x) * scale, int(layout::kFaceHeight - box.y - box.height) * scale,
            int(box.width) * scale, int(box.height) * scale};
}

// The face of `edition` as pulsewane-face draws it with the tremolo synced
// to `sync`, at `scale`; null when the tool failed. Of the program the
// session starts with (program 0), though only the selector is compared:
// the knobs show the session's settings, the readouts Ardour's tempo.
cairo_surface_t* toolsFace(const ArdourHome& home, const Edition& edition, int scale,
                           const NoteValue& sync) {
    const std::string flag = edition.pluginType == "LV2" ? "lv2" : "vst3";
    std::string path = home.file(std::string("face-") + std::to_string(sync.entry) + ".png");
    if (!run({FACE_TOOL, "--program", "Wurli Classic", "--scale", std::to_string(scale),
              "--edition", flag, "--tremolo-sync", sync.text, path}))
        return nullptr;
    return readPNG(path);
}

class ArdourGuiTest : public ::testing::TestWithParam<GuiCase> {
protected:
    static void SetUpTestSuite() { server = new XServer(1920, 1600); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    static inline XServer* server = nullptr;

    Attempt attempt(const ArdourHome& home);
};

Attempt ArdourGuiTest::attempt(const ArdourHome& home) {
    const Edition& edition = *GetParam().edition;
    const int scale = GetParam().scale;
    Attempt result;
    Environment extra = edition.environment;
    extra[edition.searchVariable] = edition.searchPath;
    if (edition.pluginType == "VST3")
        home.scanVst3(edition.scanModule, extra);
    else if (!edition.scanModule.empty())
        home.scanVst2(edition.scanModule, extra);

    // The session, made headless.
    fs::create_directories(home.file("sessions"));
    std::string folder = home.file("sessions") + "/" + kSession;
    std::string sessionFile = folder + "/" + kSession + ".ardour";
    const bool clicking = GetParam().gesture == Gesture::clickTremoloSync;
    std::vector<std::string> making{kLuaTool, std::string(ARDOUR_SCRIPTS) + "/make_session.lua",
                                    home.file("sessions"), kSession, "48000", "1",
                                    "plugin=" + edition.pluginType + ":" + edition.pluginId};
    if (clicking) {
        for (auto [input, value] : {std::pair{0, 1.0f}, {2, 0.0f}, {4, 1.0f},
                                    {kTremoloSyncInput, float(kSessionSync.entry)}})
            making.push_back("param=" + std::to_string(input) + ":" + number(value));
    }
    ArdourRun made = runArdour(making, home.environment(extra), 300, home.file("session.log"),
                               [&] { fs::remove_all(folder); });
    if (!made.succeeded()) {
        result.failure = "the session script: " + made.describe() + "\n" + made.log;
        return result;
    }
    if (clicking) {
        routeTracksToOwnMasterChannels(folder, kSession);
        putAudioIntoSession(folder, kSession, steadyInput(kSyncedFrames));
    }
    ArdourGui::configure(home, scale);
    ArdourGui::openEditorOnLoad(sessionFile, "In", processorType(edition));
    const auto savedBefore = fs::last_write_time(sessionFile);

    Environment gui = home.environment(extra);
    gui["DISPLAY"] = server->display();
    // At 2x Ardour draws itself at 200 % and tells an LV2 editor so; it
    // tells a VST 2 plug-in nothing, whose user sets the scale for it.
    gui["PULSEWANE_SCALE"] = std::to_string(scale);
    ArdourGui ardour(sessionFile, gui, kArdourSeconds, home.file("gui.log"));
    Screen screen;
    auto ended = [&](const char* step) {
        const ArdourRun& r = ardour.run();
        result.abortedByArdour = abortedByArdour(r.exitCode, r.signal);
        result.failure = std::string("Ardour ended ") + step + ": " + r.describe();
        result.log = r.log;
        return result;
    };

    // The editor's window, as Ardour titles it.
    const std::string suffix = " [" + titleTag(edition) + "]";
    ::Window editor = 0;
    for (auto deadline = Clock::now() + kEditorDeadline; !editor;) {
        if (!ardour.running()) return ended("before the editor showed");
        if (Clock::now() >= deadline) {
            result.failure = "no window titled \"...'" + suffix + "\" within the deadline";
            result.log = ardour.run().log;
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        editor = screen.topLevelEndingWith(suffix);
    }

    // Its size, and the plug-in's window in it, over some seconds.
    result.faceSize = {kFaceWidth * scale, kFaceHeight * scale};
    const auto shown = Clock::now();
    ::Window face = 0;
    while (Clock::now() - shown < kWatch) {
        if (!ardour.running()) return ended("while the editor was watched");
        face = screen.deepestDescendant(editor);
        result.samples.push_back({std::chrono::duration<double>(Clock::now() - shown).count(),
                                  screen.size(editor), screen.size(face)});
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    if (const Sample& last = result.samples.back();
        last.plugin != pluginWindow(edition, result.faceSize, last.window)) {
        result.failure = "the plug-in's window is not the face's size";
        return result;
    }

    int faceX = 0, faceY = 0;
    screen.origin(face, &faceX, &faceY);
    if (clicking) {
        // The selector as it shows on the screen, against pulsewane-face's
        // picture of it, until they agree or the time is up.
        const PixelRect box = tremoloSelector(scale);
        auto shows = [&](const NoteValue& sync, PixelDifference& seen) {
            cairo_surface_t* reference = toolsFace(home, edition, scale, sync);
            if (!reference) return false;
            for (auto deadline = Clock::now() + kShowDeadline;;) {
                cairo_surface_t* shot =
                    screen.picture(faceX + box.x, faceY + box.y, box.width, box.height);
                seen = shot ? compareRect(shot, -box.x, -box.y, reference, box.x, box.y,
                                          box.width, box.height, kPixelTolerance)
                            : PixelDifference{};
                if (shot) cairo_surface_destroy(shot);
                if ((seen.compared > 0 && seen.differing == 0) || Clock::now() >= deadline) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
            cairo_surface_destroy(reference);
            return true;
        };
        if (!shows(kSessionSync, result.beforeClick)) {
            result.failure = "pulsewane-face drew no face";
            return result;
        }
        // One click on the selector's middle, with the real pointer.
        const int x = faceX + box.x + box.width / 2, y = faceY + box.y + box.height / 2;
        if (!run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "sleep", "0.3",
                  "click", "1", "sleep", "0.5"})) {
            result.failure = "xdotool could not click";
            return result;
        }
        if (!shows(kClickedSync, result.afterClick)) {
            result.failure = "pulsewane-face drew no face";
            return result;
        }
    } else {
        // A drag up on the tremolo depth knob, in steps, with the real pointer.
        const int x = faceX + kDepthKnobX * scale, y = faceY + kDepthKnobY * scale;
        std::vector<std::string> drag{"xdotool", "mousemove", std::to_string(x),
                                      std::to_string(y), "sleep", "0.3", "mousedown", "1",
                                      "sleep", "0.2"};
        for (int travel = 5; travel <= kDragPoints; travel += 5) {
            drag.insert(drag.end(), {"mousemove", std::to_string(x),
                                     std::to_string(y - travel * scale), "sleep", "0.1"});
        }
        drag.insert(drag.end(), {"sleep", "0.3", "mouseup", "1", "sleep", "0.5"});
        if (!run(drag)) {
            result.failure = "xdotool could not drag";
            return result;
        }
    }

    // Saved from the session's window, then quit.
    ::Window main = screen.topLevelEndingWith(std::string(kSession) + " - Ardour");
    if (!main) {
        result.failure = "no session window";
        return result;
    }
    const std::string id = std::to_string(main);
    if (!run({"xdotool", "windowfocus", "--sync", id, "key", "--clearmodifiers", "ctrl+s"})) {
        result.failure = "xdotool could not press Ctrl+S";
        return result;
    }
    for (auto deadline = Clock::now() + kSaveDeadline;
         fs::last_write_time(sessionFile) == savedBefore;) {
        if (!ardour.running()) return ended("before the session was saved");
        if (Clock::now() >= deadline) {
            result.failure = "Ctrl+S saved nothing within the deadline";
            result.log = ardour.run().log;
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    // A moment for the whole file: Ardour writes it aside and moves it in.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    result.savedValue = savedTremoloValue(sessionFile, edition, clicking);
    if (ardour.running())
        run({"xdotool", "windowfocus", "--sync", id, "key", "--clearmodifiers", "ctrl+q"});
    result.quitByItself = ardour.waitForEnd(kQuitSeconds);
    result.log = ardour.run().log;

    if (clicking) {
        // The saved session opened again, headless, and exported.
        const std::string output = home.file("reopened.wav");
        ArdourRun exported = runArdour({kExportTool, "-b", "float", "-o", output, folder, kSession},
                                       home.environment(extra), kExportSeconds,
                                       home.file("export.log"), [&] { fs::remove(output); });
        if (!exported.succeeded() || !fs::exists(output)) {
            result.failure = "the export of the saved session: " + exported.describe() + "\n" +
                             exported.log;
            return result;
        }
        result.reopened = readAudio(output);
    }
    return result;
}

TEST_P(ArdourGuiTest, TheEditorsWindowComesToRestAndAGestureIsSaved) {
    const Edition& edition = *GetParam().edition;
    const int scale = GetParam().scale;
    Attempt result;
    for (int n = 1; n <= kAttempts; ++n) {
        ArdourHome home;
        result = attempt(home);
        if (!result.abortedByArdour) break;
        std::cout << "attempt " << n << ": " << result.failure << "; again\n";
    }
    std::ostringstream series;
    for (size_t i = 0; i < result.samples.size(); i += 4) {
        const Sample& s = result.samples[i];
        series << "  " << s.seconds << " s: window " << s.window << ", plug-in's " << s.plugin
               << "\n";
    }
    std::cout << edition.name << " at " << scale << "x in Ardour:\n"
              << series.str()
              << (GetParam().gesture == Gesture::clickTremoloSync ? "saved Tremolo Sync "
                                                                   : "saved tremolo depth ")
              << result.savedValue
              << (result.quitByItself || result.savedValue.empty()
                      ? ""
                      : " (Ardour did not quit by itself)")
              << "\n";
    ASSERT_TRUE(result.failure.empty()) << result.failure << "\n" << result.log;

    // At rest: nothing changed in the last seconds, the face whole in it.
    const Sample& last = result.samples.back();
    for (const Sample& s : result.samples) {
        if (last.seconds - s.seconds > std::chrono::duration<double>(kRest).count()) continue;
        EXPECT_EQ(s.window, last.window) << "at " << s.seconds << " s\n" << series.str();
        EXPECT_EQ(s.plugin, pluginWindow(edition, result.faceSize, s.window))
            << "at " << s.seconds << " s\n" << series.str();
    }
    // The face and Ardour's own toolbar, and not much more.
    EXPECT_GE(last.window.height, result.faceSize.height);
    EXPECT_LE(last.window.height, result.faceSize.height + 100) << series.str();

    ASSERT_FALSE(result.savedValue.empty()) << result.log;
    if (GetParam().gesture == Gesture::dragDepth) {
        // What the drag showed is what Ardour saved, as a float written out.
        float expected = asParameter(valueAfterDragUp(kShownDepth, kDragPoints));
        EXPECT_EQ(static_cast<float>(std::stod(result.savedValue)), expected) << result.savedValue;
        return;
    }

    // The session's note value on the selector, then the clicked one, as
    // pulsewane-face draws them.
    for (auto [seen, sync] : {std::pair{result.beforeClick, kSessionSync},
                              std::pair{result.afterClick, kClickedSync}}) {
        std::cout << "the selector against pulsewane-face's " << sync.text << ": "
                  << seen.differing << " of " << seen.compared << " pixels differ\n";
        EXPECT_GT(seen.compared, 0) << "no screenshot of the selector showing " << sync.text;
        EXPECT_EQ(seen.differing, 0) << "the selector does not show " << sync.text << ": of "
                                     << seen.compared << " pixels, largest difference "
                                     << seen.largest;
    }
    // The click reached Ardour: it saved the next entry, a whole number.
    EXPECT_EQ(std::stod(result.savedValue), double(kClickedSync.entry)) << result.savedValue;
    // And the session opened again pulses at it, on the song's grid.
    const Audio& audio = result.reopened;
    ASSERT_EQ(audio.frames(), size_t(kSyncedFrames));
    std::vector<int64_t> pulses;
    for (int64_t at = 0; at < kSyncedFrames; at += kClickedPulse) pulses.push_back(at);
    const std::vector<int64_t> offsets = offsetsFromBeats(audio, pulses);
    std::cout << "the reopened session's lowest points at frames";
    for (size_t k = 0; k < pulses.size(); ++k) std::cout << " " << pulses[k] + offsets[k];
    std::cout << "\n";
    // The table's first entry (silence) spans the pulse's frame and the next.
    for (size_t k = 0; k < pulses.size(); ++k) {
        EXPECT_TRUE(offsets[k] == 0 || offsets[k] == 1)
            << "pulse " << k << " lowest at " << pulses[k] + offsets[k];
        EXPECT_LE(std::fabs(audio.channels[0][pulses[k]]), kExportTolerance)
            << "pulse " << k << " at frame " << pulses[k];
    }
}

std::vector<GuiCase> guiCases() {
    std::vector<GuiCase> cases;
    for (const Edition* edition : builtEditions())
        for (int scale : {1, 2}) cases.push_back({edition, scale});
    for (const Edition* edition : builtEditions())
        if (edition->pluginType != "LXVST")
            cases.push_back({edition, 1, Gesture::clickTremoloSync});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Editions, ArdourGuiTest, ::testing::ValuesIn(guiCases()),
                         [](const auto& info) {
                             return info.param.edition->name + "At" +
                                    std::to_string(info.param.scale) + "x" +
                                    (info.param.gesture == Gesture::clickTremoloSync
                                         ? "ClickingTheTremoloSync"
                                         : "");
                         });

}  // namespace
