// Vst3View: the VST 3 edition's editor, the face every edition shows
// (face/FaceHost.h) embedded in the host's X window ("X11EmbedWindowID")
// at 253 x 400 points, one per createView("editor"), holding its instance.
// Main thread only.
//
// Pumping: the host's run loop, reached through the frame it sets, runs a
// timer of ours (30 ms) that passes the X events, shows the changes the
// host made meanwhile (the tempo the processing last took among them) and
// redraws; no descriptor is watched, since
// Qtractor's loop never tests the highest one. Without a run loop the view
// does not attach.
//
// Scale: the host's content scale factor (IPlugViewContentScaleSupport),
// taken until the face shows, else PULSEWANE_SCALE, else Xft.dpi; sizes
// are pixels, 253 x 400 times the scale, and fixed.
#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "core/TransportFollower.h"
#include "vst3/format/view.h"
#include "vst3/Vst3EditedEffect.h"

class FaceHost;
class Vst3Pulsewane;

class Vst3View final : public vst3::IPlugView,
                       public vst3::IPlugViewContentScaleSupport,
                       public vst3::linux_ui::ITimerHandler {
public:
    static constexpr uint64_t kTimerPeriodMs = 30;

    // Counted from 1; holds a reference to `plugin` until it goes.
    explicit Vst3View(Vst3Pulsewane& plugin);

    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override;
    uint32_t release() override;

    vst3::tresult isPlatformTypeSupported(vst3::FIDString type) override;
    vst3::tresult attached(void* parent, vst3::FIDString type) override;
    vst3::tresult removed() override;
    vst3::tresult onWheel(float) override { return vst3::kResultFalse; }
    vst3::tresult onKeyDown(vst3::char16, int16_t, int16_t) override { return vst3::kResultFalse; }
    vst3::tresult onKeyUp(vst3::char16, int16_t, int16_t) override { return vst3::kResultFalse; }
    vst3::tresult getSize(vst3::ViewRect* size) override;
    vst3::tresult onSize(vst3::ViewRect* newSize) override;
    vst3::tresult onFocus(vst3::TBool) override { return vst3::kResultOk; }
    vst3::tresult setFrame(vst3::IPlugFrame* frame) override;
    vst3::tresult canResize() override { return vst3::kResultFalse; }
    vst3::tresult checkSizeConstraint(vst3::ViewRect* rect) override;

    vst3::tresult setContentScaleFactor(float factor) override;

    void onTimer() override;

    // For tests and tools: the face's scale while attached, else 0.
    int scale() const;

private:
    ~Vst3View();
    void detach();
    int pixelScale() const;
    void showHostChanges();

    std::atomic<uint32_t> references{1};
    Vst3Pulsewane& plugin;
    Vst3EditedEffect edited;
    vst3::IPlugFrame* frame = nullptr;
    vst3::linux_ui::IRunLoop* runLoop = nullptr;
    std::optional<double> hostScale;
    // Our connection to the display, open while the face shows.
    std::shared_ptr<void> connection;
    std::unique_ptr<FaceHost> faceHost;
    int32_t shownRateCode = -1;
    double shownTempo = TransportFollower::kDefaultTempo;
};
