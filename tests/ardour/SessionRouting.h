// Gives every track of a saved session two master channels of its own, in
// the session file: the master bus gets two inputs and two outputs per
// track, track k's outputs (in the file's order, from 0) feed master inputs
// 2k and 2k+1, and nothing else is connected. An export of the master then
// holds each track's output apart.
//
// Written into the file rather than made from Lua: adding a hundred ports
// to the master of a running session crashes Ardour 7.3 now and then, while
// a session that has them loads them at once. The master's panner must be
// bypassed (make_session.lua does), or Ardour mixes its channels.
#pragma once

#include <string>
#include <vector>

// Returns the tracks' names in the order of their channels. Throws, naming
// what it did not find, when the file is not as make_session.lua saves it.
std::vector<std::string> routeTracksToOwnMasterChannels(const std::string& sessionFolder,
                                                        const std::string& name);
