// The note-value selectors as a user works them with a real pointer, one
// table for every edition that has them (LV2, CLAP, VST 3): each case
// starts from note values the host set, does one thing on a selector, and
// names the note value of each gesture the edition is to tell its host, in
// order (nothing for a wheel notch that has nowhere to go). Entries are
// core/note_values.h's: 0 Free, 11 1/8, 12 1/8 T, 13 1/16 D, 16 1/32.
#pragma once

#include "tests/x11/FacePointer.h"

#include <cstdint>
#include <vector>

namespace synccases {

enum class Action { click, shiftClick, wheelUp, wheelDown, doubleClick };

struct SelectorCase {
    const char* what;
    int32_t start[2];  // what the host set first: tremolo, panner
    int32_t sync;      // the selector worked
    Action action;
    std::vector<int32_t> picked;
};

inline const std::vector<SelectorCase>& selectorCases() {
    static const std::vector<SelectorCase> cases = {
        {"a click steps on from Free", {0, 0}, 0, Action::click, {1}},
        {"a click past 1/32 comes back to Free", {0, 16}, 1, Action::click, {0}},
        {"Shift-click steps back", {11, 0}, 0, Action::shiftClick, {10}},
        {"each wheel notch up is a step of its own", {11, 0}, 0, Action::wheelUp, {12, 13}},
        {"a notch down at Free has nowhere to go", {11, 0}, 1, Action::wheelDown, {}},
        {"a double-click ends on Free", {0, 11}, 1, Action::doubleClick, {12, 0}},
    };
    return cases;
}

// Waits out the toolkit's double-click time, so that a press is not read
// as the second of the one before.
inline constexpr int kBetweenCasesMs = 450;

inline void act(FacePointer& pointer, const SelectorCase& c) {
    const FaceSpot at = kSyncSelectorSpots[c.sync];
    switch (c.action) {
        case Action::click: pointer.click(at); break;
        case Action::shiftClick: pointer.click(at, true); break;
        case Action::wheelUp: pointer.wheel(at, 2); break;
        case Action::wheelDown: pointer.wheel(at, -1); break;
        case Action::doubleClick: pointer.doubleClick(at); break;
    }
}

// The values shown once the case is done: the start, with the worked
// selector at its last pick.
inline std::vector<int32_t> shownAfter(const SelectorCase& c) {
    std::vector<int32_t> shown{c.start[0], c.start[1]};
    if (!c.picked.empty()) shown[static_cast<size_t>(c.sync)] = c.picked.back();
    return shown;
}

}  // namespace synccases
