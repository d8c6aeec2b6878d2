// The editor in a real X server: starts its own Xvfb on a free display
// number and runs the X11 half (x11_child.cpp) in a child process, so that
// the plug-in's X connection is opened for that server alone and ends with
// it. Skipped without Xvfb or without an editor.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <thread>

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

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

int freeDisplay() {
    for (int n = 57; n < 400; ++n)
        if (!exists("/tmp/.X" + std::to_string(n) + "-lock") &&
            !exists("/tmp/.X11-unix/X" + std::to_string(n)))
            return n;
    return -1;
}

pid_t startServer(const std::string& xvfb, int number) {
    pid_t pid = fork();
    if (pid == 0) {
        unsetenv("LD_PRELOAD");
        int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        std::string display = ":" + std::to_string(number);
        execl(xvfb.c_str(), "Xvfb", display.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        _exit(127);
    }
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
    int number = freeDisplay();
    if (!result.expect(number >= 0, "no free X display number")) return;
    pid_t server = startServer(xvfb, number);
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    for (int i = 0; i < 200 && !exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!result.expect(exists(socket), "Xvfb did not start on :" + std::to_string(number))) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        return;
    }

    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        result.fail("no pipe");
        return;
    }
    std::string display = ":" + std::to_string(number);
    pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], 1);
        execl(context.selfPath.c_str(), "pulsewane-validator", "--x11-child", display.c_str(),
              context.modulePath.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string output;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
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
