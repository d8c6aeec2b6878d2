/*
 * Walks the arguments once, filling a FaceOptions as it goes, and stops at the first mistake with
 * a message in error. What must be present is checked only after the loop, which is why the order
 * is free.
 */
#include "FaceOptions.h"

std::optional<FaceOptions> parseFaceOptions(const std::vector<std::string>& args,
                                            std::string& error) {
    FaceOptions options;
    // Kept apart from options.program so that an empty name still counts as given.
    bool haveProgram = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--program") {
            if (i + 1 >= args.size()) {
                error = "--program needs a program name";
                return std::nullopt;
            }
            options.program = args[++i];
            haveProgram = true;
        } else if (a == "--scale") {
            if (i + 1 >= args.size() || (args[i + 1] != "1" && args[i + 1] != "2")) {
                error = "--scale needs 1 or 2";
                return std::nullopt;
            }
            // The test above left only "1" or "2" here.
            options.scale = args[++i] == "1" ? 1 : 2;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is not an option and becomes the output name.
            error = "unknown option " + a;
            return std::nullopt;
        } else if (options.output.empty()) {
            options.output = a;
        } else {
            error = "one output file only";
            return std::nullopt;
        }
    }
    if (!haveProgram || options.output.empty()) {
        error = "usage: pulsewane-face --program NAME [--scale 1|2] OUT.png";
        return std::nullopt;
    }
    return options;
}
