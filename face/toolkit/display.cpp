// The one drawing path: a display pass walks a view tree back to front and
// calls drawRect with the view's own coordinates (origin lower-left, y up,
// points) and a clip to the part of the view that is both visible and due.
// Marks are cleared before the drawing starts, so a view that marks itself
// while it draws (the knob does) is drawn again at the next pass, not in a
// loop inside this one.
#include "face/toolkit/backend.h"
#include "face/toolkit/internal.h"
#include "face/toolkit/toolkit.h"

#include <cmath>

namespace tk {

namespace {
cairo_t* gCurrentContext = nullptr;
}

cairo_t* currentContext() { return gCurrentContext; }

class DisplayPass {
public:
    // The union of the marked views' areas in the root's coordinates, and
    // all marks cleared.
    static Rect collectAndClear(View& root) {
        Rect dirty{};
        collect(root, root.bounds(), root.bounds(), dirty);
        return dirty;
    }

    static bool anyMarked(const View& v) {
        if (v.needsDisplayFlag) return true;
        for (auto& c : v.subviewsList)
            if (anyMarked(*c)) return true;
        return false;
    }

    // Draws the tree into cr, whose user space is the root's coordinates.
    static void draw(cairo_t* cr, View& root, Rect dirty) {
        drawView(cr, root, root.bounds(), dirty);
    }

    static ViewPtr content(Window& w) { return w.contentViewPtr; }
    static cairo_surface_t*& surface(Window& w) { return w.surface; }
    static NativeWindow* native(Window& w) { return w.nativePtr.get(); }

private:
    static void collect(View& v, Rect area, Rect clip, Rect& dirty) {
        Rect visible = detail::intersect(area, clip);
        if (v.needsDisplayFlag) {
            v.needsDisplayFlag = false;
            dirty = detail::unite(dirty, visible);
        }
        for (auto& c : v.subviewsList) collect(*c, childArea(*c, area), visible, dirty);
    }

    static void drawView(cairo_t* cr, View& v, Rect area, Rect clip) {
        Rect visible = detail::intersect(area, clip);
        if (visible.isEmpty()) return;
        // Hold the view: its drawing may take it out of the tree.
        auto self = v.weak_from_this().lock();

        cairo_save(cr);
        cairo_translate(cr, area.x, area.y);
        cairo_rectangle(cr, visible.x - area.x, visible.y - area.y, visible.width, visible.height);
        cairo_clip(cr);
        if (Layer* layer = v.layer()) paintLayer(cr, *layer, v.bounds());
        cairo_t* outer = gCurrentContext;
        gCurrentContext = cr;
        v.drawRect(v.bounds());
        gCurrentContext = outer;
        cairo_restore(cr);

        // The children may change while they draw: walk a copy.
        auto children = v.subviewsList;
        for (auto& c : children)
            if (c->superviewPtr == &v) drawView(cr, *c, childArea(*c, area), visible);
    }

    static Rect childArea(const View& c, Rect parentArea) {
        return {parentArea.x + c.frameRect.x, parentArea.y + c.frameRect.y, c.frameRect.width,
                c.frameRect.height};
    }

    static void paintLayer(cairo_t* cr, const Layer& layer, Rect b) {
        Color c = layer.backgroundColor();
        if (c.alpha <= 0) return;
        double r = std::min<double>(layer.cornerRadius(), std::min(b.width, b.height) / 2.0);
        cairo_save(cr);
        cairo_new_path(cr);
        if (r > 0) {
            cairo_arc(cr, b.width - r, b.height - r, r, 0, M_PI / 2);
            cairo_arc(cr, r, b.height - r, r, M_PI / 2, M_PI);
            cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
            cairo_arc(cr, b.width - r, r, r, 3 * M_PI / 2, 2 * M_PI);
            cairo_close_path(cr);
        } else {
            cairo_rectangle(cr, 0, 0, b.width, b.height);
        }
        cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
        cairo_fill(cr);
        cairo_restore(cr);
    }
};

namespace {

// A context whose user space is points with the origin at the lower-left
// corner of a surface of height `heightPoints`, y up.
cairo_t* pointContext(cairo_surface_t* s, double scale, double heightPoints) {
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, 0, heightPoints);
    cairo_scale(cr, 1, -1);
    return cr;
}

}  // namespace

namespace detail {

bool treeNeedsDisplay(const View& root) { return DisplayPass::anyMarked(root); }

bool displayWindow(Window& window) {
    ViewPtr root = DisplayPass::content(window);
    if (!root) return false;
    Rect dirty = DisplayPass::collectAndClear(*root);
    if (dirty.isEmpty()) return false;

    double scale = window.backingScale();
    Rect content = root->bounds();
    int pw = std::max(1, int(std::ceil(content.width * scale)));
    int ph = std::max(1, int(std::ceil(content.height * scale)));
    cairo_surface_t*& surface = DisplayPass::surface(window);
    if (surface && (cairo_image_surface_get_width(surface) != pw ||
                    cairo_image_surface_get_height(surface) != ph)) {
        cairo_surface_destroy(surface);
        surface = nullptr;
        dirty = content;
    }
    if (!surface) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
        dirty = content;
    }

    cairo_t* cr = pointContext(surface, scale, content.height);
    cairo_rectangle(cr, dirty.x, dirty.y, dirty.width, dirty.height);
    cairo_clip(cr);
    Color bg = window.backgroundColor();
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, bg.red, bg.green, bg.blue, bg.alpha);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_reset_clip(cr);
    DisplayPass::draw(cr, *root, dirty);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    // The drawing may have closed the window and dropped its native side.
    if (NativeWindow* n = DisplayPass::native(window)) n->present(surface, dirty);
    return true;
}

}  // namespace detail

cairo_surface_t* renderView(View& root, double scale) {
    Rect b = root.bounds();
    int pw = std::max(1, int(std::ceil(b.width * scale)));
    int ph = std::max(1, int(std::ceil(b.height * scale)));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    DisplayPass::collectAndClear(root);
    cairo_t* cr = pointContext(s, scale, b.height);
    DisplayPass::draw(cr, root, b);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

void pumpEvents() {
    backend().dispatchEvents();
    std::vector<std::weak_ptr<Window>> windows;
    for (Window* w : detail::liveWindows()) windows.push_back(w->weak_from_this());
    for (auto& weak : windows) {
        auto w = weak.lock();
        if (!w || w->isClosed() || !w->isVisible() || !w->isAutodisplay()) continue;
        detail::displayWindow(*w);
    }
}

std::shared_ptr<void> holdEventSource(int* descriptor) {
    int ignored = -1;
    return backend().holdEventSource(descriptor ? descriptor : &ignored);
}

}  // namespace tk
