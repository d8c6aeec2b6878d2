// The General MIDI Level 1 sound set: the 128 instrument names in program
// order and the seventeen categories they are grouped into. The effect
// handles no MIDI; these only answer the host's program-name queries.
#pragma once

#include <cstdint>

constexpr int32_t kNumGmPrograms = 128;
constexpr int32_t kNumGmCategories = 17;

// Program 0..127.
extern const char* const kGmProgramNames[kNumGmPrograms];
extern const char* const kGmCategoryNames[kNumGmCategories];
// Category c holds the programs p with bound[c] <= p < bound[c + 1]. The last
// category, the drum sets, runs from 128 to 0 and so holds none.
extern const int16_t kGmCategoryBounds[kNumGmCategories + 1];

// The category that holds program p, or -1.
int32_t gmCategoryOf(int32_t program);
