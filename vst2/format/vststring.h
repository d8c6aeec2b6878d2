// Text routines of the VST 2 interface. Every text a plug-in hands its host
// goes through one of these: each writes at most `maxLen` characters and then
// a terminator at position `maxLen` (or right after the text when shorter),
// so the caller's buffer must hold maxLen + 1 bytes.
#pragma once

#include <cstdint>

// Copies at most maxLen characters of src and always terminates. A null
// dst or src writes nothing (src null: dst becomes the empty text).
char* vst_strncpy(char* dst, const char* src, int32_t maxLen);

// Appends src to dst so that dst holds at most maxLen characters.
char* vst_strncat(char* dst, const char* src, int32_t maxLen);

// The integer part, a point, then decimals until the text holds maxLen
// characters, digits truncated: 0.75 -> "0.750000" with maxLen 8.
void float2string(float value, char* text, int32_t maxLen);

// Decimal digits without leading zeros; 0 gives the empty text, as the
// traditional routine does.
void int2string(int32_t value, char* text, int32_t maxLen);
