// vossenCustomWindow10: the floating window that shows the editor's face
// when the host hands the editor a window reference. It floats above the
// ordinary windows, has a title bar with close and minimise buttons, cannot
// be resized, and holds the main view as its whole content.
//
// Its one behaviour of its own: whenever it closes, by the user's close
// button or by the editor, it clears the editor's editorOpen, so that the
// effect stops reporting changes to a face nobody sees. The editor clears
// the window's _editor when it goes, so a window that outlives its editor
// reaches nothing. User-interface thread only.
#pragma once

#include "face/toolkit/toolkit.h"

#include <cstdint>
#include <memory>

class vseditor10;

class vossenCustomWindow10 : public tk::Window {
public:
    // initWithContentRect:styleMask:backing:defer:screen:
    static std::shared_ptr<vossenCustomWindow10> initWithContentRect(tk::Rect contentRect,
                                                                     uint32_t styleMask,
                                                                     int32_t backing, bool defer,
                                                                     tk::ScreenPtr screen);

    // Where the content's lower-left corner goes for a main screen (null: no
    // screen): the middle of the screen less 320 and 307, each truncated
    // toward zero. The screen's own origin plays no part.
    static tk::Point contentOriginForMainScreen(const tk::Screen* mainScreen);

    void close() override;

    vseditor10* editor() const { return _editor; }
    void setEditor(vseditor10* editor) { _editor = editor; }
    void setWinPoinerRef(void* ref) { _winPointerRef = ref; }

private:
    vossenCustomWindow10(tk::Rect contentRect, uint32_t styleMask);

    void* _winPointerRef = nullptr;
    vseditor10* _editor = nullptr;
};
