#include "lv2/Lv2Editor.h"

#include "face/controls/KnobDelegate10.h"
#include "face/FaceScale.h"

#include <cstring>

namespace {

constexpr uint32_t kOwnWindowStyle =
    tk::WindowStyleTitled | tk::WindowStyleClosable | tk::WindowStyleMiniaturizable;

// The host's bundle path when it holds the face's pictures; otherwise the
// toolkit finds the bundle from this code's own file.
void useBundle(const char* bundlePath) {
    if (!bundlePath || !*bundlePath) return;
    tk::Bundle bundle = tk::Bundle::bundleWithPath(bundlePath);
    if (!bundle.pathForImageResource("tremolobk").empty())
        tk::Bundle::setBundleForClassOverride(bundle.bundlePath());
}

}  // namespace

std::unique_ptr<Lv2Editor> Lv2Editor::create(const Lv2UiFeatures& features,
                                             LV2UI_Write_Function write,
                                             LV2UI_Controller controller,
                                             const char* bundlePath) {
    useBundle(bundlePath);
    std::unique_ptr<Lv2Editor> editor(new Lv2Editor(features, write, controller));
    bool shown = features.parent ? editor->showIn(features.parent) : editor->openOwnWindow();
    if (!shown || editor->widget() == 0) return nullptr;
    if (features.resize && features.resize->ui_resize) {
        tk::Size pixels = faceSizeInPixels(editor->faceScale_);
        features.resize->ui_resize(features.resize->handle, static_cast<int>(pixels.width),
                                   static_cast<int>(pixels.height));
    }
    return editor;
}

Lv2Editor::Lv2Editor(const Lv2UiFeatures& features, LV2UI_Write_Function write,
                     LV2UI_Controller controller)
    : edited_(write, controller, features.touch), hostScale_(features.scaleFactor()) {
    std::optional<double> hostFactor;
    if (hostScale_) hostFactor = *hostScale_;
    faceScale_ = chooseFaceScale(hostFactor);
    mainView_ = VossenUiView10::initWithFrame({0, 0, kFaceWidth, kFaceHeight}, &edited_);
    mainView_->awakeFromNib();
    // The knobs were built from the port defaults: re-sending them is no change.
    for (int32_t index = 0; index < kNumKnobParams; ++index)
        edited_.setShownValue(index, mainView_->knobView()->knobParameter(index));
}

Lv2Editor::~Lv2Editor() {
    edited_.endOpenGestures();
    mainView_->setEffect(nullptr);
    mainView_->removeFromSuperview();
    // Our child window goes with the view that stands for the host's window.
    hostParent_.reset();
    if (ownWindow_) {
        ownWindow_->setContentView(nullptr);
        ownWindow_->close();
    }
}

bool Lv2Editor::showIn(void* parent) {
    hostParent_ = tk::childViewForNativeParent(parent, {kFaceWidth, kFaceHeight});
    if (!hostParent_) return false;
    // Our child keeps its points and takes the scale's pixels, and its size
    // hints with them, before the host maps it.
    if (tk::Window* window = hostParent_->window()) window->setBackingScale(faceScale_);
    hostParent_->addSubview(mainView_);
    return true;
}

bool Lv2Editor::openOwnWindow() {
    tk::ScreenPtr screen = tk::Screen::mainScreen();
    if (!screen) return false;
    // Centred, on whole points of the window's scale: the screen's pixels
    // divided by it.
    tk::Rect pixels = screen->frame();
    auto s = static_cast<float>(faceScale_);
    tk::Rect area{pixels.x / s, pixels.y / s, pixels.width / s, pixels.height / s};
    auto whole = [](float v) { return static_cast<float>(static_cast<int32_t>(v)); };
    tk::Rect content{whole(area.x + (area.width - kFaceWidth) / 2),
                     whole(area.y + (area.height - kFaceHeight) / 2), kFaceWidth, kFaceHeight};
    auto window =
        tk::Window::create(content, kOwnWindowStyle, tk::BackingStoreBuffered, true, screen);
    if (window->nativeId() == 0) {
        window->close();
        return false;
    }
    window->setBackingScale(faceScale_);
    window->setTitle("Pulsewane");
    window->setContentView(mainView_);
    window->makeKeyAndOrderFront(nullptr);
    if (ownWindow_) ownWindow_->close();
    ownWindow_ = std::move(window);
    return true;
}

tk::Window* Lv2Editor::shownWindow() const {
    if (hostParent_) return hostParent_->window();
    return ownWindow_.get();
}

uintptr_t Lv2Editor::widget() const {
    tk::Window* window = shownWindow();
    return window ? window->nativeId() : 0;
}

void Lv2Editor::portEvent(uint32_t port, uint32_t bufferSize, uint32_t format,
                          const void* buffer) {
    if (format != 0 || bufferSize != sizeof(float) || !buffer) return;
    float value;
    std::memcpy(&value, buffer, sizeof value);
    int32_t index = -1;
    if (port >= Lv2EditedEffect::kFirstKnobPort &&
        port < Lv2EditedEffect::kFirstKnobPort + kNumKnobParams)
        index = static_cast<int32_t>(port - Lv2EditedEffect::kFirstKnobPort);
    else if (port == Lv2EditedEffect::kRateCodePort)
        index = kSampleRate;
    if (index < 0 || !edited_.takeHostValue(index, value)) return;
    mainView_->updateView(index, value);
    if (index != kSampleRate)
        edited_.setShownValue(index, mainView_->knobView()->knobParameter(index));
}

int Lv2Editor::idle() {
    tk::pumpEvents();
    return ownWindow_ && ownWindow_->isClosed() ? 1 : 0;
}

int Lv2Editor::show() {
    if (ownWindow_ && ownWindow_->isClosed()) return openOwnWindow() ? 0 : 1;
    if (tk::Window* window = shownWindow()) window->makeKeyAndOrderFront(nullptr);
    return 0;
}

int Lv2Editor::hide() {
    if (tk::Window* window = shownWindow()) window->orderOut(nullptr);
    return 0;
}
