// The X resources a user sets for every program on the display (xrdb keeps
// them in the root window's RESOURCE_MANAGER property): here only Xft.dpi,
// the density desktops set for their fonts, which says how large a face
// should be drawn.
//
// Read fresh from the server on each call, on our own connection: the
// string Xlib caches when a connection opens would miss an xrdb -merge made
// while our connection stays open. The parsing is our own and takes no Xrm
// database, whose global tables are not safe without XInitThreads (the
// host's decision, never ours).
#pragma once

#include <optional>
#include <string_view>

#include "face/toolkit/x11/Connection.h"

namespace tk::x11 {

// The value of the entry "Xft.dpi" in a resource string ("name:\tvalue"
// lines; the last entry wins, as with xrdb): a number above 0, or nothing.
std::optional<double> xftDpiFromResources(std::string_view resources);

// Xft.dpi as the server has it now; nothing when it is not set.
std::optional<double> readXftDpi(Connection& connection);

}  // namespace tk::x11
