#include "vst2/vossenCustomWindow10.h"

#include "vst2/vseditor10.h"

std::shared_ptr<vossenCustomWindow10> vossenCustomWindow10::initWithContentRect(
    tk::Rect contentRect, uint32_t styleMask, int32_t /*backing*/, bool /*defer*/,
    tk::ScreenPtr /*screen*/) {
    // Buffered, deferred and on the first screen is all this toolkit does;
    // which screen shows it is the platform's business.
    return std::shared_ptr<vossenCustomWindow10>(new vossenCustomWindow10(contentRect, styleMask));
}

vossenCustomWindow10::vossenCustomWindow10(tk::Rect contentRect, uint32_t styleMask)
    : tk::Window(contentRect, styleMask) {}

tk::Point vossenCustomWindow10::contentOriginForMainScreen(const tk::Screen* mainScreen) {
    float width = 0;
    float height = 0;
    if (mainScreen) {
        width = mainScreen->frame().width;
        height = mainScreen->frame().height;
    }
    float x = width * 0.5f - 320.0f;
    float y = 0.5f * height - 307.0f;
    return {static_cast<float>(static_cast<int32_t>(x)), static_cast<float>(static_cast<int32_t>(y))};
}

void vossenCustomWindow10::close() {
    if (_editor) _editor->editorOpen.store(false, std::memory_order_relaxed);
    tk::Window::close();
}
