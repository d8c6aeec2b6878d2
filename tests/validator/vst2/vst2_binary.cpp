// The module as a file: it exports VSTPluginMain and nothing else (a second
// export can collide with the host's or another plug-in's symbols), it needs
// only the C and C++ runtimes, cairo, X11 and what those two pull in, and it
// has no text relocations or writable code.
#include "tests/validator/binary_check.h"
#include "tests/validator/elf_file.h"
#include "tests/validator/vst2/vst2_check.h"

namespace validator {

void checkBinary(Vst2Context& context, Result& result) {
    checkBinaryFile(context.modulePath, context.sanitizer, result, "VSTPluginMain",
                    libraryClosure({"libcairo.so.2", "libX11.so.6"}),
                    "which is neither a runtime nor cairo's or X11's");
}

}  // namespace validator
