// Parameter 5 as a VST 2 host sees it. Hosts keep parameters in 0..1 (Ardour
// shows that range, Qtractor and Carla clamp to it and store the clamped
// value), so the sample-rate code travels as a value in 0..1, one step per
// code. The raw codes 7..10 are taken as well: the rate buttons send them,
// tools set them so, and hosts that store any float saved them.
//
// The steps run downward from 44.1 kHz: 1 is code 7, 2/3 code 8, 1/3 code 9,
// 0 code 10. A host that clamped the raw code saved 1 whatever the code was,
// and such a session has always run at code 7's factor since; with 1 at code
// 7 it still does, and now shows the 44.1 kHz button lit.
#pragma once

#include <cstdint>

// The value parameter 5 reports for code 7..10 (1, 2/3, 1/3, 0); any other
// code reports code 7's.
float rateParameterForCode(int32_t code);

// The code a value of parameter 5 selects:
//   0..1                   the code of the nearest step (so a value a host
//                          wrote with a few digits and read back is the
//                          same code);
//   cut toward zero 7..10  that code;
//   anything else          code 7 (NaN, infinities, negatives, the gap
//                          between 1 and 7, 11 and beyond), whose factor 1.0
//                          such values have always run at.
int32_t rateCodeForParameter(float value);
