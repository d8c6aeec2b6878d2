// What each dispatcher request does with its pointer argument, as the VST 2
// interface defines it: how many bytes the plug-in may write there at most.
// A write beyond that span into a host's buffer is memory corruption in the
// host, whatever the plug-in meant.
#pragma once

#include <cstdint>

namespace validator {

enum class PointerUse {
    none,        // the request takes no pointer: nothing may be written
    textOut,     // a text the plug-in fills (hosts size these at 64 or less)
    recordOut,   // a record the plug-in fills
    pointerOut,  // the plug-in stores one pointer there
    input,       // the host's data or text, read only
};

struct OpcodeUse {
    PointerUse use;
    int32_t writeSpan;  // bytes the plug-in may write from the pointer on
};

OpcodeUse opcodeUse(int32_t opcode);

// Text buffers: the interface sizes none of them above 64 bytes.
constexpr int32_t kTextBufferBytes = 64;

// A short name of the request, for failure messages.
const char* opcodeName(int32_t opcode);

}  // namespace validator
