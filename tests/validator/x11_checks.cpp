/*
 * Runs a check's X11 half in a fresh copy of the test program and turns what it prints into the
 * parent's result. The server starts first, so the child inherits its DISPLAY. The pipe is drained
 * before the child is waited for, since a child blocked on a full pipe could not exit. The exit
 * status is judged last, against the lines already taken.
 */
#include "tests/validator/x11_checks.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include "tests/support/ChildDeadline.h"

namespace validator {

std::unique_ptr<XServer> ownXServer(Result& result) {
    try {
        return std::make_unique<XServer>();
    } catch (const std::exception& e) {
        result.fail(std::string("no X server: ") + e.what() + " (Debian package xvfb)");
        return nullptr;
    }
}

void runInX11Child(const SuiteContext& context, Result& result, const char* program, const std::string& mode) {
    std::unique_ptr<XServer> server = ownXServer(result);
    if (!server) return;
    int fds[2];
    if (pipe(fds) != 0) {
        result.fail("no pipe");
        return;
    }
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], 1);
        execl(context.selfPath.c_str(), program, "--x11-child", mode.c_str(), context.modulePath.c_str(),
              static_cast<char*>(nullptr));
        // Skips the exit handlers and stdio buffers copied from the parent; a failed exec shows up
        // below as exit status 127.
        _exit(127);
    }
    // While the parent held this write end, the read below could not see end of file.
    close(fds[1]);
    std::string output;
    auto deadline = testsupport::Clock::now() + testsupport::kChildDeadline;
    bool drained = testsupport::readUntil(fds[0], output, deadline);
    close(fds[0]);
    int status = 0;
    // waitUntil comes first so that it runs even when draining failed; its deadline is then the
    // present moment, granting no extra time.
    if (!testsupport::waitUntil(child, status, drained ? deadline : testsupport::Clock::now()) || !drained)
        result.fail("the X11 host process did not end within " +
                    std::to_string(testsupport::kChildDeadline.count()) + " s; killed");
    // The server goes with this function; nothing after it may reach it.
    unsetenv("DISPLAY");

    std::stringstream lines(output);
    bool reported = false;
    for (std::string line; std::getline(lines, line);) {
        // Matches only at the line's start: "figures: 3" passes on "3", and a line without a known
        // prefix is dropped.
        if (line.rfind("fail: ", 0) == 0) result.fail(line.substr(6)), reported = true;
        else if (line.rfind("skip: ", 0) == 0) result.skip(line.substr(6)), reported = true;
        else if (line.rfind("figures: ", 0) == 0) result.figures(line.substr(9)), reported = true;
    }
    if (WIFSIGNALED(status))
        result.fail("the X11 host process died by signal " + std::to_string(WTERMSIG(status)));
    else if (WEXITSTATUS(status) != 0 && !result.failed())
        result.fail("the X11 host process exited with " + std::to_string(WEXITSTATUS(status)) +
                    " (a sanitizer's report is above)");
    else if (!reported)
        result.fail("the X11 host process reported nothing");
}

}  // namespace validator
