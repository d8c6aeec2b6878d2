// A real pointer dragging the tremolo depth knob up and down, from another
// process (xdotool), while a threads check goes on: the editor's changes
// then cross to the audio thread as a user's would. The face's top-left
// corner is `window`'s, at scale 1.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

namespace validator {

// The xdotool process, to be waited for; -1 when it cannot run.
pid_t startDragging(::Window window);

}  // namespace validator
