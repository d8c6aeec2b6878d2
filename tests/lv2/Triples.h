// Just enough of an N-Triples reader to look at what sordi and serdi make of
// the bundle's files: each line's subject, predicate and object as written.
#pragma once

#include <string>
#include <vector>

struct Triple {
    std::string subject;    // "<urn:...>" or "_:b1"
    std::string predicate;  // "<http://...>"
    std::string object;     // an IRI, a blank node or a literal as written
};

std::vector<Triple> readNTriples(const std::string& text);

// The text of a literal ("0.5"^^<...#decimal> gives 0.5); the object as it
// is when it is no literal.
std::string literalText(const std::string& object);

// The objects of every triple with this subject and predicate.
std::vector<std::string> objectsOf(const std::vector<Triple>& triples, const std::string& subject,
                                   const std::string& predicate);
