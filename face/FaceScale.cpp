/*
 * Turns up to three optional factors into a scale of 1 or 2, with 0 as the internal answer for a
 * factor to pass over.
 */
#include "face/FaceScale.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// A factor written as a C-locale number and nothing else.
std::optional<double> parseFactor(const char* text) {
    if (!text) return std::nullopt;
    const char* end = text + std::strlen(text);
    double value = 0;
    auto [rest, error] = std::from_chars(text, end, value);
    // The whole text must be consumed: "1.5" passes, while "2x", "1,5" and an empty text count as
    // no factor.
    if (error != std::errc{} || rest != end) return std::nullopt;
    return value;
}

}  // namespace

int faceScaleForFactor(double factor) {
    // Written as a negation so that NaN, which compares false, is turned away too.
    if (!(factor > 0) || !std::isfinite(factor)) return 0;
    return factor >= 1.5 ? 2 : 1;
}

int chooseFaceScale(std::optional<double> hostFactor, const char* environmentValue,
                    std::optional<double> resourceFactor) {
    // A factor that yields 0 falls through to the next: host 0, environment "1.25" and resources 2
    // give 1.
    for (std::optional<double> factor : {hostFactor, parseFactor(environmentValue), resourceFactor})
        if (factor)
            if (int scale = faceScaleForFactor(*factor)) return scale;
    return 1;
}

int chooseFaceScale(std::optional<double> hostFactor) {
    const char* environment = std::getenv("PULSEWANE_SCALE");
    auto applies = [](std::optional<double> factor) {
        return factor && faceScaleForFactor(*factor) != 0;
    };
    // The display is asked only when nothing before it applies.
    std::optional<double> resources;
    if (!applies(hostFactor) && !applies(parseFactor(environment)))
        resources = tk::Screen::resourceScaleFactor();
    return chooseFaceScale(hostFactor, environment, resources);
}

tk::Size faceSizeInPixels(int scale) {
    return {kFacePointWidth * static_cast<float>(scale), kFacePointHeight * static_cast<float>(scale)};
}
