/*
 * Rewires a saved session by editing its text, so that each track feeds a stereo pair of master
 * channels of its own instead of sharing one. It lists the tracks, rewrites each track's output
 * ports while gathering the matching master ports, and then gives the master its inputs, outputs
 * and polarity switches. Every edit can move what follows it, so elements are looked up afresh
 * before each change.
 */
#include "tests/ardour/SessionRouting.h"

#include <filesystem>
#include <regex>
#include <stdexcept>

#include "tests/render/AudioFixtures.h"

namespace fs = std::filesystem;

namespace {

// The span of the element opened by the first match of `opening` at or
// after `from`, up to and with its closing tag `closing`.
struct Span {
    // Offsets into the text, end exclusive. They hold only until the text is next changed.
    size_t begin, end;
};

Span elementAt(const std::string& text, const std::regex& opening, const std::string& closing,
               size_t from, const std::string& what) {
    std::smatch match;
    if (!std::regex_search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), match,
                           opening))
        throw std::runtime_error("the session file has no " + what);
    // The match position counts from where the search began, so that offset is added back.
    size_t begin = from + static_cast<size_t>(match.position(0));
    // Takes the first closing tag, which is right only for elements that hold none of their own
    // kind.
    size_t end = text.find(closing, begin);
    if (end == std::string::npos) throw std::runtime_error(what + " is not closed");
    return {begin, end + closing.size()};
}

// Replaces an IO element's ports; keeps its opening tag.
void replacePorts(std::string& text, const Span& io, const std::string& ports) {
    // Everything between the opening tag's ">" and the closing tag is dropped, old connections
    // included.
    size_t inside = text.find('>', io.begin) + 1;
    size_t closing = io.end - std::string("</IO>").size();
    text.replace(inside, closing - inside, "\n" + ports + "      ");
}

std::string port(const std::string& name, const std::string& other) {
    // An empty `other` gives a port with no connection, as the master outputs get.
    if (other.empty()) return "        <Port type=\"audio\" name=\"" + name + "\"/>\n";
    return "        <Port type=\"audio\" name=\"" + name + "\">\n          <Connection other=\"" +
           other + "\"/>\n        </Port>\n";
}

std::regex ioOf(const std::string& route, const char* direction) {
    return std::regex("<IO name=\"" + route + "\" id=\"[0-9]+\" direction=\"" + direction + "\"");
}

}  // namespace

std::vector<std::string> routeTracksToOwnMasterChannels(const std::string& sessionFolder,
                                                        const std::string& name) {
    fs::path sessionFile = fs::path(sessionFolder) / (name + ".ardour");
    std::string text = fileBytes(sessionFile.string());

    // The tracks, as the file lists them: the routes with a playlist.
    std::vector<std::string> tracks;
    // The name must come before audio-playlist within the same tag. Routes without that attribute,
    // such as busses, do not match.
    std::regex track("<Route [^>]*name=\"([^\"]+)\"[^>]*audio-playlist=");
    for (std::sregex_iterator it(text.begin(), text.end(), track), end; it != end; ++it)
        tracks.push_back((*it)[1].str());
    if (tracks.empty()) throw std::runtime_error("the session file has no tracks");
    for (const std::string& route : tracks) {
        // Names are copied as they stand into attributes and search patterns, so those holding
        // markup characters are refused.
        if (route.find_first_of("<>&\"") != std::string::npos)
            throw std::runtime_error("a track name that needs escaping: " + route);
    }
    const size_t channels = 2 * tracks.size();

    std::string masterIn, masterOut;
    for (size_t k = 0; k < tracks.size(); ++k) {
        std::string trackOut;
        for (size_t c = 0; c < 2; ++c) {
            // Ports count from 1: the second track (k = 1) gets master inputs 3 and 4, fed by its
            // own outputs 1 and 2.
            std::string input = "Master/audio_in " + std::to_string(2 * k + c + 1);
            std::string output = tracks[k] + "/audio_out " + std::to_string(c + 1);
            masterIn += port(input, output);
            masterOut += port("Master/audio_out " + std::to_string(2 * k + c + 1), "");
            // The connection is written at both ends, here on the track and above on the master.
            trackOut += port(output, input);
        }
        replacePorts(text, elementAt(text, ioOf(tracks[k], "Output"), "</IO>", 0,
                                     "output of track " + tracks[k]),
                     trackOut);
    }

    Span master = elementAt(text, std::regex("<Route [^>]*name=\"Master\""), "</Route>", 0,
                            "master bus");
    // Searching from the master's start skips any earlier text that the pattern might match.
    replacePorts(text, elementAt(text, ioOf("Master", "Input"), "</IO>", master.begin,
                                 "master input"),
                 masterIn);
    // The new input ports changed the text's length, so the old span's end is no longer right.
    master = elementAt(text, std::regex("<Route [^>]*name=\"Master\""), "</Route>", 0, "master bus");
    replacePorts(text, elementAt(text, ioOf("Master", "Output"), "</IO>", master.begin,
                                 "master output"),
                 masterOut);
    // The master's polarity switches, one per channel.
    master = elementAt(text, std::regex("<Route [^>]*name=\"Master\""), "</Route>", 0, "master bus");
    // Works on a copy of the master alone, so that the first match cannot be another route's
    // switches. Three tracks give six zeros, all switches off.
    std::string masterText = text.substr(master.begin, master.end - master.begin);
    masterText = std::regex_replace(masterText, std::regex("phase-invert=\"0+\""),
                                    "phase-invert=\"" + std::string(channels, '0') + "\"",
                                    std::regex_constants::format_first_only);
    text.replace(master.begin, master.end - master.begin, masterText);

    // The rename puts the finished file in place in one step, after all edits have succeeded.
    fs::path written = sessionFile;
    written += ".new";
    writeBytes(written.string(), text);
    fs::rename(written, sessionFile);
    // The order matters to the caller: track k, counted from 0, feeds the master's channels 2k and
    // 2k + 1, also counted from 0.
    return tracks;
}
