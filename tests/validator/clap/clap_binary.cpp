// The plug-in file as a file: it exports clap_entry and nothing else, needs
// only the C and C++ runtimes, cairo, X11 and what those two pull in, and
// has no text relocations or writable code.
#include "tests/validator/binary_check.h"
#include "tests/validator/clap/clap_check.h"

namespace validator::clap {

void checkClapBinary(ClapContext& context, Result& result) {
    checkBinaryFile(context.modulePath, context.sanitizer, result, "clap_entry",
                    libraryClosure({"libcairo.so.2", "libX11.so.6"}),
                    "which is neither a runtime nor cairo's or X11's");
}

}  // namespace validator::clap
