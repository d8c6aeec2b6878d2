// vseditor10: the editor object the host addresses for the plug-in's face.
// One per effect: the effect creates it in its constructor (which registers
// it and sets effFlagsHasEditor) and deletes it in its destructor.
//
// Every open builds a new main view and shows it one of three ways, chosen
// by the host's handle:
//   a window reference - the host's window is hidden and closed and the face
//                        floats in a vossenCustomWindow10 of its own;
//   a parent view      - the face becomes its child and the host's window is
//                        resized so that its content is 253 x 400 points;
//   null               - the face is built and shown nowhere.
//
// Scale: each open picks the face's pixels per point, 1 or 2 (FaceScale.h:
// the host's factor, which a host may send before opening with
// effVendorSpecific 'PreS' 'AeCs', then PULSEWANE_SCALE, then Xft.dpi), and
// sets it on the window that shows the face. The rectangle the host reads is
// in pixels: 506 x 800 at 2, and the host's window is enlarged to that.
//
// Lifetime: close (and the user closing the floating window, seen at the
// next idle) releases what the open built: the floating window closes, an
// embedded face leaves the host's view, and the editor drops its references,
// so repeated opens do not pile up faces. The destructor closes whatever is
// still shown and cuts every window and view it made off from the editor
// and the effect, whatever the host left open.
//
// Threads: open, close, getRect and idle come on the host's user-interface
// thread; the thread that called open is taken as that thread. setParameter
// comes on whatever thread the host set the parameter on: on the
// user-interface thread the change reaches the controls at once; from any
// other thread it is only parked, lock-free, in a per-parameter slot, and
// idle applies the parked values in index order before it pumps the
// toolkit. The controls are never touched off the user-interface thread.
#pragma once

#include "face/FaceScale.h"
#include "face/VossenUiView10.h"
#include "vst2/VstEditedEffect.h"
#include "vst2/VstParameters.h"
#include "vst2/vossenCustomWindow10.h"
#include "face/toolkit/toolkit.h"
#include "vst2/format/AEffGUIEditor.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class VstXSynth;

class vseditor10 : public AEffGUIEditor {
public:
    // The face's size: the main view's frame, the floating window's content
    // and what the host's window is enlarged to.
    static constexpr float kFaceWidth = kFacePointWidth;
    static constexpr float kFaceHeight = kFacePointHeight;

    explicit vseditor10(AudioEffect* effect);
    ~vseditor10() override;

    // The effect every main view is built for; called once, right after
    // construction.
    void setSynth(VstXSynth* synth);

    // Always true. The rectangle is the whole face until the first open, at
    // the scale an open would pick then; open sets it to 100 x 100, and to
    // the face at its scale when it resizes a host's window.
    bool open(void* ptr) override;
    bool getRect(ERect** rect) override;
    void close() override;
    // The host's idle request is the user-interface thread's pump.
    void idle() override;
    // A change the effect reports (only while editorOpen), any index.
    void setParameter(int32_t index, float value) override;

    // The display scale the host reports (effVendorSpecific 'PreS' 'AeCs'),
    // for the opens that follow; a factor that is not a number above 0 says
    // nothing, and the other sources decide again.
    void setScaleFactor(float factor);
    // The face's pixels per point: what the last open that showed the face
    // picked (1 before any; an open with a null handle shows nothing and
    // picks nothing).
    int getScale() const { return faceScale; }

    // The host's window frame after an embedded open: same origin, the face's
    // width, and the face's height plus the window's non-content part (the
    // frame height less the content view's, none counting as 0), truncated.
    static tk::Rect enlargedHostFrame(tk::Rect windowFrame, const tk::View* contentView);

    // What the last open built, while it is held; null after close.
    VossenUiView10* getMainView() const { return mainView.get(); }
    vossenCustomWindow10* getFloatingWindow() const { return floatingWindow.get(); }

    // Read by the effect on any thread before it reports a change; written
    // on the user-interface thread by open, close and the floating window.
    std::atomic<bool> editorOpen{false};

private:
    void showFloating(void* handle);
    void showEmbedded(void* handle);
    void applyPendingValues();
    void clearPendingValues();
    // Drops the faces nothing shows any more: closed windows and their views.
    void releaseClosedWindows();

    ERect faceRect() const;

    std::shared_ptr<VossenUiView10> mainView;
    std::optional<double> hostScaleFactor;
    int faceScale = 1;
    bool openedOnce = false;
    // What every main view edits: the effect, through the face's interface.
    VstEditedEffect editedEffect;
    std::shared_ptr<vossenCustomWindow10> floatingWindow;

    // Floating windows of earlier opens that are still shown (an open
    // without a close), held until they close.
    std::vector<std::shared_ptr<vossenCustomWindow10>> earlierWindows;
    // Every main view built and not yet gone, to cut off when the editor goes.
    std::vector<std::weak_ptr<VossenUiView10>> builtViews;
    // The host's parent view of the last embedded open, held until close.
    tk::ViewPtr hostParent;

    // A change from another thread, parked for the next idle.
    struct PendingValue {
        std::atomic<float> value{0.0f};
        std::atomic<bool> dirty{false};
    };
    static constexpr int32_t kPendingSlots = kNumParams;
    PendingValue pending[kPendingSlots];
    std::atomic<std::thread::id> uiThread{};
};
