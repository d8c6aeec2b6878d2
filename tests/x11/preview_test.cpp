// pulsewane-preview shows the editor on a real display in both of its
// modes: the host-like window, which the editor enlarges to the face, and
// the floating window of the face's size, at 1x and, with --scale 2, at 2x;
// then it ends on its own.
#include <gtest/gtest.h>

#include "tests/support/ChildDeadline.h"
#include "tests/x11/SharedXServer.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// The preview makes and destroys windows while the test walks the tree: a
// window listed a moment ago may be gone when it is asked about, which on
// the test's own connection is no error.
int ignoreVanishedWindow(Display*, XErrorEvent*) { return 0; }

// Whether a mapped top-level window of the face's size is on the screen.
bool faceSizedWindowShown(Display* d, int scale) {
    ::Window root, parent, *children = nullptr;
    unsigned n = 0;
    XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n);
    bool found = false;
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
            a.width == 253 * scale && a.height == 400 * scale)
            found = true;
    }
    if (children) XFree(children);
    return found;
}

struct Mode {
    const char* name;
    std::vector<std::string> options;
    int scale;
};

void PrintTo(const Mode& mode, std::ostream* os) { *os << mode.name; }

class PreviewTest : public SharedXServer<::testing::TestWithParam<Mode>> {
protected:
    // Tall enough for the face at 2x.
    static void SetUpTestSuite() { server = new XServer(1024, 1024); }
};

TEST_P(PreviewTest, ShowsTheFaceThenEndsByItself) {
    std::vector<std::string> argv = {PULSEWANE_PREVIEW_PATH, "--seconds", "2"};
    for (const auto& option : GetParam().options) argv.push_back(option);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ), 0);

    Display* look = XOpenDisplay(nullptr);
    ASSERT_TRUE(look);
    XErrorHandler previous = XSetErrorHandler(ignoreVanishedWindow);
    // The preview's two seconds start once it shows the face, which a slow
    // build may take a while to reach: the deadline is the clock's, the
    // window is looked for until the preview ends.
    bool shown = false, ended = false;
    int status = 0;
    auto deadline = testsupport::Clock::now() + std::chrono::seconds(120);
    while (!ended && testsupport::Clock::now() < deadline) {
        shown = shown || faceSizedWindowShown(look, GetParam().scale);
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(shown) << "no face-sized window while the preview ran";
    EXPECT_TRUE(ended) << "the preview did not end within 120 s";
    if (!ended) testsupport::waitUntil(pid, status, testsupport::Clock::now());
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    XCloseDisplay(look);
    XSetErrorHandler(previous);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PreviewTest,
    ::testing::Values(Mode{"Embedded", {}, 1}, Mode{"Floating", {"--floating"}, 1},
                      Mode{"EmbeddedAtScale2", {"--scale", "2"}, 2},
                      Mode{"FloatingAtScale2", {"--floating", "--scale", "2"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
