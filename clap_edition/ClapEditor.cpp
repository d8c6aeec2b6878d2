#include "clap_edition/ClapEditor.h"

#include <mutex>
#include <string>

#include "clap/ext.h"
#include "clap_edition/ClapParameters.h"
#include "clap_edition/ClapPulsewane.h"
#include "clap_edition/EmbeddedFiles.h"
#include "core/parameters.h"
#include "editor/FaceScale.h"
#include "editor/VossenUiView10.h"

namespace {

constexpr uint32_t kFloatingStyle =
    tk::WindowStyleTitled | tk::WindowStyleClosable | tk::WindowStyleMiniaturizable;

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
    // Asked now that our connection to the display is open.
    editor->faceScale = chooseFaceScale(plugin.guiScaleFactor());
    useEmbeddedBundle();
    editor->mainView =
        VossenUiView10::initWithFrame({0, 0, float(kWidth), float(kHeight)}, &editor->edited);
    editor->mainView->awakeFromNib();
    return editor;
}

bool ClapEditor::faceShows() const {
    return hostParent || (window && !window->isClosed());
}

bool ClapEditor::takeHostScale() {
    if (faceShows()) return false;
    faceScale = chooseFaceScale(plugin.guiScaleFactor());
    return true;
}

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
    if (window && !window->isClosed()) window->close();
    window.reset();
    if (mainView) {
        mainView->setEffect(nullptr);
        mainView->removeFromSuperview();
    }
    mainView.reset();
    hostParent.reset();
    connection.reset();
}

bool ClapEditor::setParent(unsigned long id) {
    if (floating || id == 0) return false;
    // A window of ours at the face's fixed size, at the top-left of the
    // host's, which sizes itself from get_size.
    tk::ViewPtr parent = tk::childViewForNativeParent(reinterpret_cast<void*>(static_cast<uintptr_t>(id)),
                                                      {float(kWidth), float(kHeight)});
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

void ClapEditor::suggestTitle(const char* text) {
    title = text && *text ? text : "Pulsewane";
    if (window && !window->isClosed()) window->setTitle(title);
}

bool ClapEditor::show() {
    if (!floating) return hostParent != nullptr;
    if (!window || window->isClosed()) {
        // Centred in the screen's points at the window's scale: its pixels
        // divided by it.
        const auto s = static_cast<float>(faceScale);
        tk::Rect screen{0, 0, float(kWidth), float(kHeight)};
        if (auto main = tk::Screen::mainScreen()) {
            tk::Rect f = main->frame();
            screen = {f.x / s, f.y / s, f.width / s, f.height / s};
        }
        tk::Rect content{float(int32_t(screen.width / 2 - kWidth / 2)),
                         float(int32_t(screen.height / 2 - kHeight / 2)), float(kWidth),
                         float(kHeight)};
        window = tk::Window::create(content, kFloatingStyle, tk::BackingStoreBuffered, true, nullptr);
        window->setBackingScale(faceScale);
        window->setTitle(title);
        window->setContentView(mainView);
    }
    window->makeKeyAndOrderFront(nullptr);
    pump();
    return true;
}

bool ClapEditor::hide() {
    if (floating && window && !window->isClosed()) window->orderOut(nullptr);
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
    if (floating && window && window->isClosed()) {
        window.reset();
        const auto& ext = plugin.hostExtensions();
        if (ext.gui && ext.gui->closed) ext.gui->closed(plugin.host(), false);
    }
}

void ClapEditor::showRate(int32_t code) {
    if (mainView) mainView->updateView(kSampleRate, static_cast<float>(code));
}

void ClapEditor::showHostChanges() {
    uint32_t changed = plugin.takeHostChanges();
    for (int32_t i = 0; changed && i < static_cast<int32_t>(kClapKnobCount); ++i)
        if (changed & (1u << i) && mainView) mainView->updateView(i, plugin.sound().value(i));
}

void ClapEditor::showAllValues() {
    plugin.takeHostChanges();
    for (int32_t i = 0; mainView && i < static_cast<int32_t>(kClapKnobCount); ++i)
        mainView->updateView(i, plugin.sound().value(i));
}
