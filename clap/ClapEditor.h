// ClapEditor: the CLAP edition's GUI, the VST 2 edition's face
// (VossenUiView10 and its controls) in an X11 window of ours, either inside
// the host's window (embedded) or in a top-level window of its own
// (floating). One per instance at most, between the gui extension's create
// and destroy; main thread only.
//
// Pumping: the host runs the toolkit's pump for us. On a timer (30 ms, which
// also shows the changes the host made meanwhile and the tempo the
// processing last took) and, where the host watches descriptors, when
// our X connection has input (read only: the connection is nearly always
// writable). The connection is held open from create to destroy, so the
// descriptor the host watches stays ours until we unregister it.
//
// The face's pictures are carried in the plug-in file (EmbeddedFiles.h).
//
// Scale (face/FaceScale.h): picked at create from the host's set_scale
// factor, else PULSEWANE_SCALE, else Xft.dpi, and picked again when the host
// calls set_scale before the face shows; the window that shows it takes it
// before it maps, and the face keeps it while it shows. Sizes told to the
// host are pixels, as CLAP has them: 253 x 400 times the scale.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "clap/format/core.h"
#include "clap/ClapEditedEffect.h"
#include "core/TransportFollower.h"
#include "core/identity.h"
#include "face/FaceHost.h"
#include "face/toolkit/toolkit.h"

class ClapPulsewane;
class VossenUiView10;

class ClapEditor {
public:
    static constexpr uint32_t kTimerPeriodMs = 30;

    // The face, built and registered with the host's timer and descriptor
    // support; null when no X server can be reached or the host takes
    // neither a timer nor a descriptor.
    static std::unique_ptr<ClapEditor> create(ClapPulsewane& plugin, bool floating);
    // Unregisters from the host first, then closes what it showed.
    ~ClapEditor();
    ClapEditor(const ClapEditor&) = delete;
    ClapEditor& operator=(const ClapEditor&) = delete;

    bool isFloating() const { return floating; }
    // Pixels per point (1 or 2), and the face's size in pixels at it.
    int scale() const { return faceHost->scale(); }
    uint32_t pixelWidth() const;
    uint32_t pixelHeight() const;
    // The host's factor changed (ClapPulsewane::setGuiScale): picked again,
    // unless the face already shows at its scale (then false).
    bool takeHostScale();
    // Embedded only: the face into the host's window (an X window id), in a
    // window of ours at its top-left corner. A second call moves it to the
    // new parent.
    bool setParent(unsigned long window);
    // Floating: the window shown (made anew when the user closed it) or
    // hidden. Embedded: the face goes with the host's window; nothing to do.
    bool show();
    bool hide();
    // The floating window's title ("Pulsewane" until a host suggests one).
    void suggestTitle(const char* title);

    void onTimer(clap_id id);
    void onFd(int fd, uint32_t flags);

    // What the instance tells the face.
    void showRate(int32_t code);
    void showHostChanges();
    void showAllValues();

    VossenUiView10* face() const { return faceHost ? faceHost->face() : nullptr; }
    tk::Window* floatingWindow() const { return faceHost ? faceHost->floatingWindow() : nullptr; }

private:
    ClapEditor(ClapPulsewane& plugin, bool floating);
    bool registerWithHost();
    void pump();
    // The knobs and syncs of the bits (one a parameter id) to the face.
    void show(uint32_t changed);

    ClapPulsewane& plugin;
    const bool floating;
    ClapEditedEffect edited;
    std::shared_ptr<void> connection;
    int descriptor = -1;
    bool descriptorRegistered = false;
    clap_id timer = CLAP_INVALID_ID;
    bool timerRegistered = false;
    std::unique_ptr<FaceHost> faceHost;
    bool embedded = false;
    std::string title = kIdentity.name;
    double shownTempo = TransportFollower::kDefaultTempo;
};
