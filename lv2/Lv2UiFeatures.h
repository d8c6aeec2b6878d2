// What an LV2 host hands the editor at instantiate, read once out of its
// feature array: the parent window (ui:parent), the size it wants to hear of
// (ui:resize), the gestures it records automation from (ui:touch), URIDs
// (urid:map) and the options (opts:options), of which only ui:scaleFactor
// is kept. Every feature is optional here: what is missing is null and the
// editor does without it.
//
// The data stays the host's and lives as long as the UI instance.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <optional>

struct Lv2UiFeatures {
    void* parent = nullptr;  // the host's X window id
    const LV2UI_Resize* resize = nullptr;
    const LV2UI_Touch* touch = nullptr;
    const LV2_URID_Map* map = nullptr;
    const LV2_Options_Option* options = nullptr;
    // ui:idleInterface offered: the host will call our idle.
    bool idleInterface = false;

    // A null array is read as an empty one; features with a null URI and
    // data the host left null (other than ui:idleInterface, which has none)
    // count as absent.
    static Lv2UiFeatures parse(const LV2_Feature* const* features);

    // ui:scaleFactor among the options: an atom Float above 0 and finite.
    // Needs urid:map to know its keys; nothing without it.
    std::optional<float> scaleFactor() const;
};
