// The LV2 DSP binary as a file: it exports lv2_descriptor and nothing else,
// and it runs in hosts that load it without any display (lv2apply, lv2bench,
// a headless Ardour): it needs nothing but the runtimes, so no cairo and no
// X11, directly or through anything it needs; no text relocations or
// writable code.
#include "tests/validator/binary_check.h"
#include "tests/validator/elf_file.h"
#include "tests/validator/lv2/lv2_check.h"

namespace validator {

void checkLv2Binary(Lv2Context& context, Result& result) {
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
