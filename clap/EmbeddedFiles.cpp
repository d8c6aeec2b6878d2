/*
 * Unpacks the embedded files into a folder on disk and answers its path. Candidate base folders
 * are tried in order; in each, an existing folder is reused, otherwise the files are written to a
 * per-process scratch folder that is then renamed to the digest's name. A failure in one base
 * moves on to the next.
 */
#include "clap/EmbeddedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool writeWhole(const fs::path& path, const unsigned char* begin, const unsigned char* end) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    // A write may take only part: of 10 bytes, 6 may go first and the loop offers the remaining 4.
    // An interrupted call is retried; a zero or another error ends it.
    for (const unsigned char* at = begin; ok && at < end;) {
        ssize_t n = ::write(fd, at, static_cast<size_t>(end - at));
        if (n > 0)
            at += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            ok = false;
    }
    // close comes first in the condition so the descriptor is released even after a failed write.
    return ::close(fd) == 0 && ok;
}

// `base`/pulsewane-clap-<digest>, written now unless it is there.
std::string bundleUnder(const fs::path& base) {
    std::error_code error;
    const fs::path folder = base / ("pulsewane-clap-" + std::string(kEmbeddedDigest));
    if (fs::is_directory(folder / "Contents" / "Resources", error)) return folder.string();

    fs::create_directories(base, error);
    const fs::path scratch =
        base / ("pulsewane-clap-" + std::string(kEmbeddedDigest) + ".part-" + std::to_string(getpid()));
    // Clears what an earlier process with the same pid left; create_directories answers false for
    // a folder that already exists.
    fs::remove_all(scratch, error);
    const fs::path resources = scratch / "Contents" / "Resources";
    if (!fs::create_directories(resources, error)) return {};
    bool ok = true;
    for (size_t i = 0; ok && i < kEmbeddedFileCount; ++i)
        ok = writeWhole(resources / kEmbeddedFiles[i].name, kEmbeddedFiles[i].begin,
                        kEmbeddedFiles[i].end);
    // Another process may have put the same folder in place meanwhile: its
    // content is the same, and ours goes.
    if (ok && std::rename(scratch.c_str(), folder.c_str()) != 0 && !fs::is_directory(folder, error))
        ok = false;
    // After a successful rename nothing is left here; otherwise this removes the partial or
    // surplus copy.
    fs::remove_all(scratch, error);
    return ok ? folder.string() : std::string();
}

}  // namespace

std::string writeEmbeddedBundle() {
    std::vector<fs::path> bases;
    // Unset, empty and relative values are skipped.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/') bases.emplace_back(cache);
    if (const char* home = std::getenv("HOME"); home && *home == '/') bases.push_back(fs::path(home) / ".cache");
    std::error_code error;
    fs::path temporary = fs::temp_directory_path(error);
    if (error) temporary = "/tmp";
    bases.push_back(temporary / ("pulsewane-" + std::to_string(getuid())));
    for (const auto& base : bases)
        if (std::string folder = bundleUnder(base); !folder.empty()) return folder;
    return {};
}
