// The UI module's one export: lv2ui_descriptor, for the UI (ui:X11UI) of
// the plug-in (core/identity.h). The C entry points only translate: the
// editor object does the work, and no exception crosses into the host.
#include "core/identity.h"
#include "lv2/Lv2Editor.h"
#include "lv2/Lv2UiFeatures.h"

#include <lv2/ui/ui.h>

#include <cstring>
#include <new>

namespace {

// The cast holds only for a handle that instantiate returned, which is an Lv2Editor pointer
// released as void.
Lv2Editor* editorOf(LV2UI_Handle handle) { return static_cast<Lv2Editor*>(handle); }

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
    // Another plug-in's URI, or no place to put the widget, is refused before an editor is made.
    if (!pluginUri || std::strcmp(pluginUri, kIdentity.lv2Uri) != 0 || !widget) return nullptr;
    try {
        auto editor =
            Lv2Editor::create(Lv2UiFeatures::parse(features), write, controller, bundlePath);
        if (!editor) return nullptr;
        *widget = reinterpret_cast<LV2UI_Widget>(editor->widget());
        // From here the host owns the editor, until cleanup deletes it. Up to this line the smart
        // pointer does, so a throw from widget() still destroys the editor on its way to the
        // catch.
        return editor.release();
    } catch (...) {
        return nullptr;
    }
}

void cleanup(LV2UI_Handle handle) { delete editorOf(handle); }

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t bufferSize, uint32_t format,
               const void* buffer) {
    editorOf(handle)->portEvent(port, bufferSize, format, buffer);
}

int idle(LV2UI_Handle handle) { return editorOf(handle)->idle(); }
int show(LV2UI_Handle handle) { return editorOf(handle)->show(); }
int hide(LV2UI_Handle handle) { return editorOf(handle)->hide(); }

// extensionData gives the host the addresses of these two tables, so they live as long as the
// module, not as long as one editor.
const LV2UI_Idle_Interface kIdleInterface{idle};
const LV2UI_Show_Interface kShowInterface{show, hide};

const void* extensionData(const char* uri) {
    if (!uri) return nullptr;
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &kIdleInterface;
    if (std::strcmp(uri, LV2_UI__showInterface) == 0) return &kShowInterface;
    return nullptr;
}

const LV2UI_Descriptor kDescriptor{kIdentity.lv2UiUri, instantiate, cleanup, portEvent, extensionData};

}  // namespace

// A host counts up from 0 until it gets null: index 0 gives the one UI, index 1 ends the list.
LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}
