// The byte string a fuzzer's host-call script is read from, the same for
// every edition's script: one byte or one little-endian word at a time,
// zeros once it runs out, so that every string is a whole script. Each
// edition's reader builds its own values (indices, reals, rates) on these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace validator {

class ScriptBytes {
public:
    ScriptBytes(const uint8_t* data, size_t size) : data(data), size(size) {}
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint32_t word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w |= uint32_t{byte()} << (8 * i);
        return w;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

}  // namespace validator
