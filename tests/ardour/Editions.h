// The editions this build has, for the test tables: the VST 2 edition
// always, the LV2 edition where the build has its target (PULSEWANE_HAS_LV2,
// set by CMakeLists.txt).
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
    return editions;
}
