// The progress bar a long render draws on a terminal.
//
// One line on stderr, redrawn in place at most ten times a second: a bar,
// the seconds of audio done and in all, and the speed as a multiple of real
// time. It shows only when stderr is a terminal and the file is longer than
// a few seconds; a pipe or a log file never receives it.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

class Progress {
public:
    static constexpr double kMinSeconds = 5.0;

    // Enabled when `out` is a terminal and the audio lasts over kMinSeconds.
    Progress(std::FILE* out, int64_t totalFrames, int sampleRate);

    bool enabled() const { return enabledFlag; }
    void update(int64_t doneFrames);
    // Draws the last state and ends the line.
    void finish(int64_t doneFrames);

    // The line as drawn, without the carriage return.
    static std::string line(int64_t doneFrames, int64_t totalFrames, int sampleRate,
                            double elapsedSeconds);

private:
    void draw(int64_t doneFrames);

    std::FILE* out;
    int64_t totalFrames;
    int sampleRate;
    bool enabledFlag;
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point lastDrawn;
};
