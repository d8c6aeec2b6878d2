// A knob built as the controller builds one (insets 2, control-point
// diameter 3, transparent colours, the values 0..99), on a 253 by 400 main
// view in a window, at the tremolo depth knob's place, with a delegate that
// records every report. Drags go through the window as real mouse input.
#pragma once

#include "face/controls/ControlDelegates.h"
#include "face/controls/FlatKnob10.h"
#include "face/toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct Report {
    int32_t index;
    int32_t value;
    tk::View* object;
};

// Every report, and every message as a word in `log` ("value 51", "began",
// "ended", "shows", "hides", "double-click").
struct RecordingKnobDelegate : KnobDelegate {
    void knobUpdatedWithIndex(int32_t index, int32_t value, tk::View* object) override {
        reports.push_back({index, value, object});
        log.push_back("value " + std::to_string(index));
    }
    void knobGestureBegan(tk::View*) override { log.push_back("began"); }
    void knobGestureEnded(tk::View*) override { log.push_back("ended"); }
    void knobShowsValue(tk::View*, bool shows) override { log.push_back(shows ? "shows" : "hides"); }
    void knobDoubleClicked(tk::View*) override { log.push_back("double-click"); }
    std::vector<Report> reports;
    std::vector<std::string> log;
};

inline std::shared_ptr<ImageArray> bundleKnobFrames() {
    auto frames = std::make_shared<ImageArray>();
    tk::Bundle b = tk::Bundle::bundleWithPath(PULSEWANE_TEST_BUNDLE);
    for (int k = 0; k < 128; ++k)
        frames->push_back(
            tk::Image::initByReferencingFile(b.pathForResource("knob" + std::to_string(k), "png")));
    return frames;
}

inline std::vector<int32_t> valueList(int32_t first = 0) {
    std::vector<int32_t> list;
    for (int32_t i = 0; i < 100; ++i) list.push_back(first + i);
    return list;
}

struct KnobFixture : testing::Test {
    static constexpr tk::Rect kFrame{48, 202, 48, 48};
    static constexpr float kX = 72;   // the knob's middle, in window coordinates
    static constexpr float kY = 226;

    void SetUp() override {
        window = tk::Window::create({0, 0, 253, 400}, 0, tk::BackingStoreBuffered, true, nullptr);
        mainView = std::make_shared<tk::View>(tk::Rect{0, 0, 253, 400});
        window->setContentView(mainView);
        knob = FlatKnob10::initWithFrame(kFrame, 2, 3, tk::Color::clearColor(),
                                         tk::Color::clearColor(), tk::Color::clearColor(),
                                         frames());
        ASSERT_NE(knob, nullptr);
        mainView->addSubview(knob);
        cp = knob->controlPoint();
        cp->setDelegate(&delegate);
        cp->setData(valueList());
        window->makeKeyAndOrderFront(nullptr);
    }
    virtual std::shared_ptr<ImageArray> frames() { return bundleKnobFrames(); }

    // Pointer positions relative to the press point.
    void press(float dx = 0, float dy = 0) {
        window->sendMouseEvent(tk::EventType::MouseDown, {kX + dx, kY + dy});
    }
    void dragTo(float dx, float dy) {
        window->sendMouseEvent(tk::EventType::MouseDragged, {kX + dx, kY + dy});
    }
    void release(float dx, float dy) {
        window->sendMouseEvent(tk::EventType::MouseUp, {kX + dx, kY + dy});
    }
    // With Shift held, a second press of a double-click, a wheel notch, and
    // the pointer passing over without a button.
    void shiftDragTo(float dx, float dy) {
        window->sendEvent(tk::Event(tk::EventType::MouseDragged, {kX + dx, kY + dy}, window.get(),
                                    tk::EventModifierShift));
    }
    void shiftPress() {
        window->sendEvent(
            tk::Event(tk::EventType::MouseDown, {kX, kY}, window.get(), tk::EventModifierShift));
    }
    void secondPress() {
        window->sendEvent(tk::Event(tk::EventType::MouseDown, {kX, kY}, window.get(), 0, 2));
    }
    void wheel(float notch) {
        window->sendEvent(tk::Event(tk::EventType::ScrollWheel, {kX, kY}, window.get(), 0, 1, notch));
    }
    void pointTo(float dx, float dy) {
        window->sendMouseEvent(tk::EventType::MouseMoved, {kX + dx, kY + dy});
    }

    tk::WindowPtr window;
    tk::ViewPtr mainView;
    std::shared_ptr<FlatKnob10> knob;
    ControlPoint10* cp = nullptr;
    RecordingKnobDelegate delegate;
};
