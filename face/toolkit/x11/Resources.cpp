/*
 * Fetches the display's resource string in one request and scans it line by line for a single
 * entry. The fetching function owns the buffer Xlib allocates and frees it after parsing; the
 * parser works on text alone and needs no display.
 */
#include "face/toolkit/x11/Resources.h"

#include <X11/Xatom.h>

#include <charconv>
#include <cmath>
#include <string>

namespace tk::x11 {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<double> xftDpiFromResources(std::string_view resources) {
    std::optional<double> dpi;
    while (!resources.empty()) {
        size_t end = resources.find('\n');
        std::string_view line = resources.substr(0, end);
        // A last line without a newline gives npos: substr(0, npos) took all that was left, and
        // the empty view set here ends the loop.
        resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
        size_t colon = line.find(':');
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != "Xft.dpi")
            continue;
        std::string_view text = trimmed(line.substr(colon + 1));
        double value = 0;
        // from_chars reads the C locale's numbers, whatever the host's locale.
        auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The number must fill the whole trimmed text: "96" gives 96, while "96dpi" stops early
        // and is refused. A bad entry also clears an earlier good one, so "96" followed by "abc"
        // yields nothing.
        if (error == std::errc{} && rest == text.data() + text.size() && std::isfinite(value) &&
            value > 0)
            dpi = value;
        else
            dpi.reset();
    }
    return dpi;
}

std::optional<double> readXftDpi(Connection& connection) {
    Display* display = connection.display();
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The property lives on the first screen's root, whatever screen is ours.
    int status = XGetWindowProperty(display, RootWindow(display, 0), XA_RESOURCE_MANAGER, 0,
                                    1 << 20, False, XA_STRING, &type, &format, &count, &after,
                                    &data);
    std::optional<double> dpi;
    // Format 8 makes count a number of bytes, which the view's length relies on.
    if (status == Success && data && type == XA_STRING && format == 8)
        dpi = xftDpiFromResources(std::string_view(reinterpret_cast<const char*>(data), count));
    if (data) XFree(data);
    return dpi;
}

}  // namespace tk::x11
