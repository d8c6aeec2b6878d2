// The sine table every instance reads: sin of 0, 0.01, 0.02, ... degrees,
// TremoloPanner::kPannerTableSize entries (a little over a full period),
// whose first kTremoloTableSize entries are the tremolo's half period.
//
// One per loaded module, built on first need by the thread that creates the
// first instance; threads that create one meanwhile wait for it (the guard
// of a function-local static), and once built it is only ever read, so the
// audio threads read it without any lock. It lives in the module's own
// zero-filled static storage: resident only once touched, and released with
// the module's image when the host unloads the module (it needs no
// destructor, so nothing is left registered to run at exit).
#pragma once

// The table's first entry. The first call in the module builds it (about
// 0.4 ms); every later call answers at once. Not for the audio thread's
// first call: instances take it when they are created.
const float* sineTable();
