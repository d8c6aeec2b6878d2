/*
 * Turns the argument list into a FaceOptions in one left-to-right pass and gives up at the first
 * argument it cannot accept. An option with a value looks one argument ahead and then steps over
 * it; an argument that is no option becomes the output path. Rules that join several arguments,
 * such as the ban on syncs with the VST 2 edition, wait until the pass is over, so that order does
 * not matter. The program name is passed on without a look at whether such a program exists.
 */
#include "FaceOptions.h"

#include "core/TransportFollower.h"
#include "core/note_values.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr const char* kUsage =
    "usage: pulsewane-face --program NAME [--scale 1|2] [--edition vst2|lv2|clap|vst3] "
    "[--tremolo-sync NOTE] [--panner-sync NOTE] [--tempo BPM] OUT.png";

std::optional<FaceEdition> editionNamed(const std::string& name) {
    if (name == "vst2") return FaceEdition::vst2;
    if (name == "lv2") return FaceEdition::lv2;
    if (name == "clap") return FaceEdition::clap;
    if (name == "vst3") return FaceEdition::vst3;
    return std::nullopt;
}

// A tempo a host could report: above 0, at most 999, nothing after the number.
std::optional<double> tempoOf(const std::string& text) {
    char* end = nullptr;
    double bpm = std::strtod(text.c_str(), &end);
    // strtod leaves end at the first character it did not use: "120.5" ends on the terminator,
    // "120x" stops at the x and is refused. Empty text also ends on the terminator, so it needs a
    // test of its own.
    if (text.empty() || *end != 0 || !TransportFollower::usableTempo(bpm)) return std::nullopt;
    return bpm;
}

}  // namespace

std::optional<FaceOptions> parseFaceOptions(const std::vector<std::string>& args,
                                            std::string& error) {
    FaceOptions options;
    bool haveProgram = false;
    // Set when a sync or tempo is typed, because the values cannot tell: --tempo 120 equals the
    // default, yet is still refused with vst2.
    bool syncGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--program") {
            if (!hasValue) {
                error = "--program needs a program name";
                return std::nullopt;
            }
            // Takes the next argument as it stands, even one that begins with a dash.
            options.program = args[++i];
            haveProgram = true;
        } else if (a == "--scale") {
            if (!hasValue || (args[i + 1] != "1" && args[i + 1] != "2")) {
                error = "--scale needs 1 or 2";
                return std::nullopt;
            }
            options.scale = args[++i] == "1" ? 1 : 2;
        } else if (a == "--edition") {
            std::optional<FaceEdition> edition =
                hasValue ? editionNamed(args[i + 1]) : std::nullopt;
            if (!edition) {
                error = "--edition needs vst2, lv2, clap or vst3";
                return std::nullopt;
            }
            options.edition = *edition;
            ++i;
        } else if (a == "--tremolo-sync" || a == "--panner-sync") {
            // A missing value becomes -1 and so shares the error below with a text that
            // noteValueFromText answers with a negative number.
            const int32_t noteValue = hasValue ? noteValueFromText(args[i + 1]) : -1;
            if (noteValue < 0) {
                error = a + " needs a note value (free, 4/1 ... 1/32, 1/8 T, 1/4 D)";
                return std::nullopt;
            }
            options.syncs[a == "--tremolo-sync" ? 0 : 1] = noteValue;
            syncGiven = true;
            ++i;
        } else if (a == "--tempo") {
            std::optional<double> tempo = hasValue ? tempoOf(args[i + 1]) : std::nullopt;
            if (!tempo) {
                error = "--tempo needs a tempo above 0 and at most 999 BPM";
                return std::nullopt;
            }
            options.tempo = *tempo;
            syncGiven = true;
            ++i;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is too short for this branch and counts as an output name.
            error = "unknown option " + a;
            return std::nullopt;
        } else if (options.output.empty()) {
            options.output = a;
        } else {
            error = "one output file only";
            return std::nullopt;
        }
    }
    if (!haveProgram || options.output.empty()) {
        error = kUsage;
        return std::nullopt;
    }
    if (syncGiven && options.edition == FaceEdition::vst2) {
        error =
            "the VST 2 edition has no sync: --tremolo-sync, --panner-sync and --tempo need "
            "--edition lv2, clap or vst3";
        return std::nullopt;
    }
    return options;
}
