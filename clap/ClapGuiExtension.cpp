// The gui extension and the timer and descriptor callbacks that pump it.
//
// is_api_supported answers for X11, embedded and floating, whatever the host
// offers: Qtractor asks through a host that offers no extension at all and
// hides the editor on a no. A host that can run neither a timer nor a
// descriptor for us gets its refusal from create.
#include <cstring>

#include "clap/ClapEditor.h"
#include "clap/ClapPulsewane.h"
#include "clap/ClapExtensions.h"
#include "face/FaceScale.h"

namespace {

ClapPulsewane* self(const clap_plugin_t* plugin) { return ClapPulsewane::of(plugin); }

ClapEditor* editorOf(const clap_plugin_t* plugin) {
    auto* p = self(plugin);
    return p ? p->editor() : nullptr;
}

bool isX11(const char* api) { return api && std::strcmp(api, CLAP_WINDOW_API_X11) == 0; }

bool guiIsApiSupported(const clap_plugin_t* plugin, const char* api, bool) {
    return self(plugin) && isX11(api);
}

bool guiPreferredApi(const clap_plugin_t* plugin, const char** api, bool* floating) {
    if (!self(plugin) || !api || !floating) return false;
    *api = CLAP_WINDOW_API_X11;
    *floating = false;
    return true;
}

bool guiCreate(const clap_plugin_t* plugin, const char* api, bool floating) {
    auto* p = self(plugin);
    return p && p->createEditor(api, floating);
}

void guiDestroy(const clap_plugin_t* plugin) {
    if (auto* p = self(plugin)) p->destroyEditor();
}

bool guiSetScale(const clap_plugin_t* plugin, double factor) {
    auto* p = self(plugin);
    return p && p->setGuiScale(factor);
}

// In pixels, at the face's scale.
bool guiGetSize(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height) {
    ClapEditor* editor = editorOf(plugin);
    if (!editor || !width || !height) return false;
    *width = editor->pixelWidth();
    *height = editor->pixelHeight();
    return true;
}

bool guiCanResize(const clap_plugin_t*) { return false; }
// The face has one size: neither side resizes, so there is no ratio to keep
// while resizing; the ratio given is the face's own, 253 : 400 at any scale.
bool guiResizeHints(const clap_plugin_t* plugin, clap_gui_resize_hints* hints) {
    if (!editorOf(plugin) || !hints) return false;
    hints->can_resize_horizontally = false;
    hints->can_resize_vertically = false;
    hints->preserve_aspect_ratio = false;
    hints->aspect_ratio_width = static_cast<uint32_t>(kFacePointWidth);
    hints->aspect_ratio_height = static_cast<uint32_t>(kFacePointHeight);
    return true;
}
bool guiAdjustSize(const clap_plugin_t*, uint32_t*, uint32_t*) { return false; }

bool guiSetSize(const clap_plugin_t* plugin, uint32_t width, uint32_t height) {
    ClapEditor* editor = editorOf(plugin);
    return editor && width == editor->pixelWidth() && height == editor->pixelHeight();
}

bool guiSetParent(const clap_plugin_t* plugin, const clap_window_t* window) {
    ClapEditor* editor = editorOf(plugin);
    return editor && window && isX11(window->api) && editor->setParent(window->x11);
}

// The toolkit cannot tie our window to the host's.
bool guiSetTransient(const clap_plugin_t*, const clap_window_t*) { return false; }
void guiSuggestTitle(const clap_plugin_t* plugin, const char* title) {
    if (ClapEditor* editor = editorOf(plugin)) editor->suggestTitle(title);
}

bool guiShow(const clap_plugin_t* plugin) {
    ClapEditor* editor = editorOf(plugin);
    return editor && editor->show();
}

bool guiHide(const clap_plugin_t* plugin) {
    ClapEditor* editor = editorOf(plugin);
    return editor && editor->hide();
}

void onTimer(const clap_plugin_t* plugin, clap_id id) {
    if (ClapEditor* editor = editorOf(plugin)) editor->onTimer(id);
}

void onFd(const clap_plugin_t* plugin, int fd, uint32_t flags) {
    if (ClapEditor* editor = editorOf(plugin)) editor->onFd(fd, flags);
}

}  // namespace

const clap_plugin_gui_t kGuiExtension{
    guiIsApiSupported, guiPreferredApi, guiCreate,    guiDestroy,    guiSetScale,
    guiGetSize,        guiCanResize,    guiResizeHints, guiAdjustSize, guiSetSize,
    guiSetParent,      guiSetTransient, guiSuggestTitle, guiShow,     guiHide,
};
const clap_plugin_timer_support_t kTimerExtension{onTimer};
const clap_plugin_posix_fd_support_t kFdExtension{onFd};

bool ClapPulsewane::createEditor(const char* api, bool floating) {
    if (gui || !isX11(api)) return false;
    const bool timer = hostExt.timer && hostExt.timer->register_timer;
    const bool descriptor = hostExt.fd && hostExt.fd->register_fd;
    if (!timer && !descriptor) return false;
    gui = ClapEditor::create(*this, floating);
    if (gui) gui->showRate(rateCode());
    return gui != nullptr;
}

void ClapPulsewane::destroyEditor() { gui.reset(); }

bool ClapPulsewane::setGuiScale(double factor) {
    if (!faceScaleForFactor(factor)) return false;
    // A face that shows keeps its scale: the factor is ignored, as CLAP
    // lets a plug-in answer.
    const std::optional<double> before = guiScale;
    guiScale = factor;
    if (gui && !gui->takeHostScale()) {
        guiScale = before;
        return false;
    }
    return true;
}
