// Turtle text for the bundle's files: literals written so that any reader
// gets back exactly what the tables hold, whatever its locale.
#pragma once

#include <initializer_list>
#include <string>

// A single-precision value as a Turtle number that reads back as the same
// float: 9 significant digits, a point always, never a comma. Throws
// std::invalid_argument for NaN and infinities, which Turtle's numbers
// cannot say.
std::string turtleNumber(float value);

// A quoted Turtle string, with quotes and backslashes escaped.
std::string turtleString(const char* text);

// The @prefix lines for the prefixes named, in the order named, from the one
// table of them all (lv2, pset, rdfs, ui, doap, foaf, pprops, rdf, units,
// urid, opts). Throws std::invalid_argument for an unknown name.
std::string turtlePrefixes(std::initializer_list<const char*> names);
