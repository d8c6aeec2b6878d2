// A private X server for one test program: Xvfb on the first free display
// number (the server picks it and tells us through -displayfd, so parallel
// tests never race for a number), DISPLAY pointing at it for everything the
// test starts, and the server stopped when the test program ends.
//
// Also the small outside tools a person would use on that display: xdotool
// for a real pointer, ImageMagick's import for a screenshot.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

class XServer {
public:
    // Starts Xvfb with one 24-bit screen, 1024 x 768 unless given; throws on
    // failure.
    explicit XServer(int width = kScreenWidth, int height = kScreenHeight);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return displayString; }
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;

private:
    pid_t pid = -1;
    std::string displayString;
};

// Runs a program to its end while calling `idle` every 40 ms (a host's editor
// idle at 25 Hz); answers its exit status.
int runWhileIdling(const std::vector<std::string>& argv, const std::function<void()>& idle);

// Idles for about `milliseconds` at 25 Hz.
void idleFor(int milliseconds, const std::function<void()>& idle);

// The whole screen as a PNG file, through ImageMagick's import.
bool screenshot(const std::string& path, const std::function<void()>& idle);
