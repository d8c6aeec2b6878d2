// Audio files and folders for the render tests, made and read back with
// libsndfile, the library the tool itself uses for its files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Planar audio: one vector per channel.
struct Audio {
    int sampleRate = 0;
    int format = 0;  // SF_FORMAT_* as the file reports it
    std::vector<std::vector<float>> channels;

    size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// Reproducible noise at about -6 dBFS, different per channel.
Audio noise(int channels, int sampleRate, size_t frames, uint32_t seed = 1);

// Writes `audio` as a 32-bit float WAV (or `format` when given).
void writeAudio(const std::string& path, const Audio& audio, int format = 0);
Audio readAudio(const std::string& path);

std::string fileBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

// A fresh folder under the test temporary directory, removed with all it
// holds when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return pathString; }
    std::string file(const std::string& name) const { return pathString + "/" + name; }
    // The names of everything in the folder, hidden files included, sorted.
    std::vector<std::string> entries() const;

private:
    std::string pathString;
};
