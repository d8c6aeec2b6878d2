/*
 * Draws the one picture handed over at construction; with a null picture, a draw pass leaves the
 * view's area untouched.
 */
#include "face/controls/DetatchedView10.h"

DetatchedView10::DetatchedView10(tk::ImagePtr image, tk::Rect rect)
    : tk::View(rect), BackgroundImage(std::move(image)) {}

void DetatchedView10::drawRect(tk::Rect dirtyRect) {
    if (BackgroundImage)
        BackgroundImage->drawInRect({0, 0, dirtyRect.width, dirtyRect.height}, tk::ZeroRect,
                                    tk::CompositingOperation::Copy, 1.0f);
}
