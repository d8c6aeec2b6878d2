// The envelope of a render: for each short window and channel, the gain
// that takes the dry signal to the rendered one (the least-squares ratio
// of wet to dry). For an effect that only scales each sample, as a tremolo
// and a panner do, this is exactly the level it applied, free of the
// ripple that the signal's own waveform puts into a plain RMS envelope.
#pragma once

#include <vector>

struct EnvelopePoint {
    double seconds;  // the window's centre
    double gain;     // NaN where the dry window is silent
};

// dry and wet hold the same channel, same length, at `sampleRate`.
std::vector<EnvelopePoint> gainEnvelope(const std::vector<float>& dry,
                                        const std::vector<float>& wet, int sampleRate,
                                        int window = 128, int hop = 64);
