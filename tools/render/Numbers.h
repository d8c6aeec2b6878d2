// Numbers from the command line, read in the C locale whatever the user's
// locale: "0.8" is always eight tenths and "0,8" is never a number. The
// whole text must be the number; a leading "+" is allowed.
#pragma once

#include <optional>
#include <string_view>

// A finite float (no "nan", no "inf").
std::optional<float> parseFloat(std::string_view text);
std::optional<long> parseInteger(std::string_view text);
