/*
 * Rewrites a fresh session file as text so that every audio track plays the given stereo input
 * from the start. It writes the two mono WAVs, then adds their sources, a region in each empty
 * playlist, and the session range, taking new ids from the session's own counter and storing the
 * advanced counter last. The session file is replaced only at the end, so an exception before that
 * leaves it as it was, though the WAVs may already be there.
 */
#include "tests/ardour/SessionAudio.h"

#include <sndfile.h>

#include <filesystem>
#include <regex>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Looks for a second match as well and throws if there is one, since it could not tell which of
// them to change.
void replaceOnce(std::string& text, const std::string& from, const std::string& to,
                 const std::string& what) {
    size_t at = text.find(from);
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos)
        throw std::runtime_error("the session file has not exactly one " + what);
    text.replace(at, from.size(), to);
}

}  // namespace

void putAudioIntoSession(const std::string& sessionFolder, const std::string& name,
                         const Audio& input) {
    if (input.channels.size() != 2) throw std::runtime_error("the input must be stereo");
    // Times in the file are whole units, so the rate must divide them evenly: 44,100 Hz gives 6400
    // units a frame, 48,000 Hz gives 5880.
    if (kSuperclockPerSecond % input.sampleRate != 0)
        throw std::runtime_error("a frame at this rate is no whole number of Ardour's time units");
    const int64_t perFrame = kSuperclockPerSecond / input.sampleRate;
    // The prefix "a" marks the time as audio time. One second at 48 kHz is 48,000 x 5880, so
    // "a282240000".
    const std::string length = "a" + std::to_string(static_cast<int64_t>(input.frames()) * perFrame);

    fs::path sessionFile = fs::path(sessionFolder) / (name + ".ardour");
    fs::path audioFolder = fs::path(sessionFolder) / "interchange" / name / "audiofiles";
    if (!fs::is_directory(audioFolder)) throw std::runtime_error("no folder " + audioFolder.string());
    std::string text = fileBytes(sessionFile);

    std::smatch counter;
    if (!std::regex_search(text, counter, std::regex("id-counter=\"([0-9]+)\"")))
        throw std::runtime_error("the session file has no id-counter");
    int64_t nextId = std::stoll(counter[1].str());
    // Hands out the counter's present value and moves it on, so each id is used once.
    auto newId = [&nextId] { return std::to_string(nextId++); };

    const char* channelNames[] = {"input-L.wav", "input-R.wav"};
    std::string sourceIds[2];
    std::string sources = "<Sources>\n";
    for (int c = 0; c < 2; ++c) {
        Audio mono;
        mono.sampleRate = input.sampleRate;
        mono.channels = {input.channels[c]};
        writeAudio((audioFolder / channelNames[c]).string(), mono);
        sourceIds[c] = newId();
        sources += "    <Source name=\"" + std::string(channelNames[c]) +
                   "\" type=\"audio\" flags=\"\" id=\"" + sourceIds[c] +
                   "\" take-id=\"\" natural-position=\"a0\" channel=\"0\" origin=\"\" gain=\"1\"/>\n";
    }
    sources += "  </Sources>";
    replaceOnce(text, "<Sources/>", sources, "empty <Sources/>");

    // Every track's playlist, empty as make_session.lua saved it, gets the
    // input from the session's start.
    std::regex emptyPlaylist("(<Playlist [^>]*type=\"audio\"[^>]*)/>");
    // The new text is built apart because the regex iterator still points into the old one, which
    // must not change during the loop.
    std::string filled;
    int playlists = 0;
    auto from = text.cbegin();
    for (std::sregex_iterator it(text.cbegin(), text.cend(), emptyPlaylist), end; it != end; ++it) {
        filled.append(from, (*it)[0].first);
        // The captured tag lacks its "/>", so the empty element can be opened here and closed
        // after the region. All regions share the same two sources; only their names and ids
        // differ.
        filled += (*it)[1].str() + ">\n      <Region name=\"input." + std::to_string(++playlists) +
                  "\" muted=\"0\" opaque=\"1\" locked=\"0\" video-locked=\"0\" automatic=\"0\""
                  " whole-file=\"0\" import=\"0\" external=\"0\" sync-marked=\"0\""
                  " left-of-split=\"0\" right-of-split=\"0\" hidden=\"0\" position-locked=\"0\""
                  " valid-transients=\"0\" start=\"a0\" length=\"" + length + "@a0\""
                  " sync-position=\"a0\" ancestral-start=\"a0\" ancestral-length=\"a0@a0\""
                  " stretch=\"1\" shift=\"1\" layering-index=\"0\" envelope-active=\"0\""
                  " default-fade-in=\"0\" default-fade-out=\"0\" fade-in-active=\"0\""
                  " fade-out-active=\"0\" fade-before-fx=\"0\" scale-amplitude=\"1\" id=\"" +
                  newId() + "\" type=\"audio\" first-edit=\"nothing\" source-0=\"" + sourceIds[0] +
                  "\" source-1=\"" + sourceIds[1] + "\" master-source-0=\"" + sourceIds[0] +
                  "\" master-source-1=\"" + sourceIds[1] + "\" channels=\"2\"/>\n    </Playlist>";
        // The next copy starts behind this match, which keeps the text between playlists
        // unchanged.
        from = (*it)[0].second;
    }
    filled.append(from, text.cend());
    if (playlists == 0) throw std::runtime_error("the session file has no empty audio playlist");
    text = filled;

    replaceOnce(text, "<Locations/>",
                "<Locations>\n    <Location id=\"" + newId() +
                    "\" name=\"session\" start=\"a0\" end=\"" + length +
                    "\" flags=\"IsSessionRange\" locked=\"0\" timestamp=\"0\" cue=\"0\"/>\n"
                    "  </Locations>",
                "empty <Locations/>");
    // Has to follow the last newId call. Otherwise Ardour could give out an id that is already
    // taken here.
    text = std::regex_replace(text, std::regex("id-counter=\"[0-9]+\""),
                              "id-counter=\"" + std::to_string(nextId) + "\"",
                              std::regex_constants::format_first_only);

    // Written beside the session and then renamed over it, so a failed write does not leave half a
    // session file.
    fs::path written = sessionFile;
    written += ".new";
    writeBytes(written.string(), text);
    fs::rename(written, sessionFile);
}
