/*
 * Prepares a home and a saved session so that Ardour's GUI opens unattended, then runs it as a
 * child process and records how it ended. The two static methods only edit files that Ardour reads
 * as it starts, so they must be called before the constructor spawns it. From then on `pid`
 * carries the state: positive while the child is unreaped, -1 once its status has been stored.
 * Polling, waiting and the destructor share it, and the same number names the process group that
 * they signal.
 */
#include "tests/ardour/ArdourGui.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/render/AudioFixtures.h"

namespace fs = std::filesystem;

namespace {

// Full paths, because posix_spawn does not search PATH.
const char* kTimeout = "/usr/bin/timeout";
const char* kArdour = "/usr/bin/ardour";

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The value of attribute `name` in the element that starts at `at`.
std::string attribute(const std::string& text, size_t at, const std::string& name) {
    // The search is bounded by the tag's closing bracket, so an attribute of a later element is
    // not taken for this one's. The leading space keeps "id" from matching the tail of a longer
    // name.
    size_t end = text.find('>', at);
    size_t found = text.find(" " + name + "=\"", at);
    if (found == std::string::npos || found > end) return {};
    // The 3 covers the space, the equals sign and the opening quote: for "id" the value starts 5
    // characters after the match.
    size_t start = found + name.size() + 3;
    return text.substr(start, text.find('"', start) - start);
}

}  // namespace

// Each file is replaced whole, so earlier settings in it are lost. Scale 2 writes a font scale of
// 204800.
void ArdourGui::configure(const ArdourHome& home, int scale) {
    fs::path folder = fs::path(home.file("config")) / "ardour7";
    fs::create_directories(folder);
    writeFile(folder / ".a7", "");
    writeFile(folder / "instant.xml", "<instant><no-memory-warning/></instant>\n");
    writeFile(folder / "config",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Ardour>\n"
              "  <Config>\n"
              "    <Option name=\"try-autostart-engine\" value=\"1\"/>\n"
              "    <Option name=\"hide-dummy-backend\" value=\"0\"/>\n"
              "  </Config>\n"
              "  <Extra>\n"
              "    <AudioMIDISetup>\n"
              "      <EngineStates>\n"
              "        <State backend=\"None (Dummy)\" driver=\"Normal Speed\" device=\"Silence\""
              " input-device=\"Silence\" output-device=\"Silence\" sample-rate=\"48000\""
              " buffer-size=\"1024\" n-periods=\"0\" input-latency=\"0\" output-latency=\"0\""
              " active=\"1\" use-buffered-io=\"0\" midi-option=\"No MIDI I/O\"/>\n"
              "      </EngineStates>\n"
              "    </AudioMIDISetup>\n"
              "  </Extra>\n"
              "</Ardour>\n");
    // 102400 is Ardour's 100 %.
    writeFile(folder / "ui_config",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Ardour>\n"
              "  <UI>\n"
              "    <Option name=\"font-scale\" value=\"" + std::to_string(102400 * scale) +
                  "\"/>\n"
              "  </UI>\n"
              "</Ardour>\n");
}

// Works on the text by searching, and writes only after every check has passed, so a throw from a
// check leaves the session file as it was.
void ArdourGui::openEditorOnLoad(const std::string& sessionFile, const std::string& route,
                                 const std::string& processorType) {
    std::string text = fileBytes(sessionFile);
    size_t at = 0;
    std::string routeId;
    while ((at = text.find("<Route ", at)) != std::string::npos) {
        if (attribute(text, at, "name") == route) {
            routeId = attribute(text, at, "id");
            break;
        }
        ++at;
    }
    if (routeId.empty()) throw std::runtime_error(sessionFile + " has no route " + route);
    std::string processorId;
    // `at` still stands on the matched route, and its end tag bounds the search: a processor of
    // the same type on a later route is not picked up.
    size_t routeEnd = text.find("</Route>", at);
    while ((at = text.find("<Processor ", at)) != std::string::npos && at < routeEnd) {
        if (attribute(text, at, "type") == processorType) {
            processorId = attribute(text, at, "id");
            break;
        }
        ++at;
    }
    if (processorId.empty())
        throw std::runtime_error(sessionFile + " has no " + processorType + " on " + route);
    // A second call on the same file ends here, since the first one added this element.
    if (text.find("<Extra>") != std::string::npos)
        throw std::runtime_error(sessionFile + " has an <Extra> already");
    size_t close = text.rfind("</Session>");
    if (close == std::string::npos) throw std::runtime_error(sessionFile + " has no </Session>");
    // Route 12 and processor 34 give the window name "P-12-34".
    text.insert(close, "  <Extra>\n    <UI>\n      <Window name=\"P-" + routeId + "-" +
                           processorId + "\" visible=\"1\" custom-ui=\"1\"/>\n    </UI>\n"
                           "  </Extra>\n");
    writeFile(sessionFile, text);
}

ArdourGui::ArdourGui(const std::string& sessionFile, const Environment& environment,
                     int timeoutSeconds, const std::string& logFile)
    : logFile(logFile) {
    runValue.program = kArdour;
    runValue.attempts = 1;
    // `timeout` is the direct child, so the status collected later is the one it reports. It sends
    // SIGTERM at the limit and SIGKILL 10 seconds after that.
    std::vector<std::string> argv{kTimeout,      "--kill-after=10", std::to_string(timeoutSeconds),
                                  kArdour,       "--no-splash",     "--no-announcements",
                                  sessionFile};
    std::vector<std::string> envp;
    for (const auto& [name, value] : environment) envp.push_back(name + "=" + value);
    // The list points into the strings themselves, so `argv` and `envp` must stay alive and
    // unchanged until the spawn returns.
    auto pointers = [](std::vector<std::string>& words) {
        std::vector<char*> list;
        for (auto& word : words) list.push_back(word.data());
        list.push_back(nullptr);
        return list;
    };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Must follow the opening of descriptor 1: stderr then shares the log's file offset and the
    // two streams do not overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // A group of its own: whatever Ardour starts ends with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // 0 makes the child's own pid its group id, which is why `kill` can be given -pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    auto args = pointers(argv);
    auto env = pointers(envp);
    int failed = posix_spawn(&pid, kTimeout, &actions, &attributes, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed) {
        pid = -1;
        throw std::runtime_error(std::string("cannot start ") + kTimeout);
    }
}

ArdourGui::~ArdourGui() {
    if (!running()) return;
    // Asked first, then told: the group is ours alone.
    kill(-pid, SIGTERM);
    waitForEnd(10);
}

// Takes a status that waitpid has just filled in. Exit status 3 is stored as exitCode 3, signal 0;
// a SIGKILL as exitCode -1, signal 9. Clearing `pid` keeps later calls from signalling a number
// the system may have reused.
void ArdourGui::reap(int status) {
    runValue.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    runValue.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    pid = -1;
}

bool ArdourGui::running() {
    if (pid < 0) return false;
    int status = 0;
    // WNOHANG returns 0 while the child still runs, so `pid` is left alone and the answer stays
    // true.
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) reap(status);
    return pid >= 0;
}

bool ArdourGui::waitForEnd(int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            // SIGKILL cannot be caught, so the blocking wait that follows needs no limit of its
            // own; it is repeated only when a signal interrupts it.
            pid_t group = pid;
            kill(-group, SIGKILL);
            int status = 0;
            while (waitpid(group, &status, 0) < 0 && errno == EINTR) {
            }
            reap(status);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

const ArdourRun& ArdourGui::run() {
    // Called for its side effect: it reaps a child that has ended, so the exit fields are current
    // before they are returned.
    running();
    runValue.log = fileBytes(logFile);
    return runValue;
}
