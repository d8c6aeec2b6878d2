// The rule the Ardour tests run Ardour's programs by: a run that did not
// finish (a crash signal, the shell's status for one, the timeout) is run
// again, up to kArdourAttempts in all; a run that finished, whatever its
// status, is never run again. Small shell programs stand in for Ardour's,
// each ending as its table row says on each attempt.
#include <gtest/gtest.h>

#include <string>

#include "tests/ardour/ArdourProcess.h"
#include "tests/render/AudioFixtures.h"

namespace {

struct ProcessCase {
    const char* name;
    // Shell commands, one per attempt (the last one repeated): how that
    // attempt ends.
    std::vector<std::string> ends;
    int attempts;
    int exitCode;
    int signal;
};

void PrintTo(const ProcessCase& test, std::ostream* out) { *out << test.name; }

const ProcessCase kCases[] = {
    {"Finishes", {"exit 0"}, 1, 0, 0},
    {"FailureIsJudgedAsItIs", {"exit 1"}, 1, 1, 0},
    {"AbortsThenFinishes", {"kill -ABRT $$", "kill -SEGV $$", "exit 0"}, 3, 0, 0},
    {"ShellStatusOfAnAbort", {"exit 134", "exit 3"}, 2, 3, 0},
    {"HangsThenFinishes", {"sleep 30", "exit 0"}, 2, 0, 0},
    {"AbortsEveryTime", {"kill -ABRT $$"}, kArdourAttempts, -1, 6},
    {"TerminatedFromOutsideIsNoAbort", {"kill -TERM $$"}, 1, -1, 15},
};

class ArdourProcess : public ::testing::TestWithParam<ProcessCase> {};

TEST_P(ArdourProcess, RetriesOnlyRunsThatDidNotFinish) {
    const ProcessCase& test = GetParam();
    TempDir dir;
    // The script ends as the row says for the attempt it counts in a file.
    std::string script = "n=$(cat " + dir.file("count") + " 2>/dev/null || echo 0)\n" +
                         "echo $((n + 1)) > " + dir.file("count") + "\n";
    for (size_t i = 0; i < test.ends.size(); ++i) {
        bool last = i + 1 == test.ends.size();
        script += (last ? "" : "[ $n -eq " + std::to_string(i) + " ] && ") + test.ends[i] + "\n";
    }
    writeBytes(dir.file("program.sh"), script);
    int prepared = 0;
    ArdourRun run = runArdour({"/bin/sh", dir.file("program.sh")}, {{"PATH", "/usr/bin:/bin"}},
                              1, dir.file("log"), [&prepared] { ++prepared; });
    EXPECT_EQ(run.attempts, test.attempts) << run.describe();
    EXPECT_EQ(prepared, test.attempts);
    EXPECT_EQ(fileBytes(dir.file("count")), std::to_string(test.attempts) + "\n");
    EXPECT_EQ(run.exitCode, test.exitCode) << run.describe();
    EXPECT_EQ(run.signal, test.signal) << run.describe();
    EXPECT_EQ(run.earlierEnds.size(), static_cast<size_t>(test.attempts - 1));
}

INSTANTIATE_TEST_SUITE_P(Runs, ArdourProcess, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
