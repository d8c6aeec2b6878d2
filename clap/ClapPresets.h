// The ten factory programs as CLAP factory presets. They live inside the
// plug-in (location kind PLUGIN, no location); a preset's load key is its
// program number, "0" to "9". The preset-discovery factory's one provider
// declares that location and, asked for it, describes each program (name,
// key, this plug-in's id, factory content); preset-load takes a key back.
#pragma once

#include <cstdint>

// The program a load key names, or -1 ("3" is program 3; "03", " 3", "3a"
// and "10" are no key).
int32_t programOfLoadKey(const char* key);
