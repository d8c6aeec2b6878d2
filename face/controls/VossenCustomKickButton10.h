// An image view with the integer it reports when clicked, fixed at creation.
// The button gives the number no meaning of its own.
#pragma once

#include "face/controls/VossenCustomImageView10.h"

#include <cstdint>

class VossenCustomKickButton10 : public VossenCustomImageView10 {
public:
    // initWithFrameAndImages:imageOne:imageTwo:andButtonType:
    VossenCustomKickButton10(tk::Rect frame, tk::ImagePtr imageOne, tk::ImagePtr imageTwo,
                             int32_t buttonType);

    void setNewDelegate(GroupButtonDelegate* delegate) { _delegate = delegate; }
    int32_t buttonType() const { return _buttonType; }

protected:
    int32_t _buttonType = 0;
};
