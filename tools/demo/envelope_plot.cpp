// pulsewane-envelope-plot --dry DRY.wav --title TEXT [--subtitle TEXT] WET.wav OUT.png
//
// Draws how a render's left and right levels move against the dry signal
// it was made from (see Envelope.h and EnvelopePlot.h).
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <sndfile.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/demo/Envelope.h"
#include "tools/demo/EnvelopePlot.h"

namespace {

// A file's first two channels split into separate buffers; readStereo gives both the same length,
// which the length check in main relies on when it compares only the left ones.
struct Stereo {
    int sampleRate = 0;
    std::vector<float> left, right;
};

// Leaves audio untouched when the file cannot be opened, since nothing is stored before that
// check.
bool readStereo(const std::string& path, Stereo& audio) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        std::fprintf(stderr, "pulsewane-envelope-plot: cannot read %s: %s\n", path.c_str(),
                     sf_strerror(nullptr));
        return false;
    }
    std::vector<float> interleaved(static_cast<size_t>(info.frames) * info.channels);
    sf_count_t frames = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    audio.sampleRate = info.samplerate;
    // Sized by the count libsndfile really delivered, not by the header's, so a file that ends
    // early leaves no silent tail.
    audio.left.resize(static_cast<size_t>(frames));
    audio.right.resize(static_cast<size_t>(frames));
    for (sf_count_t i = 0; i < frames; ++i) {
        audio.left[i] = interleaved[i * info.channels];
        // A mono file has no second sample in its frame, so the right channel repeats the first:
        // frame 3 reads index 3 twice in mono, but 6 and 7 in stereo. With four channels frame 3
        // reads 12 and 13, and the other two are ignored.
        audio.right[i] = interleaved[i * info.channels + (info.channels > 1 ? 1 : 0)];
    }
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: pulsewane-envelope-plot --dry DRY.wav --title TEXT [--subtitle TEXT] "
                 "WET.wav OUT.png\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dryPath;
    PlotText words;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that comes last without its value fails its own test and falls through to the
        // "-" branch, which prints the usage.
        bool hasValue = i + 1 < argc;
        if (arg == "--dry" && hasValue) {
            dryPath = argv[++i];
        } else if (arg == "--title" && hasValue) {
            words.title = argv[++i];
        } else if (arg == "--subtitle" && hasValue) {
            words.subtitle = argv[++i];
        } else if (arg.starts_with("-")) {
            return usage();
        } else {
            files.push_back(arg);
        }
    }
    // An empty title counts as missing, while the subtitle may stay empty. The two files are
    // positional: files[0] is the wet render, files[1] the picture to write.
    if (dryPath.empty() || words.title.empty() || files.size() != 2) return usage();

    Stereo dry, wet;
    if (!readStereo(dryPath, dry) || !readStereo(files[0], wet)) return 1;
    if (dry.sampleRate != wet.sampleRate || dry.left.size() != wet.left.size()) {
        std::fprintf(stderr, "pulsewane-envelope-plot: %s and %s differ in rate or length\n",
                     dryPath.c_str(), files[0].c_str());
        return 1;
    }
    // The cast comes before the division so that fractions of a second survive: 66150 frames at
    // 44100 Hz give 1.5.
    double duration = double(wet.left.size()) / wet.sampleRate;
    bool written = writeEnvelopePlot(files[1], words, duration,
                                     gainEnvelope(dry.left, wet.left, wet.sampleRate),
                                     gainEnvelope(dry.right, wet.right, wet.sampleRate));
    // Cairo's and fontconfig's caches are released, so that a leak checker
    // sees only what this program itself might lose.
    cairo_debug_reset_static_data();
    FcFini();
    return written ? 0 : 1;
}
