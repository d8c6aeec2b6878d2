// Puts an input into a saved Ardour session, as an import would have.
//
// Headless Ardour cannot import audio, so this writes what an import
// leaves behind: one mono float WAV per channel under
// interchange/NAME/audiofiles/, a <Source> for each, one region of the
// whole input at the session's start on every track's playlist (its fades
// off), and the session range set to the input's length, so that an export
// covers the input exactly. The session must be fresh from
// make_session.lua: no sources, regions or locations yet.
#pragma once

#include <cstdint>
#include <string>

#include "tests/render/AudioFixtures.h"

// Ardour 7's unit of time in a session file: 282,240,000 per second, an
// exact multiple of every common sample rate's frame.
constexpr int64_t kSuperclockPerSecond = 282240000;

// Throws, naming what it did not find, when the session is not as expected.
void putAudioIntoSession(const std::string& sessionFolder, const std::string& name,
                         const Audio& input);
