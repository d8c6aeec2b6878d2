/*
 * Draws two gain envelopes into an image in memory with cairo and writes it as a PNG.
 * writeEnvelopePlot lays out the page and calls drawPanel once per channel; there a Panel maps
 * seconds and gain to pixels, and grid, dry level, labels, curve and frame are painted in that
 * order, later ones over earlier ones. The helpers share the cairo context, so colour, font, line
 * width and dash stay in force until they are set again or restored.
 */
#include "tools/demo/EnvelopePlot.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 720;
constexpr double kMarginLeft = 92;
constexpr double kMarginRight = 28;
constexpr double kTop = 96;          // below the title and subtitle
constexpr double kPanelHeight = 232;
constexpr double kPanelGap = 64;
constexpr double kMaxGain = 1.1;
constexpr const char* kFont = "DejaVu Sans";

struct Colour {
    double r, g, b;
};
constexpr Colour kInk{0.13, 0.13, 0.15};
constexpr Colour kMuted{0.42, 0.42, 0.46};
constexpr Colour kGrid{0.88, 0.88, 0.90};
constexpr Colour kLeftColour{0.12, 0.38, 0.78};
constexpr Colour kRightColour{0.85, 0.33, 0.10};

void setColour(cairo_t* cr, Colour c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void font(cairo_t* cr, double size, bool bold = false) {
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

enum class Align { Left, Centre, Right };

void text(cairo_t* cr, double x, double y, const std::string& s, Align align = Align::Left) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, s.c_str(), &extents);
    // cairo starts text at the current point, so centring and right alignment move that point left
    // by half or all of the advance width.
    double dx = align == Align::Left ? 0 : align == Align::Centre ? -extents.x_advance / 2
                                                                   : -extents.x_advance;
    cairo_move_to(cr, x + dx, y);
    cairo_show_text(cr, s.c_str());
}

std::string number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// Time ticks at a step that gives between about four and ten of them.
double tickStep(double duration) {
    // The first step that fits wins: for 4 seconds, 0.1 gives 40 intervals and 0.25 gives 16, so
    // 0.5 with 8 is chosen. Durations above 600 seconds fall through to 120.
    for (double step : {0.1, 0.25, 0.5, 1.0, 2.0, 5.0, 10.0, 30.0, 60.0}) {
        if (duration / step <= 10) return step;
    }
    return 120.0;
}

struct Panel {
    double x, y, width, height;
    double duration;

    // The duration must be above zero, since it is the divisor here.
    double px(double seconds) const { return x + width * seconds / duration; }
    // Gain 0 lies on the bottom edge and kMaxGain on the top one; in a panel 232 high, gain 1
    // falls about 21 pixels below the top.
    double py(double gain) const { return y + height * (1 - gain / kMaxGain); }
};

void drawPanel(cairo_t* cr, const Panel& panel, const char* label, Colour colour,
               const std::vector<EnvelopePoint>& points, bool timeLabels) {
    double step = tickStep(panel.duration);

    // Grid and ticks.
    cairo_set_line_width(cr, 1);
    setColour(cr, kGrid);
    for (double g = 0; g <= kMaxGain + 1e-9; g += 0.25) {
        // Rounding and adding a half centres the one-pixel line on a pixel row, so it is not
        // smeared over two.
        cairo_move_to(cr, panel.x, std::round(panel.py(g)) + 0.5);
        cairo_line_to(cr, panel.x + panel.width, std::round(panel.py(g)) + 0.5);
    }
    // The small tolerance keeps the last tick when repeated addition overshoots: 0.1 added three
    // times is slightly more than 0.3.
    for (double t = 0; t <= panel.duration + 1e-9; t += step) {
        cairo_move_to(cr, std::round(panel.px(t)) + 0.5, panel.y);
        cairo_line_to(cr, std::round(panel.px(t)) + 0.5, panel.y + panel.height);
    }
    cairo_stroke(cr);

    // The dry level.
    setColour(cr, kMuted);
    double dashes[] = {6, 4};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_move_to(cr, panel.x, panel.py(1.0));
    cairo_line_to(cr, panel.x + panel.width, panel.py(1.0));
    cairo_stroke(cr);
    // The dash pattern would otherwise carry over to the curve and the frame.
    cairo_set_dash(cr, nullptr, 0, 0);
    font(cr, 12);
    text(cr, panel.x + panel.width - 6, panel.py(1.0) - 5, "dry level", Align::Right);

    // Axis labels.
    setColour(cr, kInk);
    font(cr, 13);
    for (double g = 0; g <= 1.0 + 1e-9; g += 0.25) {
        text(cr, panel.x - 10, panel.py(g) + 4.5, number(g), Align::Right);
    }
    if (timeLabels) {
        for (double t = 0; t <= panel.duration + 1e-9; t += step) {
            text(cr, panel.px(t), panel.y + panel.height + 20, number(t), Align::Centre);
        }
    }
    font(cr, 15, true);
    setColour(cr, colour);
    text(cr, panel.x, panel.y - 10, label);

    // The envelope, broken where the dry signal is silent.
    cairo_save(cr);
    cairo_rectangle(cr, panel.x, panel.y, panel.width, panel.height);
    cairo_clip(cr);
    setColour(cr, colour);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    bool drawing = false;
    for (const EnvelopePoint& point : points) {
        // A silent window ends the current stretch, and the next valid point starts a new one with
        // a move, so no line bridges the gap. A lone valid point between two silent ones leaves no
        // mark.
        if (std::isnan(point.gain)) {
            drawing = false;
            continue;
        }
        // The limits lie just outside the panel, about 10 pixels beyond its edges, so the clip
        // cuts an excessive gain off instead of showing it as a flat line along the frame.
        double gain = std::clamp(point.gain, -0.05, kMaxGain + 0.05);
        if (drawing) {
            cairo_line_to(cr, panel.px(point.seconds), panel.py(gain));
        } else {
            cairo_move_to(cr, panel.px(point.seconds), panel.py(gain));
            drawing = true;
        }
    }
    cairo_stroke(cr);
    // Lifts the clip, which would otherwise cut away the outer part of the frame's line.
    cairo_restore(cr);

    // Frame.
    setColour(cr, kInk);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, std::round(panel.x) + 0.5, std::round(panel.y) + 0.5,
                    std::round(panel.width), std::round(panel.height));
    cairo_stroke(cr);
}

}  // namespace

bool writeEnvelopePlot(const std::string& path, const PlotText& words, double durationSeconds,
                       const std::vector<EnvelopePoint>& left,
                       const std::vector<EnvelopePoint>& right) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    setColour(cr, kInk);
    font(cr, 24, true);
    text(cr, kMarginLeft, 40, words.title);
    setColour(cr, kMuted);
    font(cr, 15);
    text(cr, kMarginLeft, 66, words.subtitle);

    double width = kWidth - kMarginLeft - kMarginRight;
    // The top panel spans y 110 to 342 and the bottom one 406 to 638, which leaves room below for
    // the tick labels at 658 and the axis title at 684 in the 720-pixel image.
    Panel top{kMarginLeft, kTop + 14, width, kPanelHeight, durationSeconds};
    Panel bottom{kMarginLeft, top.y + kPanelHeight + kPanelGap, width, kPanelHeight,
                 durationSeconds};
    drawPanel(cr, top, "Left channel", kLeftColour, left, false);
    drawPanel(cr, bottom, "Right channel", kRightColour, right, true);

    // Axis titles.
    setColour(cr, kInk);
    font(cr, 14);
    text(cr, kMarginLeft + width / 2, bottom.y + kPanelHeight + 46, "time (s)", Align::Centre);
    cairo_save(cr);
    // The origin moves to the middle of both panels before the quarter turn, so the centred text
    // reads upwards around that point; the restore undoes both.
    cairo_translate(cr, 26, (top.y + bottom.y + kPanelHeight) / 2);
    cairo_rotate(cr, -M_PI / 2);
    text(cr, 0, 0, "level relative to the dry signal", Align::Centre);
    cairo_restore(cr);

    cairo_destroy(cr);
    // If the surface could not be created, the cairo calls above do nothing and the error is
    // reported here.
    cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "pulsewane-envelope-plot: cannot write %s: %s\n", path.c_str(),
                     cairo_status_to_string(status));
        return false;
    }
    return true;
}
