/*
 * Splits N-Triples text into triples of plain strings, which objectsOf then picks from by exact
 * match. Terms stay as written, so callers pass IRIs with their angle brackets.
 */
#include "Triples.h"

#include <sstream>

std::vector<Triple> readNTriples(const std::string& text) {
    std::vector<Triple> triples;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        size_t first = line.find(' ');
        size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
        // Two spaces and the last " ." mark the parts, so a literal keeps its own spaces: <s> <p>
        // "a b" . gives the object "a b". Lines without these marks are skipped.
        size_t end = line.rfind(" .");
        if (second == std::string::npos || end == std::string::npos || end <= second) continue;
        triples.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1),
                           line.substr(second + 1, end - second - 1)});
    }
    return triples;
}

std::string literalText(const std::string& object) {
    if (object.empty() || object[0] != '"') return object;
    size_t close = object.rfind('"');
    return close == 0 ? object : object.substr(1, close - 1);
}

std::vector<std::string> objectsOf(const std::vector<Triple>& triples, const std::string& subject,
                                   const std::string& predicate) {
    std::vector<std::string> objects;
    for (const Triple& t : triples)
        if (t.subject == subject && t.predicate == predicate) objects.push_back(t.object);
    return objects;
}
