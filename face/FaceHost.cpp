/*
 * Keeps one face view for its whole life and moves it between two holders, a child view in the
 * host's window or a floating window. The scale is put on a window before the face goes into it,
 * so it can change just while neither holder shows the face. Both ways of showing obtain the new
 * holder first and, if that fails, return with the face where it was.
 */
#include "face/FaceHost.h"

#include "face/FaceScale.h"

std::shared_ptr<VossenUiView10> FaceHost::buildFace(EditedEffect* effect) {
    auto view = VossenUiView10::initWithFrame({0, 0, kFacePointWidth, kFacePointHeight}, effect);
    view->awakeFromNib();
    return view;
}

FaceHost::FaceHost(EditedEffect* effect, std::optional<double> hostFactor)
    : mainView(buildFace(effect)), faceScale(chooseFaceScale(hostFactor)) {}

FaceHost::~FaceHost() {
    mainView->setEffect(nullptr);
    mainView->removeFromSuperview();
    // Our child window goes with the view that stands for the host's window.
    hostParent.reset();
    if (window) {
        window->setContentView(nullptr);
        // The user may have closed the window already.
        if (!window->isClosed()) window->close();
    }
}

bool FaceHost::repickScale(std::optional<double> hostFactor) {
    if (shows()) return false;
    faceScale = chooseFaceScale(hostFactor);
    return true;
}

bool FaceHost::embedIn(void* nativeParent) {
    tk::ViewPtr parent =
        tk::childViewForNativeParent(nativeParent, {kFacePointWidth, kFacePointHeight});
    if (!parent) return false;
    // Our child keeps its points and takes the scale's pixels, and its size
    // hints with them, before the host maps it.
    if (tk::Window* child = parent->window()) child->setBackingScale(faceScale);
    // Our shared pointer keeps the face alive between parents; the old parent is let go last, by
    // the assignment to hostParent.
    mainView->removeFromSuperview();
    parent->addSubview(mainView);
    hostParent = std::move(parent);
    return true;
}

bool FaceHost::showFloating(const std::string& title) {
    if (!window || window->isClosed()) {
        tk::ScreenPtr screen = tk::Screen::mainScreen();
        if (!screen) return false;
        // Centred, on whole points of the window's scale: the screen's
        // pixels divided by it.
        tk::Rect pixels = screen->frame();
        auto s = static_cast<float>(faceScale);
        tk::Rect area{pixels.x / s, pixels.y / s, pixels.width / s, pixels.height / s};
        auto whole = [](float v) { return static_cast<float>(static_cast<int32_t>(v)); };
        // On a 1920 x 1080 screen at scale 2 the area is 960 x 540 points: x is 353.5, cut to 353,
        // and y is 70.
        tk::Rect content{whole(area.x + (area.width - kFacePointWidth) / 2),
                         whole(area.y + (area.height - kFacePointHeight) / 2), kFacePointWidth,
                         kFacePointHeight};
        auto made =
            tk::Window::create(content, kFloatingStyle, tk::BackingStoreBuffered, true, screen);
        // A native id of 0 means no window was had; the face has not moved yet.
        if (made->nativeId() == 0) {
            made->close();
            return false;
        }
        made->setBackingScale(faceScale);
        made->setTitle(title);
        made->setContentView(mainView);
        if (window) window->close();
        window = std::move(made);
    }
    window->makeKeyAndOrderFront(nullptr);
    return true;
}

tk::Window* FaceHost::shownWindow() const {
    if (hostParent) return hostParent->window();
    return window.get();
}

void FaceHost::dropClosedWindow() {
    if (floatingClosed()) window.reset();
}
