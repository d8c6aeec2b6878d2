// The editor under test as a host has it: a real effect (which builds its
// own editor) on the offscreen toolkit with the bundle's real images. The
// effect is wrapped only to write down the setParameter calls it receives
// and whether editorUpdating was set during each (on the test's thread); every call still goes to
// the real effect.
#pragma once

#include "face/controls/FlatKnob10.h"
#include "face/controls/KnobDelegate10.h"
#include "face/controls/VossenCustomGroupButton10.h"
#include "face/VossenUiView10.h"
#include "vst2/vseditor10.h"
#include "vst2/VstXSynth.h"
#include "face/toolkit/offscreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace editortest {

// What reached the host's callback after the effect was built.
inline std::vector<int32_t>& hostCalls() {
    static std::vector<int32_t> calls;
    return calls;
}

inline intptr_t recordingHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    if (opcode == audioMasterVersion) return 2400;
    hostCalls().push_back(opcode);
    return 0;
}

struct ParameterCall {
    int32_t index;
    float value;
    bool editorUpdating;
    friend bool operator==(const ParameterCall&, const ParameterCall&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const ParameterCall& c) {
    return os << "{" << c.index << ", " << c.value << (c.editorUpdating ? ", editor}" : ", host}");
}

class RecordingSynth : public VstXSynth {
public:
    RecordingSynth() : VstXSynth(recordingHost) {}
    // Calls on the test's own thread only: a lock here would order the
    // other threads' calls and hide what the sanitizers are to find.
    void setParameter(int32_t index, float value) override {
        if (std::this_thread::get_id() == owner)
            calls.push_back({index, value, editorUpdating.load()});
        VstXSynth::setParameter(index, value);
    }
    std::vector<ParameterCall> calls;
    const std::thread::id owner = std::this_thread::get_id();
};

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tk::offscreen::use();
        tk::offscreen::setMainScreenSize(1440, 900);
        tk::Bundle::setBundleForClassOverride(PULSEWANE_TEST_BUNDLE);
        synth = std::make_unique<RecordingSynth>();
        synth->calls.clear();
        hostCalls().clear();
    }

    void TearDown() override { synth.reset(); }

    vseditor10& editor() { return *static_cast<vseditor10*>(synth->getEditor()); }
    VossenUiView10* view() { return editor().getMainView(); }
    KnobDelegate10& controller() { return *view()->knobView(); }
    int32_t knobValue(int32_t parameter) {
        return controller().knobForParameter(parameter)->controlPoint()->ReturnValue();
    }
    // The codes whose buttons are on, in the order 7..10.
    std::vector<int32_t> selectedCodes() {
        std::vector<int32_t> codes;
        for (int32_t code = 7; code <= 10; ++code)
            if (controller().buttonForCode(code)->imageState()) codes.push_back(code);
        return codes;
    }
    ERect rect() {
        ERect* r = nullptr;
        EXPECT_TRUE(editor().getRect(&r));
        return r ? *r : ERect{-1, -1, -1, -1};
    }

    std::unique_ptr<RecordingSynth> synth;
};

// A window of the host's with a parent view inside its content, whose
// handle the host hands to open.
struct HostWindow {
    HostWindow(tk::Rect frame, float contentHeight) {
        window = tk::Window::create(frame, 0, tk::BackingStoreBuffered, true, nullptr);
        window->contentView()->setFrame({0, 0, frame.width, contentHeight});
        parent = std::make_shared<tk::View>(tk::Rect{0, 0, frame.width, contentHeight});
        window->contentView()->addSubview(parent);
    }
    void* handle() { return tk::handleForView(*parent); }

    tk::WindowPtr window;
    tk::ViewPtr parent;
};

}  // namespace editortest
