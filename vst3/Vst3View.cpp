/*
 * Embeds the plug-in's face in a window the host owns and keeps it in step with the host.
 * attached() borrows the run loop from the frame, opens the display connection, embeds the face
 * and registers a timer; each tick then carries host changes to the face and pumps events. A set
 * faceHost means attached, and detach() ends that state. The host must call setFrame() before
 * attached(), and a new scale is taken only while detached.
 */
#include "vst3/Vst3View.h"

#include <cmath>
#include <cstring>

#include "core/parameters.h"
#include "face/FaceHost.h"
#include "face/FaceScale.h"
#include "vst3/Vst3Pulsewane.h"

using namespace vst3;
using namespace vst3::linux_ui;

Vst3View::Vst3View(Vst3Pulsewane& plugin) : plugin(plugin), edited(plugin) {
    static_cast<IComponent&>(plugin).addRef();
}

Vst3View::~Vst3View() {
    // Covers a view dropped without removed(); does nothing if already detached.
    detach();
    static_cast<IComponent&>(plugin).release();
}

tresult Vst3View::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    // Each base has its own table pointer, so the cast must name the interface asked for. FUnknown
    // goes through IPlugView because three bases derive from it.
    if (kFUnknownIid.matches(iid) || kIPlugViewIid.matches(iid))
        *obj = static_cast<IPlugView*>(this);
    else if (kIPlugViewContentScaleSupportIid.matches(iid))
        *obj = static_cast<IPlugViewContentScaleSupport*>(this);
    else if (kITimerHandlerIid.matches(iid))
        *obj = static_cast<ITimerHandler*>(this);
    if (!*obj) return kNoInterface;
    addRef();
    return kResultOk;
}

uint32_t Vst3View::addRef() { return references.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32_t Vst3View::release() {
    // fetch_sub returns the count before the decrement: 1 gives left 0 and deletes the view.
    uint32_t left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

tresult Vst3View::isPlatformTypeSupported(FIDString type) {
    return type && !std::strcmp(type, kPlatformTypeX11EmbedWindowID) ? kResultTrue : kResultFalse;
}

tresult Vst3View::setFrame(IPlugFrame* newFrame) {
    frame = newFrame;
    return kResultOk;
}

tresult Vst3View::attached(void* parent, FIDString type) {
    if (faceHost || !parent || isPlatformTypeSupported(type) != kResultTrue) return kResultFalse;
    // Ardour lends its run loop only through the frame, and only once the
    // editor's window exists: asked here, not before.
    void* found = nullptr;
    if (!frame || frame->queryInterface(kIRunLoopIid.tuid(), &found) != kResultOk || !found)
        return kResultFalse;
    runLoop = static_cast<IRunLoop*>(found);
    int descriptor = -1;
    connection = tk::holdEventSource(&descriptor);
    // The scale is asked once our connection to the display is open.
    if (connection) faceHost = std::make_unique<FaceHost>(&edited, hostScale);
    // The timer is registered last, so a failure at any step leaves none to unregister. The undo
    // drops the face before its connection and returns the run loop reference queryInterface
    // counted.
    if (!faceHost || !faceHost->embedIn(parent) ||
        runLoop->registerTimer(static_cast<ITimerHandler*>(this), kTimerPeriodMs) != kResultOk) {
        faceHost.reset();
        connection.reset();
        runLoop->release();
        runLoop = nullptr;
        return kResultFalse;
    }
    plugin.takeHostChanges();
    // With no code shown yet, the first pass sends any rate code other than -1.
    shownRateCode = -1;
    onTimer();
    return kResultOk;
}

void Vst3View::detach() {
    if (!faceHost) return;
    // Unregistering needs the loop, so it precedes giving up our reference.
    runLoop->unregisterTimer(static_cast<ITimerHandler*>(this));
    runLoop->release();
    runLoop = nullptr;
    // The face and its window go while our connection is still open.
    faceHost.reset();
    connection.reset();
}

tresult Vst3View::removed() {
    if (!faceHost) return kResultFalse;
    detach();
    return kResultOk;
}

// Before attaching, the scale is worked out from hostScale, so getSize() can answer early.
int Vst3View::pixelScale() const { return faceHost ? faceHost->scale() : chooseFaceScale(hostScale); }

int Vst3View::scale() const { return faceHost ? faceHost->scale() : 0; }

tresult Vst3View::getSize(ViewRect* size) {
    if (!size) return kInvalidArgument;
    const tk::Size pixels = faceSizeInPixels(pixelScale());
    *size = {0, 0, static_cast<int32_t>(pixels.width), static_cast<int32_t>(pixels.height)};
    return kResultOk;
}

tresult Vst3View::onSize(ViewRect* newSize) {
    if (!newSize) return kInvalidArgument;
    ViewRect ours{};
    getSize(&ours);
    // ours starts at 0, 0, so its right and bottom are the width and height: at scale 1, {10, 20,
    // 263, 420} matches 253 x 400.
    const bool same = newSize->right - newSize->left == ours.right &&
                      newSize->bottom - newSize->top == ours.bottom;
    return same ? kResultOk : kResultFalse;
}

tresult Vst3View::checkSizeConstraint(ViewRect* rect) {
    if (!rect) return kInvalidArgument;
    ViewRect ours{};
    getSize(&ours);
    rect->right = rect->left + ours.right;
    rect->bottom = rect->top + ours.bottom;
    return kResultTrue;
}

tresult Vst3View::setContentScaleFactor(float factor) {
    // The negated comparison also refuses NaN, which compares false with everything.
    if (!(factor > 0.0f) || !std::isfinite(factor)) return kInvalidArgument;
    // The face keeps the scale it shows at; a host that asks for the same
    // one is answered yes.
    if (faceHost) return faceScaleForFactor(factor) == faceHost->scale() ? kResultOk : kResultFalse;
    hostScale = factor;
    return kResultOk;
}

void Vst3View::showHostChanges() {
    uint32_t changed = plugin.takeHostChanges();
    VossenUiView10* face = faceHost->face();
    // Bit i of the mask is knob i; sync k sits at bit kVst3KnobCount + k.
    for (int32_t i = 0; changed && i < kNumKnobParams; ++i)
        if (changed & (1u << i)) face->updateView(i, plugin.sound().value(i));
    for (int32_t k = 0; k < kNumSyncParams; ++k)
        if (changed & (1u << (kVst3KnobCount + k)))
            face->updateSync(k, plugin.sound().sync(kSyncParameters[k].stage));
    // Tempo and rate code have no bit here, so each is compared with the value last shown.
    if (double tempo = plugin.tempo(); tempo != shownTempo) {
        shownTempo = tempo;
        face->tempoChanged();
    }
    if (int32_t code = plugin.rateCode(); code != shownRateCode) {
        shownRateCode = code;
        face->updateView(kFaceRateCode, static_cast<float>(code));
    }
}

void Vst3View::onTimer() {
    if (!faceHost) return;
    showHostChanges();
    tk::pumpEvents();
}
