/*
 * Copies text between 8-bit strings and fixed-size UTF-16 or char fields; the copies into fields
 * cut a long text, the one out of them refuses it.
 */
#include "vst3/Vst3Strings.h"

void copyToUtf16(const char* text, vst3::char16* out, size_t capacity) {
    if (!out || capacity == 0) return;
    size_t i = 0;
    // One unit stays free for the terminator: "Pulse" with capacity 4 becomes "Pul".
    for (; text && text[i] && i + 1 < capacity; ++i)
        out[i] = static_cast<vst3::char16>(static_cast<unsigned char>(text[i]));
    out[i] = 0;
}

bool copyFromUtf16(const vst3::char16* text, size_t limit, char* out, size_t capacity) {
    if (!text || !out || capacity == 0) return false;
    for (size_t i = 0; i < limit; ++i) {
        if (text[i] == 0) {
            out[i] = 0;
            return true;
        }
        // Tested after the terminator, so exactly capacity - 1 characters still fit.
        if (text[i] > 0x7F || i + 1 >= capacity) return false;
        out[i] = static_cast<char>(text[i]);
    }
    return false;  // no terminator within the field
}

void copyToField(const char* text, char* out, size_t capacity) {
    if (!out || capacity == 0) return;
    size_t i = 0;
    for (; text && text[i] && i + 1 < capacity; ++i) out[i] = text[i];
    out[i] = 0;
}
