/*
 * Hands the frame and images to the image view and keeps the type for subclasses to report.
 */
#include "face/controls/VossenCustomKickButton10.h"

VossenCustomKickButton10::VossenCustomKickButton10(tk::Rect frame, tk::ImagePtr imageOne,
                                                   tk::ImagePtr imageTwo, int32_t buttonType)
    : VossenCustomImageView10(frame, std::move(imageOne), std::move(imageTwo)),
      _buttonType(buttonType) {}
