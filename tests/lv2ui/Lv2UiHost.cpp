/*
 * Drives an LV2 UI through its C descriptor and records what it calls back with. The constructor
 * resolves the descriptor, and instantiate builds the feature array and obtains the handle that
 * the later calls need. Static callbacks get the object back through the opaque pointer given to
 * the UI, then append to the shared event list. The feature structs, options and scale are members
 * because the UI receives pointers to them.
 */
#include "tests/lv2ui/Lv2UiHost.h"

#include <lv2/atom/atom.h>

#include <dlfcn.h>

#include <stdexcept>

Lv2UiHost::Lv2UiHost(const std::string& modulePath, const std::string& bundlePath)
    : bundlePath(bundlePath) {
    module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) throw std::runtime_error(std::string("dlopen: ") + dlerror());
    auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(module, "lv2ui_descriptor"));
    if (!entry) throw std::runtime_error("no lv2ui_descriptor");
    descriptorPtr = entry(0);
    if (!descriptorPtr) throw std::runtime_error("lv2ui_descriptor(0) answered null");
}

Lv2UiHost::~Lv2UiHost() { cleanup(); }

bool Lv2UiHost::instantiate(::Window parent, const Offer& offer, const char* pluginUri) {
    // The old UI has to go first: the vectors cleared below hold the features and options it was
    // given pointers to.
    cleanup();
    events.clear();
    features.clear();
    options.clear();
    mapValue = {this, &Lv2UiHost::map};
    touchValue = {this, &Lv2UiHost::touch};
    resizeValue = {this, &Lv2UiHost::resize};
    scale = offer.scaleFactor;

    if (parent) features.push_back({LV2_UI__parent, reinterpret_cast<void*>(parent)});
    if (offer.idleInterface) features.push_back({LV2_UI__idleInterface, nullptr});
    if (offer.touch) features.push_back({LV2_UI__touch, &touchValue});
    if (offer.resize) features.push_back({LV2_UI__resize, &resizeValue});
    if (offer.map) features.push_back({LV2_URID__map, &mapValue});
    if (offer.options) {
        // On a fresh host the braces evaluate left to right, so the scale factor URI becomes 1 and
        // the float type 2. The option carries the address of the member, not a copy.
        options.push_back({LV2_OPTIONS_INSTANCE, 0, map(this, LV2_UI__scaleFactor), sizeof(float),
                           map(this, LV2_ATOM__Float), &scale});
        // The zeroed entry ends the array, which carries no count.
        options.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
        features.push_back({LV2_OPTIONS__options, options.data()});
    }
    featureList.clear();
    // Addresses are taken only once the features are complete, since a later push_back could
    // reallocate and leave them dangling.
    for (auto& f : features) featureList.push_back(&f);
    featureList.push_back(nullptr);

    LV2UI_Widget widget = nullptr;
    handle = descriptorPtr->instantiate(descriptorPtr, pluginUri, bundlePath.c_str(),
                                        &Lv2UiHost::write, this, &widget, featureList.data());
    if (!handle) return false;
    // For an X11 UI the widget pointer carries a window ID, not an address.
    widgetValue = static_cast<::Window>(reinterpret_cast<uintptr_t>(widget));
    idlePtr = descriptorPtr->extension_data
                  ? static_cast<const LV2UI_Idle_Interface*>(
                        descriptorPtr->extension_data(LV2_UI__idleInterface))
                  : nullptr;
    showPtr = descriptorPtr->extension_data
                  ? static_cast<const LV2UI_Show_Interface*>(
                        descriptorPtr->extension_data(LV2_UI__showInterface))
                  : nullptr;
    return true;
}

void Lv2UiHost::cleanup() {
    // Makes repeated calls harmless. The interface pointers stay set, but idle, show and hide test
    // the handle first.
    if (!handle) return;
    descriptorPtr->cleanup(handle);
    handle = nullptr;
    widgetValue = 0;
}

void Lv2UiHost::portEvent(uint32_t port, float value) {
    if (handle && descriptorPtr->port_event)
        descriptorPtr->port_event(handle, port, sizeof value, 0, &value);
}

int Lv2UiHost::idle() { return handle && idlePtr ? idlePtr->idle(handle) : -1; }
int Lv2UiHost::show() { return handle && showPtr ? showPtr->show(handle) : -1; }
int Lv2UiHost::hide() { return handle && showPtr ? showPtr->hide(handle) : -1; }

void Lv2UiHost::write(LV2UI_Controller controller, uint32_t port, uint32_t size,
                      uint32_t protocol, const void* buffer) {
    HostEvent e{HostEvent::Write};
    e.port = port;
    e.size = size;
    e.protocol = protocol;
    // Other protocols or sizes are still recorded, with value left at 0.
    if (protocol == 0 && size == sizeof(float)) e.value = *static_cast<const float*>(buffer);
    static_cast<Lv2UiHost*>(controller)->events.push_back(e);
}

void Lv2UiHost::touch(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed) {
    HostEvent e{HostEvent::Touch};
    e.port = port;
    e.grabbed = grabbed;
    static_cast<Lv2UiHost*>(handle)->events.push_back(e);
}

int Lv2UiHost::resize(LV2UI_Feature_Handle handle, int width, int height) {
    HostEvent e{HostEvent::Resize};
    e.width = width;
    e.height = height;
    static_cast<Lv2UiHost*>(handle)->events.push_back(e);
    return 0;
}

LV2_URID Lv2UiHost::map(LV2_URID_Map_Handle handle, const char* uri) {
    auto& urids = static_cast<Lv2UiHost*>(handle)->urids;
    // The ID is computed before insertion, so numbering starts at 1, as 0 is no valid URID. A
    // known URI keeps its first ID, even across instantiations.
    auto [it, added] = urids.emplace(uri, static_cast<LV2_URID>(urids.size() + 1));
    return it->second;
}
