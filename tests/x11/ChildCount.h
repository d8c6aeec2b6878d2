// How many windows a window holds: the hosts in the tests and the validator
// look at it to see whether an editor put its window into theirs, or left
// one behind.
#pragma once

#include <X11/Xlib.h>

inline unsigned childCount(Display* display, ::Window w) {
    ::Window root, parent, *list = nullptr;
    unsigned n = 0;
    if (!XQueryTree(display, w, &root, &parent, &list, &n)) return 0;
    if (list) XFree(list);
    return n;
}
