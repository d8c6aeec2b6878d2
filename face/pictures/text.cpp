// Letter-spaced captions in DejaVu Sans, through cairo's own text calls.
#include "look.h"

#include <string>

namespace look {

namespace {

void selectFont(cairo_t* cr, double size, Weight w) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           w == Weight::Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

// Walks the letters one by one, calling draw(letter, x) for each.
template <typename F>
double walk(cairo_t* cr, const char* text, double tracking, F&& draw) {
    // Offset from the text's left edge; each letter is drawn before its own advance is added.
    double x = 0;
    std::string s(text);
    for (size_t i = 0; i < s.size(); ++i) {
        // Keep multi-byte characters (the middle dot) whole.
        size_t n = 1;
        while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
        std::string letter = s.substr(i, n);
        // The loop's own ++i takes the last byte: for the two-byte middle dot, i moves by 1 here
        // and 1 there.
        i += n - 1;
        cairo_text_extents_t e;
        cairo_text_extents(cr, letter.c_str(), &e);
        draw(letter, x);
        // Spacing goes between letters only, so three letters at 1.4 get 2.8 extra and centred
        // text does not lean left. Empty text gives 0.
        x += e.x_advance + (i + 1 < s.size() ? tracking : 0);
    }
    return x;
}

}  // namespace

// Runs the same walk as drawText with a callback that draws nothing, so the measured and drawn
// widths agree.
double textWidth(cairo_t* cr, const char* text, double size, Weight w, double tracking) {
    selectFont(cr, size, w);
    return walk(cr, text, tracking, [](const std::string&, double) {});
}

void drawText(cairo_t* cr, const char* text, double x, double baseline, double size, Weight w,
              double tracking) {
    // The font must be set before the walk, which measures with it.
    selectFont(cr, size, w);
    walk(cr, text, tracking, [&](const std::string& letter, double dx) {
        // cairo_show_text advances by the letter alone, without the spacing, so each letter is
        // placed explicitly.
        cairo_move_to(cr, x + dx, baseline);
        cairo_show_text(cr, letter.c_str());
    });
}

void drawTextCentred(cairo_t* cr, const char* text, double centreX, double baseline,
                     double size, Weight w, double tracking) {
    double width = textWidth(cr, text, size, w, tracking);
    drawText(cr, text, centreX - width / 2, baseline, size, w, tracking);
}

}  // namespace look
