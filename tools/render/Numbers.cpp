/*
 * Converts between text and numbers with from_chars and to_chars, which ignore the locale. Parsers
 * answer nullopt for text that is not wholly a number; formatters answer "?" when the result does
 * not fit their buffer.
 */
#include "tools/render/Numbers.h"

#include <charconv>
#include <cmath>

std::optional<float> parseFloat(std::string_view text) {
    float value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes no sign of its own for "+1", which a user may write.
    if (first != last && *first == '+' && (last - first == 1 || first[1] != '-')) ++first;
    auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // Rejects out-of-range text such as "1e999", trailing characters as in "5x", and empty text,
    // including a lone "+" once its sign is skipped.
    if (error != std::errc() || end != last || first == last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<long> parseInteger(std::string_view text) {
    long value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    // The plus stays in "+-5" so that from_chars refuses it; skipping it would read -5.
    if (first != last && *first == '+' && (last - first == 1 || first[1] != '-')) ++first;
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last) return std::nullopt;
    return value;
}

std::string formatGeneral(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, 6);
    return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

std::string formatFixed(double value, int decimals) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, decimals);
    // 1e300 in fixed notation needs over 300 characters, so it gives "?".
    return error == std::errc() ? std::string(buffer, end) : std::string("?");
}
