#include "clap/ClapEditor.h"

#include <mutex>
#include <string>

#include "clap/format/ext.h"
#include "clap/ClapParameters.h"
#include "clap/ClapPulsewane.h"
#include "clap/EmbeddedFiles.h"
#include "core/parameters.h"
#include "face/FaceScale.h"
#include "face/VossenUiView10.h"

namespace {

// The pictures' folder, written once per process and handed to the toolkit,
// which finds every resource through it from then on.
void useEmbeddedBundle() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::string folder = writeEmbeddedBundle();
        if (!folder.empty()) tk::Bundle::setBundleForClassOverride(folder);
    });
}

}  // namespace

ClapEditor::ClapEditor(ClapPulsewane& plugin, bool floating)
    : plugin(plugin), floating(floating), edited(plugin) {}

std::unique_ptr<ClapEditor> ClapEditor::create(ClapPulsewane& plugin, bool floating) {
    std::unique_ptr<ClapEditor> editor(new ClapEditor(plugin, floating));
    editor->connection = tk::holdEventSource(&editor->descriptor);
    if (!editor->connection || editor->descriptor < 0) return nullptr;
    if (!editor->registerWithHost()) return nullptr;
    useEmbeddedBundle();
    // The scale is asked now that our connection to the display is open.
    editor->faceHost = std::make_unique<FaceHost>(&editor->edited, plugin.guiScaleFactor());
    return editor;
}

uint32_t ClapEditor::pixelWidth() const {
    return static_cast<uint32_t>(faceSizeInPixels(scale()).width);
}

uint32_t ClapEditor::pixelHeight() const {
    return static_cast<uint32_t>(faceSizeInPixels(scale()).height);
}

bool ClapEditor::takeHostScale() { return faceHost->repickScale(plugin.guiScaleFactor()); }

bool ClapEditor::registerWithHost() {
    const auto& ext = plugin.hostExtensions();
    const clap_host_t* host = plugin.host();
    if (ext.timer && ext.timer->register_timer && ext.timer->unregister_timer)
        timerRegistered = ext.timer->register_timer(host, kTimerPeriodMs, &timer);
    if (ext.fd && ext.fd->register_fd && ext.fd->unregister_fd)
        descriptorRegistered = ext.fd->register_fd(host, descriptor, CLAP_POSIX_FD_READ);
    return timerRegistered || descriptorRegistered;
}

ClapEditor::~ClapEditor() {
    const auto& ext = plugin.hostExtensions();
    const clap_host_t* host = plugin.host();
    // While the descriptor is still open: the host must not poll a closed
    // one, or one the system hands out again.
    if (descriptorRegistered) ext.fd->unregister_fd(host, descriptor);
    if (timerRegistered) ext.timer->unregister_timer(host, timer);
    // The face and its windows go while our connection is still open.
    faceHost.reset();
    connection.reset();
}

bool ClapEditor::setParent(unsigned long id) {
    if (floating || id == 0) return false;
    // A window of ours at the face's fixed size, at the top-left of the
    // host's, which sizes itself from get_size.
    if (!faceHost->embedIn(reinterpret_cast<void*>(static_cast<uintptr_t>(id)))) return false;
    embedded = true;
    pump();
    return true;
}

void ClapEditor::suggestTitle(const char* text) {
    title = text && *text ? text : kIdentity.name;
    if (tk::Window* window = faceHost->floatingWindow(); window && !window->isClosed())
        window->setTitle(title);
}

bool ClapEditor::show() {
    if (!floating) return embedded;
    if (!faceHost->showFloating(title)) return false;
    pump();
    return true;
}

bool ClapEditor::hide() {
    if (tk::Window* window = faceHost->floatingWindow(); floating && window && !window->isClosed())
        window->orderOut(nullptr);
    return true;
}

void ClapEditor::onTimer(clap_id id) {
    if (!timerRegistered || id != timer) return;
    showHostChanges();
    pump();
}

void ClapEditor::onFd(int fd, uint32_t) {
    if (descriptorRegistered && fd == descriptor) pump();
}

void ClapEditor::pump() {
    tk::pumpEvents();
    // The user closed the floating window: the host learns it, and the next
    // show makes a new one.
    if (floating && faceHost->floatingClosed()) {
        faceHost->dropClosedWindow();
        const auto& ext = plugin.hostExtensions();
        if (ext.gui && ext.gui->closed) ext.gui->closed(plugin.host(), false);
    }
}

void ClapEditor::showRate(int32_t code) {
    if (VossenUiView10* view = face()) view->updateView(kFaceRateCode, static_cast<float>(code));
}

void ClapEditor::showHostChanges() {
    show(plugin.takeHostChanges());
    // The tempo the processing follows, read as it was last stored.
    if (double tempo = plugin.transport().tempo(); tempo != shownTempo && face()) {
        shownTempo = tempo;
        face()->tempoChanged();
    }
}

void ClapEditor::showAllValues() {
    plugin.takeHostChanges();
    show((1u << kClapParamCount) - 1);
}

void ClapEditor::show(uint32_t changed) {
    VossenUiView10* view = face();
    if (!view) return;
    for (int32_t i = 0; changed && i < static_cast<int32_t>(kClapKnobCount); ++i)
        if (changed & (1u << kClapParamIds[i])) view->updateView(i, plugin.sound().value(i));
    for (int32_t k = 0; k < kNumSyncParams; ++k)
        if (changed & (1u << kClapSyncParamIds[k]))
            view->updateSync(k, plugin.sound().sync(kSyncParameters[k].stage));
}
