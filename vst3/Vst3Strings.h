// UTF-16 text in the interface's fixed-size fields, from and to the ASCII
// our texts are written in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vst3/format/base.h"

// `text` into `out` of `capacity` units, cut to fit, always terminated.
void copyToUtf16(const char* text, vst3::char16* out, size_t capacity);
// The 8-bit copy of a terminated UTF-16 text of at most `limit` units,
// into `out` of `capacity` bytes; false when a unit is not ASCII or the
// text does not fit.
bool copyFromUtf16(const vst3::char16* text, size_t limit, char* out, size_t capacity);
// `text` into a fixed-size char field, cut to fit, always terminated.
void copyToField(const char* text, char* out, size_t capacity);
