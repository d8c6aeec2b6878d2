// One button of a radio group. It never decides by itself whether it is on:
// every press reports its type to the controller, which switches the whole
// group, and then the button asks to be redrawn. The first click into an
// inactive window counts.
#pragma once

#include "face/controls/VossenCustomKickButton10.h"

#include <cstdint>

class VossenCustomGroupButton10 : public VossenCustomKickButton10 {
public:
    using VossenCustomKickButton10::VossenCustomKickButton10;

    bool acceptsFirstMouse(const tk::Event* event) override;
    void mouseDown(const tk::Event& event) override;
    void mouseUp(const tk::Event& event) override;
    void drawRect(tk::Rect dirtyRect) override;
};
