// The text of each TTL file of the LV2 bundle, made from the core's tables
// (core/parameters.h, core/factory_bank.h, core/rate.h) and the edition's
// names (lv2/Lv2Uris.h, lv2/Lv2Ports.h), so that a name, a range, a default or a
// preset value is written in one place only. Each file declares every prefix
// it uses: a reader may load any of them alone.
#pragma once

#include <string>

// The plug-in, its UI and its ten presets, each with the file that says more.
std::string manifestTtl();

// The plug-in: identity, features, ports.
std::string pluginTtl();

// The X11 UI: what it needs of the host and what it offers.
std::string uiTtl();

// The ten factory programs as presets, each setting the five knob ports.
std::string presetsTtl();
