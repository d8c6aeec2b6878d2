// StereoBuffers: a block's two input and two output channels as an edition
// hands them to the processing when it cuts the block into pieces; a null
// outL means the block has no audio to run (the song still moves on).
#pragma once

struct StereoBuffers {
    const float* inL = nullptr;
    const float* inR = nullptr;
    float* outL = nullptr;
    float* outR = nullptr;
};
