/*
 * Takes a screenshot through a PNG file, draws the same values offscreen and compares the two at
 * the face's place on the screen.
 */
#include "tests/x11/ScreenFace.h"

#include "tests/x11/XServer.h"

#include <filesystem>
#include <memory>

PixelDifference screenAgainstReference(const std::string& name, int x, int y,
                                       const std::array<float, 6>& values, int scale,
                                       const std::optional<ReferenceSyncs>& syncs,
                                       const std::function<void()>& idle) {
    std::filesystem::create_directories(PULSEWANE_SCREENSHOT_DIR);
    const std::string path = std::string(PULSEWANE_SCREENSHOT_DIR) + "/" + name + ".png";
    if (!screenshot(path, idle)) return {};
    auto release = [](cairo_surface_t* s) { cairo_surface_destroy(s); };
    std::unique_ptr<cairo_surface_t, decltype(release)> shot(readPNG(path), release);
    std::unique_ptr<cairo_surface_t, decltype(release)> reference(
        renderReferenceFace(values, scale, std::nullopt, syncs), release);
    // An empty result has no differing pixels either, so a caller must check compared before
    // taking 0 as a match. Whichever surface was made is still released.
    if (!shot || !reference) return {};
    return compareArea(shot.get(), x, y, reference.get(), 2);
}
