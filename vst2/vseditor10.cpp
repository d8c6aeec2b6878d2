#include "vst2/vseditor10.h"

#include "face/FaceHost.h"
#include "vst2/VstXSynth.h"

#include <algorithm>

namespace {

bool onThread(const std::atomic<std::thread::id>& thread) {
    return thread.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

}  // namespace

vseditor10::vseditor10(AudioEffect* effect) : AEffGUIEditor(effect) {
    // Linux hosts size their window from the rectangle, some before the
    // first open: answer the whole face until open says otherwise (getRect
    // brings it to the scale then in effect).
    rect = faceRect();
}

ERect vseditor10::faceRect() const {
    tk::Size size = faceSizeInPixels(faceScale);
    return ERect{0, 0, static_cast<int16_t>(size.height), static_cast<int16_t>(size.width)};
}

bool vseditor10::getRect(ERect** ppRect) {
    if (ppRect && !openedOnce) {
        faceScale = chooseFaceScale(hostScaleFactor);
        rect = faceRect();
    }
    return AEffGUIEditor::getRect(ppRect);
}

void vseditor10::setScaleFactor(float factor) {
    if (faceScaleForFactor(factor))
        hostScaleFactor = factor;
    else
        hostScaleFactor.reset();
}

vseditor10::~vseditor10() {
    auto cutOff = [](vossenCustomWindow10& window) {
        window.setEditor(nullptr);
        if (!window.isClosed()) window.close();
    };
    if (floatingWindow) cutOff(*floatingWindow);
    for (auto& window : earlierWindows) cutOff(*window);
    for (auto& weak : builtViews) {
        if (auto view = weak.lock()) {
            view->setEffect(nullptr);
            view->removeFromSuperview();
        }
    }
}

void vseditor10::setSynth(VstXSynth* newSynth) {
    editedEffect = VstEditedEffect(newSynth);
}

bool vseditor10::open(void* ptr) {
    uiThread.store(std::this_thread::get_id(), std::memory_order_relaxed);

    // A window of an earlier open that still shows keeps showing.
    if (floatingWindow && !floatingWindow->isClosed())
        earlierWindows.push_back(std::move(floatingWindow));
    floatingWindow.reset();
    releaseClosedWindows();
    rect = ERect{0, 0, 100, 100};
    openedOnce = true;

    // The new face reads every value from the effect: older parked ones are stale.
    clearPendingValues();
    mainView = FaceHost::buildFace(&editedEffect);
    std::erase_if(builtViews, [](const auto& weak) { return weak.expired(); });
    builtViews.push_back(mainView);

    if (auto hostWindow = tk::Window::initWithWindowRef(ptr)) {
        hostWindow->orderOut(hostWindow.get());
        hostWindow->close();
        showFloating(ptr);
    } else if (ptr) {
        showEmbedded(ptr);
    }
    editorOpen.store(true, std::memory_order_relaxed);
    return true;
}

void vseditor10::showFloating(void* handle) {
    faceScale = chooseFaceScale(hostScaleFactor);
    // The window's points at its scale: the screen's pixels divided by it.
    tk::ScreenPtr main = tk::Screen::mainScreen();
    std::optional<tk::Screen> inPoints;
    if (main) {
        tk::Rect f = main->frame();
        auto s = static_cast<float>(faceScale);
        inPoints.emplace(tk::Rect{f.x / s, f.y / s, f.width / s, f.height / s});
    }
    tk::Point origin =
        vossenCustomWindow10::contentOriginForMainScreen(inPoints ? &*inPoints : nullptr);
    std::vector<tk::ScreenPtr> screens = tk::Screen::screens();
    tk::ScreenPtr firstScreen = screens.empty() ? nullptr : screens[0];

    auto window = vossenCustomWindow10::initWithContentRect(
        {origin.x, origin.y, kFaceWidth, kFaceHeight}, FaceHost::kFloatingStyle, tk::BackingStoreBuffered,
        true, firstScreen);
    window->setBackingScale(faceScale);
    window->setEditor(this);
    window->setWinPoinerRef(handle);
    window->setLevel(tk::windowLevelForKey(tk::kFloatingWindowLevelKey));
    window->setBackgroundColor(tk::Color::blackColor());
    window->setOpaque(false);
    window->setContentView(mainView);
    window->display();
    window->setAutodisplay(true);
    floatingWindow = window;
    window->makeKeyAndOrderFront(nullptr);
}

tk::Rect vseditor10::enlargedHostFrame(tk::Rect windowFrame, const tk::View* contentView) {
    float contentHeight = contentView ? contentView->frame().height : 0.0f;
    auto nonContent = static_cast<int32_t>(windowFrame.height - contentHeight);
    return {windowFrame.x, windowFrame.y, kFaceWidth,
            static_cast<float>(nonContent + static_cast<int32_t>(kFaceHeight))};
}

void vseditor10::showEmbedded(void* handle) {
    tk::ViewPtr parent = tk::viewForHandle(handle);
    if (!parent) return;  // nothing the toolkit can take as a view: shown nowhere
    // Asked now that the host's window holds our connection to its display.
    faceScale = chooseFaceScale(hostScaleFactor);
    if (tk::Window* window = parent->window()) {
        // The host's window keeps its pixels; its frame is now in the face's points.
        window->setBackingScale(faceScale);
        tk::Rect frame = enlargedHostFrame(window->frame(), window->contentView());
        rect = faceRect();
        window->setFrame(frame, true, true);
    }
    parent->addSubview(mainView);
    hostParent = std::move(parent);
}

void vseditor10::close() {
    if (editorOpen.load(std::memory_order_relaxed) && floatingWindow) floatingWindow->close();
    editorOpen.store(false, std::memory_order_relaxed);

    // Nothing shows this open's face any more: let it go.
    floatingWindow.reset();
    releaseClosedWindows();
    // Embedded faces, this open's and any earlier one's, leave the host's views.
    for (auto& weak : builtViews)
        if (auto view = weak.lock(); view && view->superview()) view->removeFromSuperview();
    mainView.reset();
    hostParent.reset();
    clearPendingValues();
}

void vseditor10::idle() {
    applyPendingValues();
    tk::pumpEvents();
    // The user may have closed the floating window during the pump.
    if (floatingWindow && floatingWindow->isClosed()) {
        floatingWindow.reset();
        mainView.reset();
        clearPendingValues();
    }
    releaseClosedWindows();
}

void vseditor10::setParameter(int32_t index, float value) {
    bool slotted = index >= 0 && index < kPendingSlots;
    if (onThread(uiThread)) {
        // This change is newer than anything parked for the same parameter.
        if (slotted) pending[index].dirty.store(false, std::memory_order_relaxed);
        if (mainView) mainView->updateView(faceIndexOfParameter(index), value);
        return;
    }
    // Off the user-interface thread only the slots are touched; an index
    // outside 0..5 would change no control, so it has no slot.
    if (!slotted) return;
    pending[index].value.store(value, std::memory_order_relaxed);
    pending[index].dirty.store(true, std::memory_order_release);
}

void vseditor10::applyPendingValues() {
    for (int32_t index = 0; index < kPendingSlots; ++index) {
        PendingValue& slot = pending[index];
        if (!slot.dirty.exchange(false, std::memory_order_acquire)) continue;
        float value = slot.value.load(std::memory_order_relaxed);
        if (mainView && editorOpen.load(std::memory_order_relaxed))
            mainView->updateView(faceIndexOfParameter(index), value);
    }
}

void vseditor10::clearPendingValues() {
    for (auto& slot : pending) slot.dirty.store(false, std::memory_order_relaxed);
}

void vseditor10::releaseClosedWindows() {
    std::erase_if(earlierWindows, [](const auto& window) { return window->isClosed(); });
}
