/*
 * The image is chosen at draw time from the current state, so a changed state shows at the next
 * redraw; if the chosen image is null, nothing is drawn.
 */
#include "face/controls/VossenCustomImageView10.h"

VossenCustomImageView10::VossenCustomImageView10(tk::Rect frame, tk::ImagePtr imageOne,
                                                 tk::ImagePtr imageTwo)
    : tk::View(frame), state1Image(std::move(imageOne)), state2Image(std::move(imageTwo)) {}

void VossenCustomImageView10::drawRect(tk::Rect dirtyRect) {
    const tk::ImagePtr& image = _imageState ? state2Image : state1Image;
    if (image)
        image->drawInRect({0, 0, dirtyRect.width, dirtyRect.height}, tk::ZeroRect,
                          tk::CompositingOperation::SourceOver, 1.0f);
}
