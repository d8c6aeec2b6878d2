// Helpers the toolkit's sources share and nobody else sees: rectangle
// arithmetic and the registries of live windows and issued view handles.
#pragma once

#include "face/toolkit/toolkit.h"

#include <algorithm>
#include <vector>

namespace tk::detail {

inline Rect intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width);
    float y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

inline Rect unite(Rect a, Rect b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.x + a.width, b.x + b.width);
    float y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Every window between its construction and its destruction, in order of
// creation.
std::vector<Window*>& liveWindows();
bool isLiveWindow(const void* handle);
Window* keyWindow();
void setKeyWindow(Window* window);

// View handles issued by handleForView, until the view goes.
void forgetViewHandle(View* view);
View* issuedView(const void* handle);

// One display pass over a window's marked area; false when nothing was marked.
bool displayWindow(Window& window);
bool treeNeedsDisplay(const View& root);

}  // namespace tk::detail
