// The module as a file: it exports VSTPluginMain and nothing else (a second
// export can collide with the host's or another plug-in's symbols), it needs
// only the C and C++ runtimes, cairo, X11 and what those two pull in, and it
// has no text relocations or writable code. The LV2 DSP binary the same,
// with lv2_descriptor and the runtimes alone.
#include "tests/validator/binary_check.h"
#include "tests/validator/check.h"
#include "tests/validator/elf_file.h"

namespace validator {

void checkBinary(Context& context, Result& result) {
    checkBinaryFile(context.modulePath, context.sanitizer, result, "VSTPluginMain",
                    libraryClosure({"libcairo.so.2", "libX11.so.6"}),
                    "which is neither a runtime nor cairo's or X11's");
}

// The LV2 DSP binary runs in hosts that load it without any display (lv2apply,
// lv2bench, a headless Ardour): it needs nothing but the runtimes, so no
// cairo and no X11, directly or through anything it needs.
void checkLv2Binary(Context& context, Result& result) {
    checkBinaryFile(context.modulePath, context.sanitizer, result, "lv2_descriptor", {},
                    "which is no runtime (the DSP binary links no GUI library)");
    std::string error;
    auto info = readElf(context.modulePath, error);
    if (!info) return;
    for (const auto& n : libraryClosure(info->needed))
        for (const char* gui : {"libX11", "libxcb", "libcairo", "libXext", "libXrender"})
            result.expect(n.rfind(gui, 0) != 0, "pulls in " + n + " through its NEEDED libraries");
}

}  // namespace validator
