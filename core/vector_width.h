// The width of the vectors the processing works in: eight lanes where the
// processor has AVX, four (SSE) everywhere else. Both give the same bits;
// tests narrow the width to four to check the SSE path on any machine.
#pragma once

#include <cstdint>

int32_t processingLanes();

// 4 is always taken; 8 only where the processor has AVX. Answers whether the
// width was taken. An instance takes the width in use when it plans its
// course (its first block, and after a change of speed or of the running
// stages): set it before making the instances that are to use it.
bool setProcessingLanes(int32_t lanes);
