#include "face/controls/StripText.h"

#include <vector>

namespace {

constexpr double kMargin = 1;  // kept free at each side of a fitted text

std::vector<std::string> letters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

double measure(cairo_t* cr, const std::vector<std::string>& parts, double tracking) {
    double width = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, parts[i].c_str(), &e);
        width += e.x_advance + (i + 1 < parts.size() ? tracking : 0);
    }
    return width;
}

// Selects the type and size the text is drawn in; answers its width.
double choose(cairo_t* cr, double stripWidth, const std::vector<std::string>& parts,
              const StripText& style) {
    cairo_select_font_face(cr, style.condensed ? "DejaVu Sans Condensed" : "DejaVu Sans",
                           CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, style.size);
    double width = measure(cr, parts, style.tracking);
    const double room = stripWidth - 2 * kMargin;
    if (!style.fit) return width;
    // Smaller until it fits: hinted advances do not shrink in proportion.
    for (double size = style.size; width > room && size > 1; size -= 0.25) {
        cairo_set_font_size(cr, size);
        width = measure(cr, parts, style.tracking);
    }
    return width;
}

}  // namespace

void drawStripText(cairo_t* cr, double width, double height, const std::string& text,
                   look::Rgb colour, const StripText& style) {
    if (text.empty()) return;
    cairo_save(cr);
    // The context's y grows upward; text stands upright in a flipped one.
    cairo_translate(cr, 0, height);
    cairo_scale(cr, 1, -1);
    std::vector<std::string> parts = letters(text);
    double drawn = choose(cr, width, parts, style);
    double x = width / 2 - drawn / 2;
    look::setSource(cr, colour);
    for (const std::string& letter : parts) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, letter.c_str(), &e);
        cairo_move_to(cr, x, height - style.baseline);
        cairo_show_text(cr, letter.c_str());
        x += e.x_advance + style.tracking;
    }
    cairo_restore(cr);
}
