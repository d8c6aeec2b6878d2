// Numbers in and out of the tool, in the C locale whatever the user's (or a
// loaded plug-in's) locale: "0.8" is always eight tenths and "0,8" is never
// a number. For reading, the whole text must be the number; a leading "+"
// is allowed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// A finite float (no "nan", no "inf").
std::optional<float> parseFloat(std::string_view text);
std::optional<long> parseInteger(std::string_view text);

// As printf's "%g" (six significant digits) would write it in the C locale.
std::string formatGeneral(double value);
// With `decimals` digits after the point, as "%.Nf" in the C locale.
std::string formatFixed(double value, int decimals);
