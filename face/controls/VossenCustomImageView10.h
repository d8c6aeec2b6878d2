// A view that shows one of two images by a one-byte state (0: the first,
// anything else: the second), blended over what lies beneath, and keeps a
// non-owning pointer to its controller. Setting the state does not redraw:
// the caller asks for that.
#pragma once

#include "face/controls/ControlDelegates.h"
#include "face/toolkit/toolkit.h"

#include <cstdint>

class VossenCustomImageView10 : public tk::View {
public:
    // initWithFrameAndImages:imageOne:imageTwo:
    VossenCustomImageView10(tk::Rect frame, tk::ImagePtr imageOne, tk::ImagePtr imageTwo);

    int8_t imageState() const { return _imageState; }
    void setImageState(int8_t state) { _imageState = state; }

    void drawRect(tk::Rect dirtyRect) override;

    GroupButtonDelegate* delegate() const { return _delegate; }
    void setDelegate(GroupButtonDelegate* delegate) { _delegate = delegate; }

protected:
    GroupButtonDelegate* _delegate = nullptr;
    tk::ImagePtr state1Image;
    tk::ImagePtr state2Image;
    int8_t _imageState = 0;
};
