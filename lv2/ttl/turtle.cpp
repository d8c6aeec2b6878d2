/*
 * Turns table values into Turtle literals and prefix names into @prefix lines for the bundle's
 * generators. A value or name that cannot be written throws, and as write_ttl.cpp builds each text
 * before it opens the file, the run then fails with that file untouched.
 */
#include "lv2/ttl/turtle.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <stdexcept>

std::string turtleNumber(float value) {
    if (!std::isfinite(value)) throw std::invalid_argument("no Turtle number for NaN or infinity");
    // Nine significant digits tell any two floats apart, and the decimal
    // lies so close to the float that a reader rounding through double first
    // still lands on it. to_chars knows no locale.
    char text[32];
    // The general format picks plain or exponent form by size: 0.5 stays "0.5", 0.1f becomes
    // "0.100000001", and 1e10f becomes "1e+10". The longest result is well within 32 characters.
    auto end = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                             std::chars_format::general, 9).ptr;
    // to_chars writes no terminating null, so the end pointer bounds the text.
    std::string number(text, end);
    // "1" would be an xsd:integer.
    if (number.find_first_of(".e") == std::string::npos) number += ".0";
    return number;
}

std::string turtleString(const char* text) {
    std::string quoted = "\"";
    for (const char* c = text; *c; ++c) {
        // The backslash goes in front of the character, so a"b is written as a\"b. The text must
        // not be null.
        if (*c == '"' || *c == '\\') quoted += '\\';
        quoted += *c;
    }
    return quoted + "\"";
}

namespace {

struct Prefix {
    const char* name;
    const char* uri;
};

constexpr Prefix kPrefixes[] = {
    {"atom", "http://lv2plug.in/ns/ext/atom#"},
    {"doap", "http://usefulinc.com/ns/doap#"},
    {"foaf", "http://xmlns.com/foaf/0.1/"},
    {"lv2", "http://lv2plug.in/ns/lv2core#"},
    {"opts", "http://lv2plug.in/ns/ext/options#"},
    {"pprops", "http://lv2plug.in/ns/ext/port-props#"},
    {"pset", "http://lv2plug.in/ns/ext/presets#"},
    {"rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"},
    {"rdfs", "http://www.w3.org/2000/01/rdf-schema#"},
    {"time", "http://lv2plug.in/ns/ext/time#"},
    {"ui", "http://lv2plug.in/ns/extensions/ui#"},
    {"units", "http://lv2plug.in/ns/extensions/units#"},
    {"urid", "http://lv2plug.in/ns/ext/urid#"},
};

}  // namespace

std::string turtlePrefixes(std::initializer_list<const char*> names) {
    std::string lines;
    for (const char* name : names) {
        const Prefix* found = nullptr;
        for (const Prefix& p : kPrefixes)
            if (std::strcmp(p.name, name) == 0) found = &p;
        // An unknown name stops here instead of leaving a file that uses an undeclared prefix.
        if (!found) throw std::invalid_argument(std::string("no prefix ") + name);
        lines += std::string("@prefix ") + found->name + ": <" + found->uri + "> .\n";
    }
    // The extra newline leaves a blank line between the prefixes and the first statement.
    return lines + "\n";
}
