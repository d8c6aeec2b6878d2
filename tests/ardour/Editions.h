// The editions this build has, for the test tables: the VST 2 edition
// always, the LV2 and VST 3 editions where the build has their targets
// (PULSEWANE_HAS_LV2, PULSEWANE_HAS_VST3, set by CMakeLists.txt).
#pragma once

#include <ostream>
#include <vector>

#include "tests/ardour/Edition.h"

inline void PrintTo(const Edition* edition, std::ostream* out) { *out << edition->name; }

inline std::vector<const Edition*> builtEditions() {
    std::vector<const Edition*> editions{&vst2Edition()};
#ifdef PULSEWANE_HAS_LV2
    editions.push_back(&lv2Edition());
#endif
#ifdef PULSEWANE_HAS_VST3
    editions.push_back(&vst3Edition());
#endif
    return editions;
}
