// The strip over a knob's caption that shows the knob's value instead of its
// name while the knob is held or the pointer rests on it (the controller
// sets the text). With no text it draws nothing, so the panel's printed
// caption shows through; with a text it covers the caption with the face's
// colour and writes the text centred on the caption's own baseline, in the
// accent colour. The text is drawn live at the window's scale, so it is as
// sharp at 2x as at 1x. It does nothing with the mouse. Setting a new text
// marks the strip for redrawing. A strip told to fit its text draws one
// wider than itself narrower (face/controls/StripText.h) instead of past its
// sides: the synced speeds' "1/16 T · 12.00 Hz".
#pragma once

#include "face/toolkit/toolkit.h"

#include <string>

class ValueReadout : public tk::View {
public:
    // The strip under a knob of the given frame (points, in the main view);
    // `captionGap` is how far below the knob the caption's baseline lies.
    static tk::Rect frameBelowKnob(tk::Rect knobFrame, float captionGap);
    // The same, `width` points wide.
    static tk::Rect frameBelowKnob(tk::Rect knobFrame, float captionGap, float width);

    explicit ValueReadout(tk::Rect frame);

    void setText(std::string text);
    const std::string& text() const { return textString; }
    void setFitsText(bool fits);

    void drawRect(tk::Rect dirtyRect) override;

private:
    std::string textString;
    bool fitsText = false;
};
