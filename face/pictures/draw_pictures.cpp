// pulsewane-images DIR: writes the editor's pictures into DIR (the bundle's
// Contents/Resources), at twice the size they are drawn at.
#include "look.h"
#include "pictures.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

bool write(cairo_surface_t* s, const std::string& path) {
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    if (!ok) std::fprintf(stderr, "pulsewane-images: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pulsewane-images DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    mkdir(dir.c_str(), 0755);
    bool ok = write(pictures::face(), dir + "/tremolobk.png");
    for (int k = 0; k < look::kKnobFrames; ++k)
        ok = write(pictures::knobFrame(k), dir + "/knob" + std::to_string(k) + ".png") && ok;
    ok = write(pictures::ringButton(false), dir + "/ringbutton1.png") && ok;
    ok = write(pictures::ringButton(true), dir + "/ringbutton2.png") && ok;
    return ok ? 0 : 1;
}
