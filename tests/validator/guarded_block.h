// A 256-byte block a host hands the plug-in as a text buffer, a record or an
// untyped pointer, filled so that any write shows: all zero, or a pattern
// ending in a terminator (so a plug-in reading it as a text stays inside).
// After the call it tells how far the plug-in wrote.
#pragma once

#include <cstdint>
#include <cstring>

namespace validator {

class GuardedBlock {
public:
    static constexpr int32_t kSize = 256;
    static constexpr uint8_t kPattern = 0xa5;
    enum Fill { zeroed, patterned };

    explicit GuardedBlock(Fill fill = patterned) { reset(fill); }

    void reset(Fill newFill) {
        fill = newFill;
        std::memset(bytes, fill == zeroed ? 0 : kPattern, kSize);
        bytes[kSize - 1] = 0;
        std::memcpy(initial, bytes, kSize);
    }
    void reset() { reset(fill); }
    // Makes the current content the reference for the next written checks.
    void commit() { std::memcpy(initial, bytes, kSize); }

    void* data() { return bytes; }
    char* text() { return reinterpret_cast<char*>(bytes); }
    Fill kind() const { return fill; }

    // Offset of the last byte that differs from the fill, or -1.
    int32_t lastWritten() const {
        for (int32_t i = kSize - 1; i >= 0; --i)
            if (bytes[i] != initial[i]) return i;
        return -1;
    }
    bool untouched() const { return lastWritten() < 0; }
    // A terminator among the first `limit` bytes.
    bool terminatedWithin(int32_t limit) const {
        return std::memchr(bytes, 0, static_cast<size_t>(limit)) != nullptr;
    }

private:
    Fill fill = patterned;
    alignas(16) uint8_t bytes[kSize];
    uint8_t initial[kSize];
};

}  // namespace validator
