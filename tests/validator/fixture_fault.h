// How every faulty fixture learns the one fault it commits: PULSEWANE_FAULT
// names it in the fixture's own table. And the faults of the CLAP and VST 3
// targets' small effects, which share theirs: named by PULSEWANE_FAULT: none, loud (a gain above 1), points or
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

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace validator {

enum class Fault {
    none, loud, blockStart, unclamped, alloc, extraExport,
    entryOnce, sharedState, unterminated, badId, partialState, race, viewTeardown
};

// The fault PULSEWANE_FAULT names in a fixture's table of names (every
// fixture has one), `none` when it names none of them.
template <class FaultKind, size_t N>
FaultKind faultNamed(const std::pair<const char*, FaultKind> (&names)[N], FaultKind none) {
    const char* chosen = std::getenv("PULSEWANE_FAULT");
    for (const auto& [name, fault] : names)
        if (chosen && std::strcmp(chosen, name) == 0) return fault;
    return none;
}

inline Fault faultFromEnvironment() {
    static constexpr std::pair<const char*, Fault> kNames[] = {
        {"loud", Fault::loud},
        {"block-start", Fault::blockStart},
        {"unclamped", Fault::unclamped},
        {"alloc", Fault::alloc},
        {"extra-export", Fault::extraExport},
        {"entry-once", Fault::entryOnce},
        {"shared-state", Fault::sharedState},
        {"unterminated", Fault::unterminated},
        {"bad-id", Fault::badId},
        {"partial-state", Fault::partialState},
        {"race", Fault::race},
        {"view-teardown", Fault::viewTeardown},
    };
    return faultNamed(kNames, Fault::none);
}

inline void* (*volatile faultyAlloc)(size_t) = std::malloc;
inline void (*volatile faultyFree)(void*) = std::free;

}  // namespace validator
