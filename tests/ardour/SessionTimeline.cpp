/*
 * Edits a saved session as plain text: each public function checks its arguments, then hands
 * rewrite a lambda that finds the exact text it expects and changes it in place. Positions are
 * converted to superclock units before the file is read. A lambda that does not find its text
 * throws, and the session file stays as it was.
 */
#include "tests/ardour/SessionTimeline.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <stdexcept>

#include "tests/ardour/SessionAudio.h"
#include "tests/render/AudioFixtures.h"

namespace fs = std::filesystem;

namespace {

// The edit runs on a copy in memory, so nothing is written if it throws. The result goes to a
// sibling file that is then renamed over the session.
void rewrite(const std::string& sessionFolder, const std::string& name,
             const std::function<void(std::string&)>& edit) {
    const fs::path file = fs::path(sessionFolder) / (name + ".ardour");
    std::string text = fileBytes(file);
    edit(text);
    fs::path written = file;
    written += ".new";
    writeBytes(written.string(), text);
    fs::rename(written, file);
}

// %g drops trailing zeros, so 90.0 becomes "90"; it keeps six significant digits.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

void setSessionRangeStart(const std::string& sessionFolder, const std::string& name,
                          int64_t frame, int sampleRate) {
    if (kSuperclockPerSecond % sampleRate != 0) throw std::runtime_error("no whole time units a frame");
    // Exact, since the remainder was checked above.
    const int64_t at = frame * (kSuperclockPerSecond / sampleRate);
    rewrite(sessionFolder, name, [at](std::string& text) {
        // Matches only a start of a0, so a range already moved is refused.
        std::regex range("(<Location [^>]*name=\"session\" start=\")a0(\")");
        if (!std::regex_search(text, range)) throw std::runtime_error("the session has no range from 0");
        text = std::regex_replace(text, range, "$1a" + std::to_string(at) + "$2",
                                  std::regex_constants::format_first_only);
    });
}

void addTempoChange(const std::string& sessionFolder, const std::string& name, int bar,
                    double bpm) {
    if (bar < 2) throw std::invalid_argument("a tempo change after the first bar");
    // Bar 3 gives 8 quarters, which is 4 seconds.
    const int quarters = (bar - 1) * 4;
    // At 120 BPM a quarter is half a second.
    const int64_t sclock = int64_t{quarters} * kSuperclockPerSecond / 2;
    rewrite(sessionFolder, name, [&](std::string& text) {
        const std::string first =
            "<Tempo npm=\"120\" enpm=\"120\" note-type=\"4\" type=\"Tempo::Constant\" active=\"1\""
            " locked-to-meter=\"0\" continuing=\"0\" sclock=\"0\" quarters=\"0:0\" bbt=\"1|1|0\""
            " omega=\"0\"/>";
        const size_t at = text.find(first);
        if (at == std::string::npos) throw std::runtime_error("the session's tempo map is not 120 BPM from 0");
        const std::string second = "\n      <Tempo npm=\"" + number(bpm) + "\" enpm=\"" + number(bpm) +
                                   "\" note-type=\"4\" type=\"Tempo::Constant\" active=\"1\""
                                   " locked-to-meter=\"0\" continuing=\"0\" sclock=\"" +
                                   std::to_string(sclock) + "\" quarters=\"" + std::to_string(quarters) +
                                   ":0\" bbt=\"" + std::to_string(bar) + "|1|0\" omega=\"0\"/>";
        text.insert(at + first.size(), second);
    });
}
