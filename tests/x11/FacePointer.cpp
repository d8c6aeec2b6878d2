// GoogleTest first: Xlib's macros (None, Bool, Status) would break it.
#include <gtest/gtest.h>

#include "tests/x11/FacePointer.h"
#include "tests/x11/XServer.h"

#include <cmath>

FacePointer::FacePointer(::Window window, int scale, std::function<void()> idle)
    : window(std::to_string(window)), scale(scale), idle(std::move(idle)) {}

std::vector<std::string> FacePointer::moveArgs(FaceSpot spot) const {
    // Rounds to the nearest pixel, halves away from zero: 247.5 points is 248 at 1x and 495 at 2x.
    auto px = [this](float points) { return std::to_string(std::lround(points * scale)); };
    return {"mousemove", "--window", window, px(spot.x), px(spot.top)};
}

void FacePointer::run(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    // A failure is recorded but does not stop the test. The result is also nonzero when the
    // program could not be started or ran past its deadline.
    EXPECT_EQ(runWhileIdling(args, idle), 0) << "xdotool failed (is xdotool installed?)";
    // Let the editor take the last of it before the test looks.
    idleFor(120, idle);
}

void FacePointer::moveTo(FaceSpot spot) { run(moveArgs(spot)); }

void FacePointer::drag(FaceSpot from, float up, bool shift) {
    // The whole gesture goes to one xdotool process, so no other command falls between press and
    // release. From top 174, up 30 at 2x, the pointer goes from pixel 348 to 288.
    std::vector<std::string> args = moveArgs(from);
    if (shift) args.insert(args.end(), {"keydown", "shift"});
    args.insert(args.end(), {"mousedown", "1"});
    for (auto& a : moveArgs({from.x, from.top - up})) args.push_back(a);
    args.insert(args.end(), {"mouseup", "1"});
    if (shift) args.insert(args.end(), {"keyup", "shift"});
    run(args);
}

void FacePointer::wheel(FaceSpot at, int notches) {
    std::vector<std::string> args = moveArgs(at);
    // X reports the wheel as buttons, 4 for up and 5 for down, so each notch is one click.
    args.insert(args.end(), {"click", "--repeat", std::to_string(std::abs(notches)), "--delay",
                             "60", notches > 0 ? "4" : "5"});
    run(args);
}

void FacePointer::doubleClick(FaceSpot at) {
    std::vector<std::string> args = moveArgs(at);
    args.insert(args.end(), {"click", "--repeat", "2", "--delay", "80", "1"});
    run(args);
}

void FacePointer::click(FaceSpot at, bool shift) {
    std::vector<std::string> args = moveArgs(at);
    if (shift) args.insert(args.end(), {"keydown", "shift"});
    args.insert(args.end(), {"click", "1"});
    if (shift) args.insert(args.end(), {"keyup", "shift"});
    run(args);
}

void FacePointer::park() {
    // Without a window these are screen coordinates, far outside the default screen; the server
    // stops the pointer at the edge.
    run({"mousemove", std::to_string(XServer::kScreenWidth * 4), std::to_string(XServer::kScreenHeight * 4)});
}
