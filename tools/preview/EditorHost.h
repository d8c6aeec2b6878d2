// A host's side of one plug-in instance with its editor, as Linux hosts
// drive it: dlopen of the module, VSTPluginMain, then the dispatcher's editor
// requests (get rectangle, open with a window id, idle, close) and the
// descriptor's parameter functions. Nothing of the plug-in is linked.
//
// Used by pulsewane-preview and by the X11 tests; the thread that opens the
// editor must be the one that idles and closes it, as in a host.
#pragma once

#include "vst2/format/aeffect.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class EditorHostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EditorHost {
public:
    // A module (.so) or a bundle folder (NAME.vst). Throws EditorHostError.
    static std::unique_ptr<EditorHost> load(const std::string& path);
    // The plug-in's own entry made the effect already (for a caller that
    // links the plug-in): the host drives that one. Not owned beyond close.
    static std::unique_ptr<EditorHost> adopt(AEffect* effect);
    ~EditorHost();  // effClose, then the module is unloaded

    EditorHost(const EditorHost&) = delete;
    EditorHost& operator=(const EditorHost&) = delete;

    AEffect* effect() const { return effectPtr; }
    bool hasEditor() const { return (effectPtr->flags & effFlagsHasEditor) != 0; }

    // effEditGetRect; nothing when the plug-in answers no rectangle.
    std::optional<ERect> editorRect();
    // The display's scale as Carla reports it before it opens an editor:
    // effVendorSpecific with index 'PreS', value 'AeCs' and the factor in
    // opt. Answers what the plug-in answers.
    intptr_t sendScaleFactor(float factor);
    // effEditOpen with a parent handle (an X11 window id, or a toolkit
    // window reference) and, as Ardour and Carla do, the host's own Display*.
    bool openEditor(void* parent, void* hostDisplay = nullptr);
    void idleEditor();
    void closeEditor();

    float parameter(int32_t index);
    void setParameter(int32_t index, float value);

    // One stereo block of silence through processReplacing.
    void processSilence(int32_t frames);

    // Every request any loaded plug-in has made of its host so far (host
    // opcodes, in order, from every thread), and forgetting them.
    static std::vector<int32_t> hostRequests();
    static void clearHostRequests();

private:
    EditorHost(void* module, AEffect* effect);
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0);

    void* module;
    AEffect* effectPtr;
};
