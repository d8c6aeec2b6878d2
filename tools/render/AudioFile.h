// Audio files through libsndfile, in the shapes the render loop needs.
//
// The reader hands out blocks as two planar channels, a mono file's one
// channel given to both. The writer takes planar stereo blocks and writes a
// temporary file beside its destination; only commit() renames it into
// place, so a run that fails or is interrupted leaves no half file and never
// destroys a file that was there before. Both throw ToolError naming the
// file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/render/Errors.h"

typedef struct sf_private_tag SNDFILE;

class AudioReader {
public:
    explicit AudioReader(const std::string& path);
    ~AudioReader();
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    int sampleRate() const { return sampleRateValue; }
    int channels() const { return channelsValue; }
    // Frames the file says it holds; unknown (0) for a stream without a
    // length.
    int64_t frames() const { return framesValue; }

    // Reads up to `frames` frames into left and right; answers how many
    // were read, 0 at the end of the file.
    int32_t read(float* left, float* right, int32_t frames);

private:
    std::string path;
    SNDFILE* file = nullptr;
    int sampleRateValue = 0;
    int channelsValue = 0;
    int64_t framesValue = 0;
    std::vector<float> interleaved;
};

// What the output file's extension and --bits make of it.
struct OutputFormat {
    int sndfileFormat = 0;  // SF_FORMAT_* major | subtype
    std::string description;  // "32-bit float WAV"
};

// The format for a path's extension; UsageError for an extension this tool
// does not write or bits that the format cannot hold.
OutputFormat outputFormatFor(const std::string& path, std::optional<int> bits);

class AudioWriter {
public:
    AudioWriter(const std::string& path, const OutputFormat& format, int sampleRate);
    // Removes the temporary file unless commit() ran.
    ~AudioWriter();
    AudioWriter(const AudioWriter&) = delete;
    AudioWriter& operator=(const AudioWriter&) = delete;

    void write(const float* left, const float* right, int32_t frames);
    // Finishes the file and renames it over the destination.
    void commit();

    const std::string& temporaryPath() const { return temporaryPathString; }

private:
    void discard();

    std::string path;
    std::string temporaryPathString;
    SNDFILE* file = nullptr;
    bool committed = false;
    std::vector<float> interleaved;
};
