/*
 * Plays the host's side of an LV2 UI module through its C entry points. The constructor resolves
 * the descriptor once; each instantiate then drops the previous UI, rebuilds the feature arrays in
 * members and passes `this` as controller and feature handle. The static callbacks cast that
 * pointer back and, except for the URID map, append to `events`. Calls towards the UI go through
 * `handle_` and do nothing, or answer -1, while it is null.
 */
#include "tests/lv2ui/Lv2UiHost.h"

#include <lv2/atom/atom.h>

#include <dlfcn.h>

#include <stdexcept>

Lv2UiHost::Lv2UiHost(const std::string& modulePath, const std::string& bundlePath)
    : bundlePath_(bundlePath) {
    // RTLD_NOW makes an unresolved symbol fail here instead of at its first call; RTLD_LOCAL keeps
    // the module's symbols out of later lookups.
    module_ = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module_) throw std::runtime_error(std::string("dlopen: ") + dlerror());
    auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(module_, "lv2ui_descriptor"));
    if (!entry) throw std::runtime_error("no lv2ui_descriptor");
    descriptor_ = entry(0);
    if (!descriptor_) throw std::runtime_error("lv2ui_descriptor(0) answered null");
}

Lv2UiHost::~Lv2UiHost() { cleanup(); }

bool Lv2UiHost::instantiate(::Window parent, const Offer& offer, const char* pluginUri) {
    // The old UI must go first: the arrays cleared below are the ones it was given pointers to.
    cleanup();
    events.clear();
    features_.clear();
    options_.clear();
    map_ = {this, &Lv2UiHost::map};
    touch_ = {this, &Lv2UiHost::touch};
    resize_ = {this, &Lv2UiHost::resize};
    scale_ = offer.scaleFactor;

    // The XID itself travels in the data pointer; it is not the address of one.
    if (parent) features_.push_back({LV2_UI__parent, reinterpret_cast<void*>(parent)});
    if (offer.idleInterface) features_.push_back({LV2_UI__idleInterface, nullptr});
    if (offer.touch) features_.push_back({LV2_UI__touch, &touch_});
    if (offer.resize) features_.push_back({LV2_UI__resize, &resize_});
    if (offer.map) features_.push_back({LV2_URID__map, &map_});
    if (offer.options) {
        // The keys come from the same map the UI is offered, so both sides agree on the numbers.
        options_.push_back({LV2_OPTIONS_INSTANCE, 0, map(this, LV2_UI__scaleFactor),
                            sizeof(float), map(this, LV2_ATOM__Float), &scale_});
        // The zeroed entry ends the array. data() is taken only after this push, since growing the
        // vector may move it.
        options_.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
        features_.push_back({LV2_OPTIONS__options, options_.data()});
    }
    featureList_.clear();
    // Pointers are collected once features_ is complete, for the same reason; a null ends the
    // list.
    for (auto& f : features_) featureList_.push_back(&f);
    featureList_.push_back(nullptr);

    LV2UI_Widget widget = nullptr;
    handle_ = descriptor_->instantiate(descriptor_, pluginUri, bundlePath_.c_str(),
                                       &Lv2UiHost::write, this, &widget, featureList_.data());
    if (!handle_) return false;
    widget_ = static_cast<::Window>(reinterpret_cast<uintptr_t>(widget));
    idle_ = descriptor_->extension_data
                ? static_cast<const LV2UI_Idle_Interface*>(
                      descriptor_->extension_data(LV2_UI__idleInterface))
                : nullptr;
    show_ = descriptor_->extension_data
                ? static_cast<const LV2UI_Show_Interface*>(
                      descriptor_->extension_data(LV2_UI__showInterface))
                : nullptr;
    return true;
}

void Lv2UiHost::cleanup() {
    // idle_ and show_ keep their old values after a cleanup, so their callers test handle_ first.
    if (!handle_) return;
    descriptor_->cleanup(handle_);
    handle_ = nullptr;
    widget_ = 0;
}

void Lv2UiHost::portEvent(uint32_t port, float value) {
    if (handle_ && descriptor_->port_event)
        descriptor_->port_event(handle_, port, sizeof value, 0, &value);
}

int Lv2UiHost::idle() { return handle_ && idle_ ? idle_->idle(handle_) : -1; }
int Lv2UiHost::show() { return handle_ && show_ ? show_->show(handle_) : -1; }
int Lv2UiHost::hide() { return handle_ && show_ ? show_->hide(handle_) : -1; }

void Lv2UiHost::write(LV2UI_Controller controller, uint32_t port, uint32_t size,
                      uint32_t protocol, const void* buffer) {
    HostEvent e{HostEvent::Write};
    e.port = port;
    e.size = size;
    e.protocol = protocol;
    // Any other protocol or size leaves value at 0, with the buffer unread.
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
    auto& urids = static_cast<Lv2UiHost*>(handle)->urids_;
    // Ids start at 1, as 0 means no URID. A known URI keeps its first id, because emplace then
    // inserts nothing.
    auto [it, added] = urids.emplace(uri, static_cast<LV2_URID>(urids.size() + 1));
    return it->second;
}
