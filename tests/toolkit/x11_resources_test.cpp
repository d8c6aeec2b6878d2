// Xft.dpi as a resource string carries it: what counts as the entry, the
// last one winning, and what is no density at all.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break it.
#include <gtest/gtest.h>

#include "face/toolkit/x11/Resources.h"

namespace {

TEST(XResources, XftDpiFromTheResourceString) {
    struct Case {
        const char* resources;
        std::optional<double> dpi;
    };
    const Case cases[] = {
        {"Xft.dpi:\t192\n", 192.0},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144.0},
        {"  Xft.dpi  :  120.5  ", 120.5},
        {"Xft.dpi:\t96\nXft.dpi:\t192\n", 192.0},
        {"Xft.dpi:\t192\r\n", 192.0},
        {"", std::nullopt},
        {"Xft.dpix:\t192\n*dpi:\t192\n", std::nullopt},
        {"Xft.dpi:\tlarge\n", std::nullopt},
        {"Xft.dpi:\t192 dpi\n", std::nullopt},
        {"Xft.dpi:\t0\n", std::nullopt},
        {"Xft.dpi:\t-96\n", std::nullopt},
        {"Xft.dpi:\t192\nXft.dpi:\tnan\n", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(tk::x11::xftDpiFromResources(c.resources), c.dpi) << c.resources;
}

}  // namespace
