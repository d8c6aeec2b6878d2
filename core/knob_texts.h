// The texts a host shows for the five knobs' values, and reads back, in the
// editions whose host asks the plug-in for them (CLAP, VST 3). Pure functions
// over the parameter table (core/parameters.h); the edition supplies the rate.
//
// A knob is named by its parameter index (0 tremolo depth, 1 tremolo speed,
// 2 stereo panner, 3 panner speed, 4 mix), which both editions use as the
// parameter's id, fixed for good.
//
// Texts: depths and mix as percent ("63.5 %"), speeds as the frequency the
// oscillator runs at, in hertz, at the rate in effect ("4.29 Hz"); written
// and read in the C locale whatever the host's. A text is read as a number
// with or without its unit and answered clamped to 0..1.
#pragma once

#include <cstdint>

// The rate a text is read and written at: the host's sample rate and the
// factor the oscillators run with there (core/rate.h).
struct TextRate {
    double sampleRate;
    float factor;
};

// False for a knob past the last, a value that is not a number or a buffer
// too small for the text with its terminator (the buffer is then left empty
// when it has any room).
bool knobValueToText(uint32_t knob, double value, TextRate rate, char* out, uint32_t capacity);
// False for a knob past the last or a text that is not a value of it.
bool knobTextToValue(uint32_t knob, const char* text, TextRate rate, double* out);

// The oscillator's frequency for a speed value at a rate: its table steps
// per sample, as the processing computes them in single precision, times
// the rate, over the table's length.
double speedInHertz(int32_t index, double value, TextRate rate);
