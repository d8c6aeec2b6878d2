// What can go wrong in a render, as the exit status tells it.
//
// Every fault is a ToolError carrying the one-line message the user sees
// (naming the file or option at fault) and the exit status: 2 for a fault of
// the invocation, 1 for a failure while carrying it out. main() prints it.
#pragma once

#include <stdexcept>
#include <string>

enum ExitStatus : int {
    kExitOk = 0,
    kExitFailure = 1,  // a file or the plug-in failed
    kExitUsage = 2,    // the command line asked for something that does not exist
};

class ToolError : public std::runtime_error {
public:
    explicit ToolError(const std::string& message, int status = kExitFailure)
        : std::runtime_error(message), statusValue(status) {}
    int status() const { return statusValue; }

private:
    int statusValue;
};

class UsageError : public ToolError {
public:
    explicit UsageError(const std::string& message) : ToolError(message, kExitUsage) {}
};
