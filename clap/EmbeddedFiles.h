// The editor's pictures carried inside the plug-in file itself, so that the
// CLAP edition is one .so that a host (or a user) can copy anywhere. The
// table is generated at build time (cmake/embed_files.cmake) from the
// pictures the VST 2 bundle holds; writeEmbeddedBundle lays them out as a
// bundle folder the toolkit reads.
#pragma once

#include <cstddef>
#include <string>

struct EmbeddedFile {
    const char* name;  // a plain file name, no folder
    const unsigned char* begin;
    const unsigned char* end;
};

// The generated table: kEmbeddedFileCount entries, then an empty one.
extern const EmbeddedFile kEmbeddedFiles[];
extern const size_t kEmbeddedFileCount;
// One digest of every name and content: a folder named after it holds
// exactly these files.
extern const char kEmbeddedDigest[];

// The bundle folder (FOLDER/Contents/Resources/<files>) that holds the
// embedded files, written under the user's cache (XDG_CACHE_HOME, else
// ~/.cache, else the temporary folder) the first time any process asks and
// found there afterwards. Written under a temporary name and renamed into
// place, so that a folder that exists is complete even when two hosts ask at
// once. Empty when no folder can be written.
std::string writeEmbeddedBundle();
