// README.md as the tests read it: its shell blocks and its tables.
#pragma once

#include <string>
#include <vector>

// The text of the repository's README.md.
std::string readmeText();

// Every command line of the fenced blocks marked `sh`, in order.
std::vector<std::string> shellCommands(const std::string& markdown);

// The cells of each body row of the first table whose header row starts
// with `firstHeader` (trimmed; the separator row left out).
std::vector<std::vector<std::string>> tableRows(const std::string& markdown,
                                                const std::string& firstHeader);

// The words of a command line as bash splits them: blanks separate, double
// and single quotes group; a word with a quote is taken whole.
std::vector<std::string> shellWords(const std::string& line);
