// The VST 3 binary interface, fourth part: the editor's view, the host's
// frame around it, the content scale a host may set, and the Linux run loop
// a host lends the view for its events and timers. See vst3/format/base.h for how
// these are written.
#pragma once

#include "vst3/format/base.h"

namespace vst3 {

struct ViewRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
static_assert(sizeof(ViewRect) == 16);
static_assert(offsetof(ViewRect, bottom) == 12);

class IPlugFrame;

class IPlugView : public FUnknown {
public:
    virtual tresult isPlatformTypeSupported(FIDString type) = 0;
    // `parent` is the host's X window id on Linux.
    virtual tresult attached(void* parent, FIDString type) = 0;
    virtual tresult removed() = 0;
    virtual tresult onWheel(float distance) = 0;
    virtual tresult onKeyDown(char16 key, int16_t keyCode, int16_t modifiers) = 0;
    virtual tresult onKeyUp(char16 key, int16_t keyCode, int16_t modifiers) = 0;
    virtual tresult getSize(ViewRect* size) = 0;
    virtual tresult onSize(ViewRect* newSize) = 0;
    virtual tresult onFocus(TBool state) = 0;
    virtual tresult setFrame(IPlugFrame* frame) = 0;
    virtual tresult canResize() = 0;
    virtual tresult checkSizeConstraint(ViewRect* rect) = 0;
};
inline constexpr Uid kIPlugViewIid = Uid::fromWords(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

class IPlugFrame : public FUnknown {
public:
    virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;
};
inline constexpr Uid kIPlugFrameIid = Uid::fromWords(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);

// On the view: the host's pixels per point, before or after attached.
class IPlugViewContentScaleSupport : public FUnknown {
public:
    virtual tresult setContentScaleFactor(float factor) = 0;
};
inline constexpr Uid kIPlugViewContentScaleSupportIid =
    Uid::fromWords(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);

namespace linux_ui {

using FileDescriptor = int;
using TimerInterval = uint64;  // milliseconds

// Ours, called by the host's loop.
class IEventHandler : public FUnknown {
public:
    virtual void onFDIsSet(FileDescriptor fd) = 0;
};
inline constexpr Uid kIEventHandlerIid = Uid::fromWords(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);

class ITimerHandler : public FUnknown {
public:
    virtual void onTimer() = 0;
};
inline constexpr Uid kITimerHandlerIid = Uid::fromWords(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

// The host's, reached through the frame's queryInterface.
class IRunLoop : public FUnknown {
public:
    virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
    virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
    virtual tresult unregisterTimer(ITimerHandler* handler) = 0;
};
inline constexpr Uid kIRunLoopIid = Uid::fromWords(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

}  // namespace linux_ui

}  // namespace vst3
