// The module as a file: it exports GetPluginFactory, ModuleEntry and
// ModuleExit and nothing else, needs only the C and C++ runtimes, cairo,
// X11 and what those two pull in, and has no text relocations or writable
// code.
#include "tests/validator/binary_check.h"
#include "tests/validator/vst3/vst3_check.h"

namespace validator::vst3check {

void checkVst3Binary(Vst3Context& context, Result& result) {
    checkBinaryFile(context.modulePath, context.sanitizer, result,
                    std::set<std::string>{"GetPluginFactory", "ModuleEntry", "ModuleExit"},
                    libraryClosure({"libcairo.so.2", "libX11.so.6"}),
                    "which is neither a runtime nor cairo's or X11's");
}

}  // namespace validator::vst3check
