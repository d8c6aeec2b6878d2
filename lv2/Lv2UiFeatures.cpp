/*
 * Walks the host's null-terminated feature array once, matching URIs by their text and keeping the
 * data pointers without copying what they point to. The scale factor is looked up only on request,
 * because it needs both the options and the URID map, and the array may give those in either
 * order.
 */
#include "lv2/Lv2UiFeatures.h"

#include <lv2/atom/atom.h>

#include <cmath>
#include <cstring>

Lv2UiFeatures Lv2UiFeatures::parse(const LV2_Feature* const* features) {
    Lv2UiFeatures found;
    if (!features) return found;
    for (const LV2_Feature* const* f = features; *f; ++f) {
        const char* uri = (*f)->URI;
        void* data = (*f)->data;
        if (!uri) continue;
        // Tested before the null check below, which would otherwise skip it, as this feature
        // carries no data. If a URI comes twice, the later entry with data wins.
        if (std::strcmp(uri, LV2_UI__idleInterface) == 0) {
            found.idleInterface = true;
        } else if (!data) {
            continue;
        } else if (std::strcmp(uri, LV2_UI__parent) == 0) {
            found.parent = data;
        } else if (std::strcmp(uri, LV2_UI__resize) == 0) {
            found.resize = static_cast<const LV2UI_Resize*>(data);
        } else if (std::strcmp(uri, LV2_UI__touch) == 0) {
            found.touch = static_cast<const LV2UI_Touch*>(data);
        } else if (std::strcmp(uri, LV2_URID__map) == 0) {
            found.map = static_cast<const LV2_URID_Map*>(data);
        } else if (std::strcmp(uri, LV2_OPTIONS__options) == 0) {
            found.options = static_cast<const LV2_Options_Option*>(data);
        }
    }
    return found;
}

std::optional<float> Lv2UiFeatures::scaleFactor() const {
    if (!options || !map || !map->map) return std::nullopt;
    const LV2_URID scaleKey = map->map(map->handle, LV2_UI__scaleFactor);
    const LV2_URID floatType = map->map(map->handle, LV2_ATOM__Float);
    // The array ends with an entry of key 0 and no value.
    for (const LV2_Options_Option* o = options; o->key != 0 || o->value; ++o) {
        // A map that fails returns 0, and 0 must not match an entry whose own key is 0.
        if (o->key != scaleKey || scaleKey == 0) continue;
        // An entry of the wrong type or size is passed over, and the search goes on to the next.
        if (o->type != floatType || o->size != sizeof(float) || !o->value) continue;
        float scale;
        std::memcpy(&scale, o->value, sizeof scale);
        if (std::isfinite(scale) && scale > 0.0f) return scale;
    }
    return std::nullopt;
}
