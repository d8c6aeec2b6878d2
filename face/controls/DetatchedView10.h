// The editor's background panel: paints its picture scaled over its whole
// area by copy, so the picture's own transparency replaces what was there
// instead of blending with it. Takes no mouse events and holds no values.
#pragma once

#include "face/toolkit/toolkit.h"

class DetatchedView10 : public tk::View {
public:
    // initWithImage2:withRect:
    DetatchedView10(tk::ImagePtr image, tk::Rect rect);

    void drawRect(tk::Rect dirtyRect) override;

    const tk::ImagePtr& backgroundImage() const { return BackgroundImage; }

private:
    tk::ImagePtr BackgroundImage;
};
