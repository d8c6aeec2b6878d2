#include <string>

#include "core/parameters.h"
#include "core/rate.h"
#include "lv2/Lv2Ports.h"
#include "lv2/ttl/bundle_files.h"
#include "lv2/ttl/turtle.h"
#include "lv2/Lv2Uris.h"

// The UI needs only the idle call to pump its own X connection; everything
// else it uses when offered: the host's window to embed in, ui:touch to
// bracket a drag, the scale factor (an option, read through urid:map). It
// never resizes, so ui:resize is not listed (validators fail a UI that lists
// it); it is used when passed.
std::string uiTtl() {
    std::string t = turtlePrefixes({"lv2", "opts", "ui", "urid"});
    t += "<" PULSEWANE_LV2_UI_URI ">\n"
         "\ta ui:X11UI ;\n"
         "\tlv2:requiredFeature ui:idleInterface ;\n"
         "\tlv2:optionalFeature ui:parent , ui:touch , ui:noUserResize , urid:map ,\n"
         "\t\topts:options ;\n"
         "\tlv2:extensionData ui:idleInterface , ui:showInterface ;\n"
         "\topts:supportedOption ui:scaleFactor ;\n";
    // Input ports reach a UI anyway; the outputs, the rate code and the
    // tempo, only when asked for.
    for (const char* symbol : {rateCodeInfo().symbol, kHostTempoSymbol}) {
        t += "\tui:portNotification [\n"
             "\t\tui:plugin <" PULSEWANE_LV2_URI "> ;\n";
        t += "\t\tlv2:symbol " + turtleString(symbol) + " ;\n";
        t += "\t\tui:protocol ui:floatProtocol\n"
             "\t] ;\n";
    }
    t.replace(t.size() - 2, 1, ".");
    return t;
}
