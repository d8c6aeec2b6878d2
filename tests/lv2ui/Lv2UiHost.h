// The UI module loaded as suil loads it for a host: dlopen of
// pulsewane_ui.so, lv2ui_descriptor(0), instantiate with the bundle path
// and the features a host offers (ui:parent with the host window's XID,
// ui:idleInterface, ui:touch, ui:resize, urid:map, opts:options with
// ui:scaleFactor), the idle and show interfaces from extension_data, and
// cleanup. Everything the UI tells the host (port writes, touches, resize
// requests) is written down in order.
#pragma once

#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <X11/Xlib.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct HostEvent {
    enum Kind { Write, Touch, Resize } kind;
    uint32_t port = 0;      // Write, Touch
    uint32_t size = 0;      // Write: the buffer size
    uint32_t protocol = 0;  // Write
    float value = 0;        // Write
    bool grabbed = false;   // Touch
    int width = 0, height = 0;  // Resize
};

class Lv2UiHost {
public:
    // Which optional features the host offers.
    struct Offer {
        bool touch = true;
        bool resize = true;
        bool idleInterface = true;
        bool map = true;
        bool options = true;
        float scaleFactor = 1.0f;
    };

    // Loads the module; throws std::runtime_error when it cannot.
    explicit Lv2UiHost(const std::string& modulePath, const std::string& bundlePath);
    // Cleans up a UI still there; keeps the module loaded, as hosts do.
    ~Lv2UiHost();
    Lv2UiHost(const Lv2UiHost&) = delete;
    Lv2UiHost& operator=(const Lv2UiHost&) = delete;

    const LV2UI_Descriptor* descriptor() const { return descriptorPtr; }

    // parent 0: no ui:parent. False when the UI answered null.
    bool instantiate(::Window parent, const Offer& offer,
                     const char* pluginUri = "urn:brennick-music:pulsewane");
    void cleanup();
    bool instantiated() const { return handle != nullptr; }
    ::Window widget() const { return widgetValue; }

    void portEvent(uint32_t port, float value);
    // Through ui:idleInterface.
    int idle();
    // Through ui:showInterface.
    int show();
    int hide();

    std::vector<HostEvent> events;

private:
    static void write(LV2UI_Controller controller, uint32_t port, uint32_t size,
                      uint32_t protocol, const void* buffer);
    static void touch(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed);
    static int resize(LV2UI_Feature_Handle handle, int width, int height);
    static LV2_URID map(LV2_URID_Map_Handle handle, const char* uri);

    void* module = nullptr;
    std::string bundlePath;
    const LV2UI_Descriptor* descriptorPtr = nullptr;
    LV2UI_Handle handle = nullptr;
    ::Window widgetValue = 0;
    const LV2UI_Idle_Interface* idlePtr = nullptr;
    const LV2UI_Show_Interface* showPtr = nullptr;

    // The features, alive as long as the UI.
    std::map<std::string, LV2_URID> urids;
    LV2_URID_Map mapValue{};
    LV2UI_Touch touchValue{};
    LV2UI_Resize resizeValue{};
    float scale = 1.0f;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> features;
    std::vector<const LV2_Feature*> featureList;
};
