/*
 * Pulls shell commands and table rows out of Markdown and splits a command line into words. Both
 * Markdown readers go line by line and remember only whether they are inside a fence or a table.
 * Nothing is kept between calls, so the functions can be used in any order.
 */
#include "tests/readme/Readme.h"

#include <fstream>
#include <sstream>

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "| a | b |" gives "a" and "b". An empty result means the line is no table row, which tableRows
// relies on to find a table's end.
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> result;
    std::string inner = trimmed(row);
    if (inner.size() < 2 || inner.front() != '|' || inner.back() != '|') return result;
    inner = inner.substr(1, inner.size() - 2);
    std::istringstream in(inner);
    for (std::string cell; std::getline(in, cell, '|');) result.push_back(trimmed(cell));
    return result;
}

}  // namespace

// A file that cannot be opened reads as empty text, with no error raised.
std::string readmeText() {
    std::ifstream in(SOURCE_DIR "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> shellCommands(const std::string& markdown) {
    std::vector<std::string> result;
    bool inShell = false, inOther = false;
    for (const std::string& line : lines(markdown)) {
        std::string text = trimmed(line);
        if (text.rfind("```", 0) == 0) {
            // Inside a block any fence line closes it, whatever follows the backticks. Blocks not
            // opened by exactly "```sh" are tracked too, so that their closing fence is not taken
            // for an opening one.
            if (inShell || inOther) {
                inShell = inOther = false;
            } else {
                (text == "```sh" ? inShell : inOther) = true;
            }
        } else if (inShell && !text.empty() && text[0] != '#') {
            result.push_back(text);
        }
    }
    return result;
}

std::vector<std::vector<std::string>> tableRows(const std::string& markdown,
                                                const std::string& firstHeader) {
    std::vector<std::vector<std::string>> rows;
    bool inTable = false;
    for (const std::string& line : lines(markdown)) {
        std::vector<std::string> row = cells(line);
        if (!inTable) {
            // The header row only switches the state and is not returned.
            inTable = !row.empty() && row[0] == firstHeader;
        } else if (row.empty()) {
            break;
        } else if (row[0].find_first_not_of("-: ") != std::string::npos) {
            // Drops the "| --- | :-: |" line under the header, and with it any row whose first
            // cell is empty.
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<std::string> shellWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (char c : line) {
        if (quote) {
            if (c == quote) quote = 0; else word += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            // inWord, not the word's length, decides, so a quoted empty argument survives: a "b
            // c"d '' gives "a", "b cd" and an empty word.
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}
