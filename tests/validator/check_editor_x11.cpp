// The editor in a real X server: starts its own Xvfb on a free display
// number and runs the X11 half (x11_child.cpp) in a child process, so that
// the plug-in's X connection is opened for that server alone and ends with
// it. Skipped without Xvfb or without an editor.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "tests/support/ChildDeadline.h"
#include "tests/validator/check.h"

namespace validator {

namespace {

std::string findProgram(const char* name) {
    const char* path = getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        std::string full = dir + "/" + name;
        if (access(full.c_str(), X_OK) == 0) return full;
    }
    return {};
}

// Xvfb picks a free display number itself and writes it to `fd`: no race
// with other tests starting servers at the same time. -noreset keeps the
// server as it is between clients.
pid_t startServer(const std::string& xvfb, int& number) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        // The server ends with the validator, however the validator ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        close(fds[0]);
        unsetenv("LD_PRELOAD");
        int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        std::string fd = std::to_string(fds[1]);
        execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
              "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string text;
    // Xvfb answers once it accepts connections; a server that fails closes
    // the pipe, one that hangs is given up on.
    testsupport::readUntil(fds[0], text, testsupport::Clock::now() + std::chrono::seconds(120), true);
    close(fds[0]);
    number = text.empty() ? -1 : std::atoi(text.c_str());
    return pid;
}

}  // namespace

void checkEditorX11(Context& context, Result& result) {
    {
        auto instance = Instance::create(context.module->entry());
        if (!result.expect(instance != nullptr, "the entry answered null")) return;
        if (!(instance->effect()->flags & effFlagsHasEditor)) {
            result.skip("the descriptor has no effFlagsHasEditor");
            return;
        }
    }
    std::string xvfb = findProgram("Xvfb");
    if (xvfb.empty()) {
        result.skip("no Xvfb on PATH");
        return;
    }
    int number = -1;
    pid_t server = startServer(xvfb, number);
    if (!result.expect(server > 0 && number >= 0, "Xvfb did not start within 120 s")) {
        if (server > 0) {
            kill(server, SIGKILL);
            waitpid(server, nullptr, 0);
        }
        return;
    }

    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        result.fail("no pipe");
        return;
    }
    char display[16];
    std::snprintf(display, sizeof display, ":%d", number);
    pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], 1);
        execl(context.selfPath.c_str(), "pulsewane-validator", "--x11-child", display,
              context.modulePath.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string output;
    auto deadline = testsupport::Clock::now() + testsupport::kChildDeadline;
    bool drained = testsupport::readUntil(pipeFds[0], output, deadline);
    close(pipeFds[0]);
    int status = 0;
    if (!testsupport::waitUntil(child, status, drained ? deadline : testsupport::Clock::now()) || !drained)
        result.fail("the X11 host process did not end within " +
                    std::to_string(testsupport::kChildDeadline.count()) + " s; killed");
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);

    std::stringstream lines(output);
    bool reported = false;
    for (std::string line; std::getline(lines, line);) {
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
