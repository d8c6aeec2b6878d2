// The offscreen backend: screens and windows are plain objects, and a
// display pass leaves its pixels in the window's image surface, which tests
// read or write to PNG. Nothing is shown anywhere. Tests and the tools that
// render the editor face pick it with offscreen::use() before they make any
// window; the hooks below set the screens and feed mouse input as a platform
// would.
#pragma once

#include "face/toolkit/backend.h"

#include <optional>
#include <string>
#include <vector>

namespace tk::offscreen {

// Makes the offscreen backend the toolkit's (if it is not already), with one
// main screen of 1920 by 1080 points at the origin and a backing scale of 1.
void use();

// The screens, first one main. An empty list: no screen at all.
void setScreens(std::vector<Rect> frames);
void setMainScreenSize(float width, float height);  // one screen at the origin
void setNoScreen();

// Pixels per point of windows made from now on.
void setBackingScale(double scale);
// What Screen::resourceScaleFactor answers (nothing at first), as an X
// server's Xft.dpi would.
void setResourceScaleFactor(std::optional<double> factor);

// Input for the next pumpEvents(), in window coordinates (points, origin at
// the content's lower-left corner), delivered in order.
void injectMouseEvent(Window& window, EventType type, Point locationInWindow);
void injectEvent(Window& window, const Event& event);

// The window's image after its last display pass (borrowed: valid until the
// window's next pass or its end), or null when it has never been presented.
cairo_surface_t* lastSurface(const Window& window);
// How many passes have been presented, and the area of the last one.
int presentCount(const Window& window);
Rect lastDirtyRect(const Window& window);
bool isShown(const Window& window);

// The last presented image of the window as a PNG file; false on failure.
bool writePNG(const Window& window, const std::string& path);

}  // namespace tk::offscreen
