// The output appears only when complete: a run that fails or is interrupted
// leaves an existing OUT as it was and no temporary file beside it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "AudioFixtures.h"
#include "ToolProcess.h"

namespace {

const std::string kPrecious = "an earlier render that must survive\n";

class RenderOutputSafety : public ::testing::Test {
protected:
    void SetUp() override {
        writeAudio(dir.file("in.wav"), noise(2, 44100, 20000));
        writeAudio(dir.file("three.wav"), noise(3, 44100, 20000));
        writeBytes(dir.file("out.wav"), kPrecious);
    }
    TempDir dir;
};

struct FailingRun {
    const char* what;
    std::vector<std::string> args;  // IN and OUT are appended
    const char* input;
};

const FailingRun kFailingRuns[] = {
    {"unknown parameter", {"--set", "Volume=1"}, "in.wav"},
    {"unknown program", {"--program", "Leslie"}, "in.wav"},
    {"plug-in refuses", {"--plugin", REFUSING_PLUGIN}, "in.wav"},
    {"three channels", {}, "three.wav"},
    {"missing input", {}, "missing.wav"},
};

TEST_F(RenderOutputSafety, FailedRunLeavesOutputUntouched) {
    auto before = dir.entries();
    for (const FailingRun& run : kFailingRuns) {
        SCOPED_TRACE(run.what);
        std::vector<std::string> args = run.args;
        args.push_back(dir.file(run.input));
        args.push_back(dir.file("out.wav"));
        ToolResult result = runTool(args);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_EQ(fileBytes(dir.file("out.wav")), kPrecious);
        EXPECT_EQ(dir.entries(), before);
    }
}

// The tool reads its input from a pipe that the test holds open, so it is
// caught mid-render, its temporary file written, when the signal comes.
class RenderInterrupted : public RenderOutputSafety,
                          public ::testing::WithParamInterface<int> {};

TEST_P(RenderInterrupted, RemovesItsTemporaryFileAndKeepsOutput) {
    int signal = GetParam();
    std::string wav = fileBytes(dir.file("in.wav"));
    ASSERT_EQ(mkfifo(dir.file("pipe.wav").c_str(), 0600), 0);
    auto before = dir.entries();

    RunningTool tool({"--block", "64", dir.file("pipe.wav"), dir.file("out.wav")});
    // Opened for reading too, so that neither side waits for the other to
    // open it; what is written fits the pipe's buffer, so nothing blocks.
    int pipe = open(dir.file("pipe.wav").c_str(), O_RDWR);
    ASSERT_GE(pipe, 0);
    // The header and the first few thousand frames: the rest never comes.
    constexpr size_t kSent = 40000;
    ASSERT_EQ(write(pipe, wav.data(), kSent), ssize_t(kSent));

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (dir.entries().size() == before.size() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(dir.entries().size(), before.size() + 1) << "no temporary file appeared";

    tool.kill(signal);
    ToolResult result = tool.wait();
    close(pipe);

    EXPECT_EQ(result.signal, signal) << result.err;
    EXPECT_EQ(fileBytes(dir.file("out.wav")), kPrecious);
    EXPECT_EQ(dir.entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Signals, RenderInterrupted, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(RenderOutputSafety, CompletedRunReplacesOutputKeepingItsMode) {
    ASSERT_EQ(chmod(dir.file("out.wav").c_str(), 0640), 0);
    auto before = dir.entries();

    ToolResult result = runTool({dir.file("in.wav"), dir.file("out.wav")});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    EXPECT_EQ(readAudio(dir.file("out.wav")).frames(), 20000u);
    struct stat status {};
    ASSERT_EQ(stat(dir.file("out.wav").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.entries(), before);
}

TEST_F(RenderOutputSafety, NewOutputGetsTheUsualMode) {
    mode_t mask = umask(022);
    ToolResult result = runTool({dir.file("in.wav"), dir.file("new.wav")});
    umask(mask);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    struct stat status {};
    ASSERT_EQ(stat(dir.file("new.wav").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
}

TEST_F(RenderOutputSafety, InputMayBeItsOwnOutput) {
    Audio input = readAudio(dir.file("in.wav"));
    ToolResult result = runTool({"--set", "Mix=0", dir.file("in.wav"), dir.file("in.wav")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Mix 0 passes the input through unchanged.
    EXPECT_EQ(readAudio(dir.file("in.wav")).channels, input.channels);
}

}  // namespace
