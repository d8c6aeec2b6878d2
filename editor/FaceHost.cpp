#include "editor/FaceHost.h"

#include "editor/FaceScale.h"
#include "editor/VossenUiView10.h"

std::unique_ptr<FaceHost> FaceHost::open(EditedEffect& effect, std::optional<double> hostFactor) {
    std::unique_ptr<FaceHost> host(new FaceHost);
    host->connection = tk::holdEventSource(&host->connectionDescriptor);
    if (!host->connection || host->connectionDescriptor < 0) return nullptr;
    host->faceScale = chooseFaceScale(hostFactor);
    host->mainView = VossenUiView10::initWithFrame({0, 0, kFacePointWidth, kFacePointHeight}, &effect);
    host->mainView->awakeFromNib();
    return host;
}

FaceHost::~FaceHost() {
    if (mainView) {
        mainView->setEffect(nullptr);
        mainView->removeFromSuperview();
    }
    mainView.reset();
    hostParent.reset();
    connection.reset();
}

uint32_t FaceHost::pixelWidth() const { return static_cast<uint32_t>(kFacePointWidth) * faceScale; }
uint32_t FaceHost::pixelHeight() const { return static_cast<uint32_t>(kFacePointHeight) * faceScale; }

bool FaceHost::chooseScaleAgain(std::optional<double> hostFactor, bool shows) {
    if (shows || hostParent) return false;
    faceScale = chooseFaceScale(hostFactor);
    return true;
}

bool FaceHost::embedIn(unsigned long id) {
    if (id == 0) return false;
    // A window of ours at the face's fixed size, at the top-left of the
    // host's, which sizes itself from the size we answer.
    tk::ViewPtr parent = tk::childViewForNativeParent(reinterpret_cast<void*>(static_cast<uintptr_t>(id)),
                                                      {kFacePointWidth, kFacePointHeight});
    if (!parent) return false;
    // Our child keeps its points and takes the scale's pixels, with its
    // size hints, before the host maps it.
    if (tk::Window* child = parent->window()) child->setBackingScale(faceScale);
    mainView->removeFromSuperview();
    parent->addSubview(mainView);
    hostParent = std::move(parent);
    pump();
    return true;
}

void FaceHost::pump() { tk::pumpEvents(); }

void FaceHost::show(int32_t index, float value) {
    if (mainView) mainView->updateView(index, value);
}
