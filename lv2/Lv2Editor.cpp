/*
 * Ties the host's UI calls to the face. A port event is decoded here, stored through edited, and
 * passed to the face when edited asks for it; the face's own edits leave through edited without
 * passing here. Windows belong to faceHost, which is asked afresh for the shown window at each
 * call, since the user may have closed it.
 */
#include "lv2/Lv2Editor.h"

#include "core/identity.h"
#include "face/FaceScale.h"
#include "lv2/Lv2Ports.h"

#include <cstring>

namespace {

// The host's bundle path when it holds the face's pictures; otherwise the
// toolkit finds the bundle from this code's own file.
void useBundle(const char* bundlePath) {
    if (!bundlePath || !*bundlePath) return;
    tk::Bundle bundle = tk::Bundle::bundleWithPath(bundlePath);
    // One picture stands for the set: if it is not found, the override is left as it was.
    if (!bundle.pathForImageResource("tremolobk").empty())
        tk::Bundle::setBundleForClassOverride(bundle.bundlePath());
}

}  // namespace

std::unique_ptr<Lv2Editor> Lv2Editor::create(const Lv2UiFeatures& features,
                                             LV2UI_Write_Function write,
                                             LV2UI_Controller controller,
                                             const char* bundlePath) {
    // Done before the editor exists, so nothing built with it can look for a picture first.
    useBundle(bundlePath);
    std::unique_ptr<Lv2Editor> editor(new Lv2Editor(features, write, controller));
    bool shown =
        features.parent ? editor->faceHost.embedIn(features.parent) : editor->openOwnWindow();
    // A window without a native id is no use to the host, so it counts as failure; the editor is
    // destroyed on return.
    if (!shown || editor->widget() == 0) return nullptr;
    if (features.resize && features.resize->ui_resize) {
        tk::Size pixels = faceSizeInPixels(editor->faceHost.scale());
        features.resize->ui_resize(features.resize->handle, static_cast<int>(pixels.width),
                                   static_cast<int>(pixels.height));
    }
    return editor;
}

namespace {

std::optional<double> widened(std::optional<float> factor) {
    if (factor) return *factor;
    return std::nullopt;
}

}  // namespace

// Members are built in the order they are declared, and faceHost's initialiser reads hostScale, so
// hostScale must stay declared before it.
Lv2Editor::Lv2Editor(const Lv2UiFeatures& features, LV2UI_Write_Function write,
                     LV2UI_Controller controller)
    : edited(write, controller, features.touch),
      hostScale(features.scaleFactor()),
      faceHost(&edited, widened(hostScale)) {}

// Ended while the face still stands: faceHost is destroyed before edited, whose own destructor
// then finds nothing left to release.
Lv2Editor::~Lv2Editor() { edited.endOpenGestures(); }

bool Lv2Editor::openOwnWindow() { return faceHost.showFloating(kIdentity.name); }

uintptr_t Lv2Editor::widget() const {
    tk::Window* window = faceHost.shownWindow();
    return window ? window->nativeId() : 0;
}

void Lv2Editor::portEvent(uint32_t port, uint32_t bufferSize, uint32_t format,
                          const void* buffer) {
    if (format != 0 || bufferSize != sizeof(float) || !buffer) return;
    float value;
    // Copied rather than cast, as the host's buffer comes with no promise of alignment.
    std::memcpy(&value, buffer, sizeof value);
    if (int32_t sync = syncOfPort(port); sync >= 0) {
        faceHost.face()->updateSync(sync, edited.takeHostSync(sync, value));
        return;
    }
    if (port == kPortHostTempo) {
        if (edited.takeHostTempo(value)) faceHost.face()->tempoChanged();
        return;
    }
    int32_t index = port == kPortRateCode ? kFaceRateCode : knobOfPort(port);
    // A negative index is a port that is neither a knob's nor the rate code's.
    if (index < 0 || !edited.takeHostValue(index, value)) return;
    faceHost.face()->updateView(index, value);
}

int Lv2Editor::idle() {
    // Pumped before the question, so a close handled in this pass is reported by the same call.
    tk::pumpEvents();
    return faceHost.floatingClosed() ? 1 : 0;
}

int Lv2Editor::show() {
    // Only a failed reopening answers 1.
    if (faceHost.floatingClosed()) return openOwnWindow() ? 0 : 1;
    if (tk::Window* window = faceHost.shownWindow()) window->makeKeyAndOrderFront(nullptr);
    return 0;
}

int Lv2Editor::hide() {
    if (tk::Window* window = faceHost.shownWindow()) window->orderOut(nullptr);
    return 0;
}
