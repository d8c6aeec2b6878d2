// Bad invocations of pulsewane-render: each gets a message naming what is at
// fault, the exit status of its kind (2 the command line, 1 a file or the
// plug-in), and no output file.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "ToolProcess.h"

namespace {

// One row of the table: a command line and the failure it must produce. Both args and message may
// hold placeholders, which expand fills in.
struct BadInvocation {
    // Also becomes the test's name through caseName, so it must stay unique once everything but
    // letters and digits has turned into '_'.
    const char* what;
    std::vector<std::string> args;  // "@IN", "@OUT", "@DIR" stand for fixture paths
    int exitCode;
    const char* message;  // a part of stderr
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadInvocation; without it a failing case would be printed as raw bytes.
void PrintTo(const BadInvocation& bad, std::ostream* out) { *out << bad.what; }

// The rows for --block, --set and --program also name @IN and @OUT, so that the option is the only
// thing wrong. Command-line faults (status 2) come first; from "missing input" on, the fault lies
// in a file or the plug-in (status 1).
const BadInvocation kBadInvocations[] = {
    {"no files", {}, 2, "name an input and an output file"},
    {"input only", {"@IN"}, 2, "name an input and an output file"},
    {"three files", {"@IN", "@OUT", "@DIR/third.wav"}, 2, "too many files"},
    {"unknown option", {"--loud", "@IN", "@OUT"}, 2, "unknown option --loud"},
    {"option without its value", {"@IN", "@OUT", "--program"}, 2, "option --program needs a value"},
    {"flag given a value", {"--info=yes"}, 2, "option --info takes no value"},
    {"info with files", {"--info", "@IN"}, 2, "--info takes no files"},
    {"block size zero", {"--block", "0", "@IN", "@OUT"}, 2, "option --block: \"0\""},
    {"block size not a number", {"--block", "512k", "@IN", "@OUT"}, 2, "option --block: \"512k\""},
    {"bits not 16 or 24", {"--bits", "20", "@IN", "@OUT"}, 2, "option --bits: \"20\" is not 16 or 24"},
    {"bits for OGG", {"--bits", "16", "@IN", "@DIR/out.ogg"}, 2, "--bits does not apply to OGG"},
    {"unknown extension", {"@IN", "@DIR/out.mp4"}, 2, "output format of @DIR/out.mp4"},
    {"set without a value", {"--set", "Mix", "@IN", "@OUT"}, 2, "--set needs NAME=VALUE"},
    {"set without a name", {"--set", "=0.5", "@IN", "@OUT"}, 2, "--set needs NAME=VALUE"},
    {"decimal comma", {"--set", "Mix=0,8", "@IN", "@OUT"}, 2, "\"0,8\" is not a number"},
    {"value not a number", {"--set", "Mix=loud", "@IN", "@OUT"}, 2, "\"loud\" is not a number"},
    {"value not finite", {"--set", "Mix=nan", "@IN", "@OUT"}, 2, "\"nan\" is not a number"},
    {"empty value", {"--set", "Mix=", "@IN", "@OUT"}, 2, "\"\" is not a number"},
    {"unknown parameter", {"--set", "Volume=0.5", "@IN", "@OUT"}, 2,
     "no parameter \"Volume\""},
    {"parameter index out of range", {"--set", "6=0.5", "@IN", "@OUT"}, 2, "no parameter \"6\""},
    {"unknown program", {"--program", "Leslie", "@IN", "@OUT"}, 2, "no program \"Leslie\""},
    {"program number out of range", {"--program", "10", "@IN", "@OUT"}, 2, "no program \"10\""},
    {"negative program number", {"--program", "-1", "@IN", "@OUT"}, 2, "no program \"-1\""},
    {"missing input", {"@DIR/missing.wav", "@OUT"}, 1, "input file @DIR/missing.wav does not exist"},
    {"input a folder", {"@DIR", "@OUT"}, 1, "input @DIR is a directory"},
    {"input not audio", {"@DIR/text.wav", "@OUT"}, 1, "cannot read input file @DIR/text.wav"},
    {"three channels", {"@DIR/three.wav", "@OUT"}, 1, "@DIR/three.wav has 3 channels"},
    {"output folder missing", {"@IN", "@DIR/no/such/out.wav"}, 1,
     "cannot write output file @DIR/no/such/out.wav"},
    {"plug-in missing", {"--plugin", "@DIR/none.so", "@IN", "@OUT"}, 1,
     "plug-in @DIR/none.so does not exist"},
    {"plug-in not a module", {"--plugin", "@DIR/text.wav", "@IN", "@OUT"}, 1,
     "cannot load plug-in @DIR/text.wav"},
    {"plug-in without entry", {"--plugin", NO_ENTRY_PLUGIN, "@IN", "@OUT"}, 1,
     "has no VSTPluginMain entry"},
    {"plug-in refusing", {"--plugin", REFUSING_PLUGIN, "@IN", "@OUT"}, 1,
     "refused to start (VSTPluginMain returned null)"},
    {"bundle without module", {"--plugin", "@DIR/Empty.vst", "@IN", "@OUT"}, 1,
     "no plug-in module in bundle @DIR/Empty.vst"},
};

// Used on the arguments and on the expected message alike, so a path the tool repeats matches. In
// a folder /tmp/x, "@DIR/out.mp4" becomes "/tmp/x/out.mp4".
std::string expand(std::string text, const TempDir& dir) {
    const std::pair<std::string, std::string> names[] = {
        {"@IN", dir.file("in.wav")}, {"@OUT", dir.file("out.wav")}, {"@DIR", dir.path()}};
    for (const auto& [from, to] : names) {
        // The search starts over from the front after each replacement, so a replacement must not
        // contain its own placeholder, or the loop would not end.
        for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
    }
    return text;
}

// GoogleTest builds a new fixture object for each row, so every case has its own folder and no
// leftovers from another.
class RenderArguments : public ::testing::TestWithParam<BadInvocation> {
protected:
    void SetUp() override {
        writeAudio(dir.file("in.wav"), noise(2, 44100, 1000));
        // A valid file in itself: only its channel count is at fault.
        writeAudio(dir.file("three.wav"), noise(3, 44100, 1000));
        // Named .wav so that the content, not the extension, is what fails. It serves both as an
        // input that is no audio and as a plug-in that is no module.
        writeBytes(dir.file("text.wav"), "not a sound file\n");
        // The bundle's folders are there, but with no module inside.
        std::filesystem::create_directories(dir.file("Empty.vst/Contents/x86_64-linux"));
    }
    TempDir dir;
};

TEST_P(RenderArguments, FailsWithMessageAndStatus) {
    const BadInvocation& bad = GetParam();
    std::vector<std::string> args;
    for (const auto& arg : bad.args) args.push_back(expand(arg, dir));
    // Taken after SetUp, so the fixture files are in both listings and only what the tool adds or
    // removes makes a difference.
    auto before = dir.entries();

    ToolResult result = runTool(args);

    // A tool that dies of a signal leaves exitCode at -1, so a crash cannot pass for a reported
    // error.
    EXPECT_EQ(result.exitCode, bad.exitCode) << result.err;
    EXPECT_NE(result.err.find("pulsewane-render: " ), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(expand(bad.message, dir)), std::string::npos) << result.err;
    // Errors belong on stderr alone; stdout must stay empty even when the run fails.
    EXPECT_EQ(result.out, "");
    // Nothing written, not even a temporary file left behind.
    EXPECT_EQ(dir.entries(), before);
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name: "plug-in missing"
// becomes "plug_in_missing".
std::string caseName(const ::testing::TestParamInfo<BadInvocation>& info) {
    std::string name;
    for (const char* c = info.param.what; *c; ++c) name += std::isalnum(*c) ? *c : '_';
    return name;
}

// Each row runs as a test of its own, such as
// Table/RenderArguments.FailsWithMessageAndStatus/no_files, and can be picked out with a filter.
INSTANTIATE_TEST_SUITE_P(Table, RenderArguments, ::testing::ValuesIn(kBadInvocations), caseName);

TEST(RenderHelp, PrintsUsageAndSucceeds) {
    // Help that was asked for is a success: the usage goes to stdout with status 0 and stderr
    // stays empty, the reverse of the failures above.
    ToolResult result = runTool({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("usage: pulsewane-render"), std::string::npos);
    EXPECT_EQ(result.err, "");
}

}  // namespace
