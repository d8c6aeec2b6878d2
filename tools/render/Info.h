// The --info report: what a host sees of the plug-in, one fact a line.
//
// Lines are "Key: value" for the identity, then one line per parameter and
// per program, so that a script can pick a value out with grep and cut.
#pragma once

#include <cstdio>

#include "tools/render/PluginHost.h"

void printInfo(PluginHost& plugin, std::FILE* out);
