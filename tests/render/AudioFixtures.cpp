/*
 * Makes test audio in memory, carries it to and from disk through libsndfile, and moves whole
 * files as raw bytes. Memory holds one vector per channel while libsndfile's frame calls take
 * interleaved samples, so writing and reading each convert between the two layouts. An audio file
 * that cannot be opened throws std::runtime_error; the byte helpers report no failure. TempDir
 * supplies the folder such files can live in.
 */
#include "AudioFixtures.h"

#include <sndfile.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

Audio noise(int channels, int sampleRate, size_t frames, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
    Audio audio;
    audio.sampleRate = sampleRate;
    audio.channels.assign(static_cast<size_t>(channels), std::vector<float>(frames));
    for (size_t i = 0; i < frames; ++i) {
        // One generator serves all channels, drawn frame by frame: with two channels, draws 0, 1,
        // 2, 3 go to channel 0, channel 1, channel 0, channel 1. Swapping the loops would change
        // what a seed produces.
        for (auto& channel : audio.channels) channel[i] = sample(random);
    }
    return audio;
}

void writeAudio(const std::string& path, const Audio& audio, int format) {
    SF_INFO info{};
    info.samplerate = audio.sampleRate;
    info.channels = static_cast<int>(audio.channels.size());
    info.format = format ? format : (SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    std::vector<float> interleaved(audio.frames() * audio.channels.size());
    for (size_t i = 0; i < audio.frames(); ++i) {
        for (size_t c = 0; c < audio.channels.size(); ++c) {
            // In stereo, frame 3 of channel 1 lands at 3 * 2 + 1 = 7. Channels must be equally
            // long, since frames() measures only the first.
            interleaved[i * audio.channels.size() + c] = audio.channels[c][i];
        }
    }
    sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(audio.frames()));
    sf_close(file);
}

Audio readAudio(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) throw std::runtime_error("cannot read " + path + ": " + sf_strerror(nullptr));
    std::vector<float> interleaved(static_cast<size_t>(info.frames * info.channels));
    sf_count_t got = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    Audio audio;
    audio.sampleRate = info.samplerate;
    audio.format = info.format;
    // Sized by the frames actually read, not the header's count, so a short read gives shorter
    // channels instead of trailing silence.
    audio.channels.assign(static_cast<size_t>(info.channels),
                          std::vector<float>(static_cast<size_t>(got)));
    for (sf_count_t i = 0; i < got; ++i) {
        for (int c = 0; c < info.channels; ++c) {
            audio.channels[c][i] = interleaved[i * info.channels + c];
        }
    }
    return audio;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "pulsewane-render-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, hence the writable string.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    pathString = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(pathString, ignored);
}

std::vector<std::string> TempDir::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(pathString)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}
