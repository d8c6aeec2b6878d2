// The demo's picture of one render: the left and right envelopes over time
// in two stacked panels sharing a time axis, each with a dashed line at the
// dry level, under a title naming the program.
#pragma once

#include <string>
#include <vector>

#include "tools/demo/Envelope.h"

struct PlotText {
    std::string title;     // the program's name
    std::string subtitle;  // its number and rates
};

// Writes the PNG; false (and a message on stderr) if it cannot.
bool writeEnvelopePlot(const std::string& path, const PlotText& text, double durationSeconds,
                       const std::vector<EnvelopePoint>& left,
                       const std::vector<EnvelopePoint>& right);
