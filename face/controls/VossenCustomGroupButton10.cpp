/*
 * A press calls the delegate, if one is set, before asking for the redraw, so the repaint shows
 * the state left by that call.
 */
#include "face/controls/VossenCustomGroupButton10.h"

bool VossenCustomGroupButton10::acceptsFirstMouse(const tk::Event*) { return true; }

void VossenCustomGroupButton10::mouseDown(const tk::Event&) {
    if (_delegate) _delegate->updateGroupButtons(_buttonType);
    setNeedsDisplay(true);
}

void VossenCustomGroupButton10::mouseUp(const tk::Event&) {}

void VossenCustomGroupButton10::drawRect(tk::Rect dirtyRect) {
    VossenCustomImageView10::drawRect(dirtyRect);
}
