// The byte string a fuzzer's host-call script is read from, the same for
// every edition's script: one byte or one little-endian word at a time,
// zeros once it runs out, so that every string is a whole script. Each
// edition's reader builds its own values (indices, reals, rates) on these.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

    // A value as hosts send them: mostly in 0..1, the ends and the
    // troublesome ones (NaN, infinities, subnormals, huge), any bits now
    // and then.
    double real() {
        static const double table[] = {0.0, 1.0, 0.5, 0.25, -1.0, 2.0, std::nan(""), INFINITY, -INFINITY,
                                       1e300, DBL_MIN, 4.9e-324, 0.999999999, -0.0, 1e-7, 100.0};
        uint8_t b = byte();
        if (b >= 200) {
            uint64_t bits = uint64_t{word()} | uint64_t{word()} << 32;
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        if (b >= 100) return (b - 100) / 99.0;
        return table[b % 16];
    }
    // A sample rate: the usual ones, and none at all.
    double rate() {
        static const double table[] = {44100.0, 48000.0, 88200.0, 96000.0, 22050.0, 192000.0, 1.0, 0.0,
                                       -1.0, std::nan(""), INFINITY, 1e9, 8000.0, 44100.5, 384000.0, 11025.0};
        return table[byte() % 16];
    }
    // A block's frames, 0..most.
    uint32_t frames(uint32_t most) {
        uint8_t b = byte();
        if (b >= 200) return word() % (most + 1);
        return b * 16u + b % 7u;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

}  // namespace validator
