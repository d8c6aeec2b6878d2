/*
 * Draws a one-line progress display, rewritten in place on a terminal. The constructor decides
 * once whether to show it and draws the empty bar; update() then redraws at a limited rate, and
 * finish() draws the final state and turns the display off. All drawing goes through draw(), which
 * adds the elapsed time and leaves the text to line().
 */
#include "tools/render/Progress.h"

#include <unistd.h>

#include <algorithm>

#include "tools/render/Numbers.h"

namespace {

constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

// The rate test comes first because it guards the division. At 44100 Hz, 220500 frames last
// exactly 5 seconds and stay silent; one more frame enables the bar. An unknown length of 0 also
// disables it. lastDrawn copies started, so it must be declared after it.
Progress::Progress(std::FILE* out, int64_t totalFrames, int sampleRate)
    : out(out),
      totalFrames(totalFrames),
      sampleRate(sampleRate),
      enabledFlag(sampleRate > 0 && isatty(fileno(out)) &&
                  static_cast<double>(totalFrames) / sampleRate > kMinSeconds),
      started(std::chrono::steady_clock::now()),
      lastDrawn(started) {
    if (enabledFlag) draw(0);
}

// For 220500 of 882000 frames at 44100 Hz after 0.5 s, the fraction is 0.25: 7 of 30 cells, "
// 25%", "5.0 s of 20.0 s" and "10x real time". The sample rate must not be zero.
std::string Progress::line(int64_t doneFrames, int64_t totalFrames, int sampleRate,
                           double elapsedSeconds) {
    // The cap keeps filled within kBarWidth; beyond it the subtraction below would go negative and
    // become a huge size_t.
    double fraction = totalFrames > 0 ? std::min(1.0, double(doneFrames) / double(totalFrames)) : 0;
    int filled = static_cast<int>(fraction * kBarWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kBarWidth - filled), '-');

    double doneSeconds = double(doneFrames) / sampleRate;
    std::string text = "[" + bar + "] ";
    std::string percent = std::to_string(static_cast<int>(fraction * 100));
    text.append(3 - std::min<size_t>(3, percent.size()), ' ');
    text += percent + "%  " + formatFixed(doneSeconds, 1) + " s of " +
            formatFixed(double(totalFrames) / sampleRate, 1) + " s";
    // Leaves the speed out of the first drawing, where nothing is done yet, and avoids dividing by
    // zero.
    if (elapsedSeconds > 0 && doneFrames > 0) {
        text += "  " + formatFixed(doneSeconds / elapsedSeconds, 0) + "x real time";
    }
    return text;
}

void Progress::draw(int64_t doneFrames) {
    double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Clears to the end of the line: a shorter line leaves no tail behind.
    std::fprintf(out, "\r%s\033[K", line(doneFrames, totalFrames, sampleRate, elapsed).c_str());
    // The line has no newline, so a buffered stream could otherwise hold it back.
    std::fflush(out);
}

void Progress::update(int64_t doneFrames) {
    if (!enabledFlag) return;
    auto now = std::chrono::steady_clock::now();
    // Calls that come too soon are dropped, not queued.
    if (now - lastDrawn < kRedrawInterval) return;
    lastDrawn = now;
    draw(doneFrames);
}

// Skips the interval test so the last state is shown however recent the previous drawing was. A
// second call does nothing.
void Progress::finish(int64_t doneFrames) {
    if (!enabledFlag) return;
    draw(doneFrames);
    std::fputc('\n', out);
    std::fflush(out);
    enabledFlag = false;
}
