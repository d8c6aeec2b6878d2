/*
 * Reads mono or stereo files into separate left and right float buffers and writes stereo files
 * from such buffers, through libsndfile. Output first goes to a hidden temporary file: the
 * AudioWriter constructor creates it, write appends blocks to it, and commit closes it and renames
 * it over the destination. Until that rename the destination keeps its old content, and a writer
 * destroyed without a successful commit removes its temporary file. outputFormatFor supplies the
 * format the writer is built with, chosen by file extension.
 */
#include "tools/render/AudioFile.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tools/render/Interrupt.h"

namespace fs = std::filesystem;

namespace {

std::string lowerExtension(const std::string& path) {
    std::string extension = fs::path(path).extension().string();
    // tolower is undefined for negative values, which a plain char can hold for bytes beyond
    // ASCII, hence the unsigned char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Any depth but 16 gives 24-bit, while the descriptions print the number as given, so callers must
// pass only 16 or 24.
int pcmSubtype(int bits) { return bits == 16 ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_24; }

// The mode a new file would get; an existing destination keeps its own.
mode_t modeForDestination(const std::string& path) {
    struct stat existing {};
    if (stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
    // The mask can only be read by setting it, so it is 0 for a moment and then put back; no other
    // thread should create files meanwhile. With a mask of 022 a new file gets 0666 & ~022 = 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

AudioReader::AudioReader(const std::string& path) : path(path) {
    std::error_code error;
    if (!fs::exists(path, error)) throw ToolError("input file " + path + " does not exist");
    if (fs::is_directory(path, error)) throw ToolError("input " + path + " is a directory");

    // Zeroed because libsndfile wants the format field to be 0 when it opens a file for reading.
    SF_INFO info{};
    file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        throw ToolError("cannot read input file " + path + ": " + sf_strerror(nullptr));
    }
    if (info.channels < 1 || info.channels > 2) {
        // The destructor does not run when a constructor throws, so the file has to be closed
        // here.
        sf_close(file);
        file = nullptr;
        throw ToolError("input file " + path + " has " + std::to_string(info.channels) +
                        " channels; only mono and stereo files can be rendered");
    }
    sampleRateValue = info.samplerate;
    channelsValue = info.channels;
    // A stream read from a pipe reports no usable length.
    framesValue = (info.frames > 0 && info.frames < SF_COUNT_MAX) ? info.frames : 0;
}

AudioReader::~AudioReader() {
    if (file) sf_close(file);
}

int32_t AudioReader::read(float* left, float* right, int32_t frames) {
    interleaved.resize(static_cast<size_t>(frames) * channelsValue);
    sf_count_t got = sf_readf_float(file, interleaved.data(), frames);
    // Zero frames without an error is the end of the file and is returned as 0. A short positive
    // count is handed on as it is.
    if (got < 0 || (got == 0 && sf_error(file) != SF_ERR_NO_ERROR)) {
        throw ToolError("cannot read input file " + path + ": " + sf_strerror(file));
    }
    const float* in = interleaved.data();
    // Mono goes to both sides, so callers can treat the input as stereo. Samples beyond the
    // returned count keep their old content in left and right.
    if (channelsValue == 1) {
        std::copy(in, in + got, left);
        std::copy(in, in + got, right);
    } else {
        for (sf_count_t i = 0; i < got; ++i) {
            left[i] = in[2 * i];
            right[i] = in[2 * i + 1];
        }
    }
    return static_cast<int32_t>(got);
}

OutputFormat outputFormatFor(const std::string& path, std::optional<int> bits) {
    std::string extension = lowerExtension(path);
    if (extension == ".wav") {
        // Only WAV defaults to float; FLAC and AIFF fall back to 24-bit. "a.WAV" with 16 bits
        // gives "16-bit WAV".
        if (!bits) return {SF_FORMAT_WAV | SF_FORMAT_FLOAT, "32-bit float WAV"};
        return {SF_FORMAT_WAV | pcmSubtype(*bits), std::to_string(*bits) + "-bit WAV"};
    }
    int bitDepth = bits.value_or(24);
    if (extension == ".flac") {
        return {SF_FORMAT_FLAC | pcmSubtype(bitDepth), std::to_string(bitDepth) + "-bit FLAC"};
    }
    if (extension == ".aiff" || extension == ".aif") {
        return {SF_FORMAT_AIFF | pcmSubtype(bitDepth), std::to_string(bitDepth) + "-bit AIFF"};
    }
    if (extension == ".ogg") {
        // Vorbis stores no bit depth, so a requested one is refused rather than ignored.
        if (bits) throw UsageError("option --bits does not apply to OGG Vorbis output " + path);
        return {SF_FORMAT_OGG | SF_FORMAT_VORBIS, "OGG Vorbis"};
    }
    throw UsageError("cannot tell the output format of " + path +
                     " from its extension (use .wav, .flac, .aiff, .aif or .ogg)");
}

AudioWriter::AudioWriter(const std::string& path, const OutputFormat& format, int sampleRate)
    : path(path) {
    std::error_code error;
    if (fs::is_directory(path, error)) throw ToolError("output " + path + " is a directory");

    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = format.sndfileFormat;
    // Finds a rate or format libsndfile cannot write before a temporary file is made.
    if (!sf_format_check(&info)) {
        throw ToolError("cannot write " + format.description + " at " +
                        std::to_string(sampleRate) + " Hz to " + path);
    }

    // Beside the destination, so that the final rename stays on one file
    // system and so is atomic.
    fs::path destination(path);
    // Empty for a bare name: "out.wav" gives ".out.wav.XXXXXX" in the current folder,
    // "mix/out.wav" gives "mix/.out.wav.XXXXXX".
    fs::path directory = destination.parent_path();
    std::string hidden(".");
    hidden += destination.filename().string();
    hidden += ".XXXXXX";
    std::string name = (directory / hidden).string();
    int fd = createTemporaryFile(name);
    if (fd < 0) {
        throw ToolError("cannot write output file " + path + ": " + std::strerror(errno));
    }
    temporaryPathString = name;
    // The rename carries the temporary file's mode over to the destination, so the mode is settled
    // here.
    fchmod(fd, modeForDestination(path));

    // SF_TRUE hands the descriptor to libsndfile, so sf_close closes it as well.
    file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!file) {
        std::string why = sf_strerror(nullptr);
        close(fd);
        discard();
        throw ToolError("cannot write output file " + path + ": " + why);
    }
    // Integer formats clip instead of wrapping a sample beyond full scale.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

AudioWriter::~AudioWriter() {
    if (!committed) discard();
}

// Each part forgets what it has released, so a second call does nothing, and after a failed
// commit, where the file is already closed, only the temporary file is left to remove.
void AudioWriter::discard() {
    if (file) {
        sf_close(file);
        file = nullptr;
    }
    if (!temporaryPathString.empty()) {
        setInterruptCleanupPath("");
        unlink(temporaryPathString.c_str());
        temporaryPathString.clear();
    }
}

void AudioWriter::write(const float* left, const float* right, int32_t frames) {
    interleaved.resize(static_cast<size_t>(frames) * 2);
    for (int32_t i = 0; i < frames; ++i) {
        interleaved[2 * i] = left[i];
        interleaved[2 * i + 1] = right[i];
    }
    // A short count, as on a full disk, is a failure; there is no retry.
    if (sf_writef_float(file, interleaved.data(), frames) != frames) {
        throw ToolError("cannot write output file " + path + ": " + sf_strerror(file));
    }
}

void AudioWriter::commit() {
    sf_write_sync(file);
    // Closing still completes the header, so its result counts as a write error. The handle is
    // gone either way and is cleared before the throw, or discard would close it again.
    int closed = sf_close(file);
    file = nullptr;
    if (closed != 0) {
        throw ToolError("cannot finish output file " + path + ": " + sf_error_number(closed));
    }
    if (rename(temporaryPathString.c_str(), path.c_str()) != 0) {
        throw ToolError("cannot move the finished output into " + path + ": " +
                        std::strerror(errno));
    }
    setInterruptCleanupPath("");
    temporaryPathString.clear();
    // Set last, so that a throw further up leaves the cleanup to the destructor.
    committed = true;
}
