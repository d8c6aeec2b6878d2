// Cleanup of the output's temporary file when the run is interrupted.
//
// SIGINT, SIGTERM and SIGHUP end the tool as they normally would, but the
// temporary file registered here is removed first, so an interrupted render
// leaves the directory as it found it. The handler only unlinks and
// re-raises, both safe inside a signal handler.
#pragma once

#include <string>

// Installs the handlers; call once, before any temporary file exists.
void installInterruptCleanup();

// mkstemp() on `pattern` (its XXXXXX replaced in place), the new file
// registered for removal before any signal can see it exist unregistered.
// Answers the descriptor, or -1 with errno set.
int createTemporaryFile(std::string& pattern);

// The file to remove on a signal; an empty path forgets it.
void setInterruptCleanupPath(const std::string& path);
