/*
 * Turns the argument vector into a RenderOptions value, or throws UsageError at the first thing it
 * cannot accept. A small reader holds the position in argv; the parsing loop takes one word at a
 * time, sorts it into file or option, and lets the reader supply a value from the same word or the
 * next. File names are collected during the loop and counted only after it, because how many are
 * needed depends on the options seen.
 */
#include "tools/render/Options.h"

#include <string_view>

#include "tools/render/Numbers.h"

namespace {

constexpr int kMaxBlockSize = 1 << 20;

// "--name=value" and "--name value" are both accepted.
struct OptionReader {
    int argc;
    const char* const* argv;
    // Starts at 1 because argv[0] is the program's own name.
    int next = 1;

    bool done() const { return next >= argc; }
    std::string_view peek() const { return argv[next]; }

    // Expects `next` to be already past the option itself. An inline value wins even when empty,
    // so "--block=" hands "" to the caller, which must reject it. Otherwise the following word is
    // taken whatever it looks like: "--program --info" asks for a program called "--info".
    std::string valueOf(std::string_view option, std::optional<std::string_view> inlineValue) {
        if (inlineValue) return std::string(*inlineValue);
        if (done()) throw UsageError("option " + std::string(option) + " needs a value");
        return argv[next++];
    }
};

}  // namespace

// A repeated option overwrites its earlier value, except --set, which accumulates. Every word is
// still parsed after --help, so "--help --bogus" is a usage error.
RenderOptions parseOptions(int argc, const char* const* argv) {
    RenderOptions options;
    OptionReader reader{argc, argv};
    std::vector<std::string> files;
    bool onlyFiles = false;

    while (!reader.done()) {
        std::string_view arg = reader.peek();
        ++reader.next;
        // A lone "-" and an empty word count as file names, as does everything after "--".
        if (onlyFiles || arg.size() < 2 || arg[0] != '-') {
            files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyFiles = true;
            continue;
        }

        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Splits at the first '=' only: "--set=Tremolo Depth=0.8" becomes the name "--set" and the
        // value "Tremolo Depth=0.8". Short options are not split, so "-h=x" is unknown.
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        auto noValue = [&] {
            if (inlineValue) throw UsageError("option " + std::string(name) + " takes no value");
        };

        if (name == "--help" || name == "-h") {
            noValue();
            options.help = true;
        } else if (name == "--info") {
            noValue();
            options.info = true;
        } else if (name == "--program") {
            options.program = reader.valueOf(name, inlineValue);
            if (options.program->empty()) throw UsageError("option --program needs a value");
        } else if (name == "--set") {
            std::string setting = reader.valueOf(name, inlineValue);
            auto eq = setting.find('=');
            // An empty name is refused here; an empty value, as in "Depth=", is refused by
            // parseFloat below. A parameter whose name contains '=' has to be given by index.
            if (eq == std::string::npos || eq == 0) {
                throw UsageError("option --set needs NAME=VALUE, not \"" + setting + "\"");
            }
            auto value = parseFloat(std::string_view(setting).substr(eq + 1));
            if (!value) {
                throw UsageError("option --set: \"" + setting.substr(eq + 1) +
                                 "\" is not a number (write decimals with a point)");
            }
            options.settings.push_back({setting.substr(0, eq), *value});
        } else if (name == "--plugin") {
            options.pluginPath = reader.valueOf(name, inlineValue);
            if (options.pluginPath->empty()) throw UsageError("option --plugin needs a value");
        } else if (name == "--block") {
            std::string text = reader.valueOf(name, inlineValue);
            auto value = parseInteger(text);
            // The range is checked while the value is still a long, so the narrowing to int below
            // cannot change it.
            if (!value || *value < 1 || *value > kMaxBlockSize) {
                throw UsageError("option --block: \"" + text + "\" is not a block size from 1 to " +
                                 std::to_string(kMaxBlockSize));
            }
            options.blockSize = static_cast<int>(*value);
        } else if (name == "--bits") {
            std::string text = reader.valueOf(name, inlineValue);
            auto value = parseInteger(text);
            if (!value || (*value != 16 && *value != 24)) {
                throw UsageError("option --bits: \"" + text + "\" is not 16 or 24");
            }
            options.bits = static_cast<int>(*value);
        } else {
            throw UsageError("unknown option " + std::string(name));
        }
    }

    // Help comes before the file checks, so it works with no files named; --info follows, since it
    // needs none.
    if (options.help) return options;
    if (options.info) {
        if (!files.empty()) throw UsageError("--info takes no files");
        return options;
    }
    if (files.size() != 2) {
        throw UsageError(files.size() < 2 ? "name an input and an output file"
                                          : "too many files: name one input and one output");
    }
    options.inputPath = files[0];
    options.outputPath = files[1];
    return options;
}

// The block default of 512 is repeated by hand from RenderOptions, so the two must change
// together.
const char* usageText() {
    return "usage: pulsewane-render [options] IN OUT\n"
           "       pulsewane-render --info [--plugin PATH] [--program P] [--set NAME=VALUE]\n"
           "\n"
           "Runs an audio file through the Pulsewane plug-in, as a host would.\n"
           "\n"
           "  --program N|NAME     factory program by number (0-9) or name (\"Rotary\")\n"
           "  --set NAME=VALUE     set a parameter by name (\"Tremolo Depth=0.8\") or index,\n"
           "                       after the program; may be repeated\n"
           "  --plugin PATH        the plug-in bundle (.vst folder) or .so to load\n"
           "  --block N            frames per processing block (default 512)\n"
           "  --bits 16|24         PCM output instead of the format's default\n"
           "                       (WAV: 32-bit float; FLAC and AIFF: 24-bit)\n"
           "  --info               print what a host sees of the plug-in and stop\n"
           "  --help               this text\n"
           "\n"
           "IN is any file libsndfile reads (WAV, FLAC, AIFF, OGG), mono or stereo.\n"
           "OUT is stereo at IN's sample rate, in the format its extension names\n"
           "(.wav, .flac, .aiff/.aif, .ogg). The sample-rate code follows IN's rate.\n";
}
