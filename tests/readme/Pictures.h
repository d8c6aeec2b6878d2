// PNG pictures compared pixel for pixel, read with cairo as they were written.
#pragma once

#include <string>

struct PictureDifference {
    std::string problem;  // empty when both read as pictures of one size
    int width = 0, height = 0;
    long differingPixels = 0;
};

// How the picture at `actual` differs from the one at `expected`.
PictureDifference comparePictures(const std::string& expected, const std::string& actual);
