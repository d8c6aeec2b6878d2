// The one fault a faulty fixture (the CLAP and VST 3 targets' small effects)
// commits, named by PULSEWANE_FAULT: none, loud (a gain above 1), points or
// events applied at the block's start, values not clamped, an allocation on
// the audio thread, ModuleEntry refusing its second call, values kept in one
// place for every instance, a title filling its whole field with no end, an
// unknown parameter id answered ok, a state load that applies each value as
// it reads it and refuses only when the stream runs short, values the audio
// thread reads while the controller's thread writes them unguarded, an
// editor whose teardown lives in removed() alone (a view released without
// it keeps its timer with the host's run loop), or
// (always, since no environment changes what a file exports) an extra
// export. The heap calls go through volatile pointers, so
// that no compiler drops the pair.
#pragma once

#include <cstdlib>
#include <string>

namespace validator {

enum class Fault {
    none, loud, blockStart, unclamped, alloc, extraExport,
    entryOnce, sharedState, unterminated, badId, partialState, race, viewTeardown
};

inline Fault faultFromEnvironment() {
    const char* name = std::getenv("PULSEWANE_FAULT");
    std::string f = name ? name : "";
    if (f == "loud") return Fault::loud;
    if (f == "block-start") return Fault::blockStart;
    if (f == "unclamped") return Fault::unclamped;
    if (f == "alloc") return Fault::alloc;
    if (f == "extra-export") return Fault::extraExport;
    if (f == "entry-once") return Fault::entryOnce;
    if (f == "shared-state") return Fault::sharedState;
    if (f == "unterminated") return Fault::unterminated;
    if (f == "bad-id") return Fault::badId;
    if (f == "partial-state") return Fault::partialState;
    if (f == "race") return Fault::race;
    if (f == "view-teardown") return Fault::viewTeardown;
    return Fault::none;
}

inline void* (*volatile faultyAlloc)(size_t) = std::malloc;
inline void (*volatile faultyFree)(void*) = std::free;

}  // namespace validator
