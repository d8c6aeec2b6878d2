// KnobDelegate10: the controller of the editor's controls. It builds them
// into the main view (background panel, five knobs, four sample-rate
// buttons) with their starting values from the effect, turns their changes
// into parameter changes for the main view, and applies the changes the
// effect reports back to them.
//
// The conversions between a knob's integer value and a parameter differ on
// purpose, and they decide what a knob shows:
//   at build     - parameter widened to double, x 100.0, truncated;
//   when reported - parameter x 100.0f in single precision, truncated;
//   to the effect - value / 100.0f, with 99 sent as 1.0.
// So a parameter of 0.57 shows 56 when the editor opens and 57 when the
// effect reports it later.
//
// Under each knob's printed caption lies a readout strip (ValueReadout):
// while the knob is held or the pointer rests on it, the strip reads the
// value the effect holds, in percent or hertz (ValueText.h), and follows
// every change to it (a drag, a wheel notch, the host, the rate buttons for
// the speeds); then it clears and the caption shows again. A double-click
// on a knob sets its parameter to the factory value of the current program,
// exactly, inside a gesture of its own, and shows it as a reported value.
//
// For an effect that follows the song's tempo (EditedEffect::syncs) it also
// builds a note-value selector beside each speed knob (SyncSelector). While
// a speed's oscillator is synced its knob is dimmed and its readout stays
// on, reading the note value and its rate at the host's tempo ("1/8 ·
// 4.00 Hz"), since the knob no longer says how fast it runs; the knob still
// turns and its value still goes to the effect, kept for Free.
//
// The main view owns the controller; the controls are the main view's
// children and hold plain pointers back to it. Everything here runs on the
// user-interface thread: changes from other threads are carried over by the
// editor object before they reach updateControllers.
#pragma once

#include "face/controls/ControlDelegates.h"
#include "core/parameters.h"
#include "core/sync_parameters.h"
#include "face/controls/FlatKnob10.h"

#include <cstdint>
#include <vector>

class VossenUiView10;
class VossenCustomGroupButton10;
class ValueReadout;
class SyncSelector;

class KnobDelegate10 : public KnobDelegate,
                       public GroupButtonDelegate,
                       public SyncSelectorDelegate {
public:
    // initWithView: builds every control inside the view before it returns.
    explicit KnobDelegate10(VossenUiView10* view);
    virtual ~KnobDelegate10() = default;

    KnobDelegate10(const KnobDelegate10&) = delete;
    KnobDelegate10& operator=(const KnobDelegate10&) = delete;

    void createSubView();
    void createKnobs();
    void createSwitches();
    // The 128 knob frames, "knob0" to "knob127", in order.
    void fillArray(ImageArray& array);
    // from, from+1, ..., to-1 (empty when from >= to).
    std::vector<int32_t> generateArrayFrom(int32_t from, int32_t to);

    // A knob moved: the main view hears which one, with what every knob
    // sends now.
    void knobUpdatedWithIndex(int32_t index, int32_t value, tk::View* object) override;
    // The user took hold of a knob, and let it go: a gesture on its parameter.
    void knobGestureBegan(tk::View* object) override;
    void knobGestureEnded(tk::View* object) override;
    // The pointer rests on a knob or holds it (true), or neither any more.
    void knobShowsValue(tk::View* object, bool shows) override;
    // The factory value of the current program, for the knob's parameter.
    void knobDoubleClicked(tk::View* object) override;
    // The effect reported a change: a knob for 0..4, the rate buttons for 5.
    void updateControllers(int32_t index, float value);
    // A rate button was clicked with its code: the group follows, 5 is sent;
    // nothing at all when the effect says the rate cannot be picked.
    void updateGroupButtons(int32_t code) override;
    // A selector's pick: one gesture on its sync; the knob and readout follow.
    void syncPicked(SyncSelector* selector, int32_t noteValue) override;
    // The effect reported a sync's note value (0 tremolo, 1 panner).
    void updateSync(int32_t sync, int32_t noteValue);
    // The host's tempo changed: the synced readouts read it again.
    void tempoChanged();
    // What a knob sends for the value it shows: hundredths, its top step 99
    // as 1.0 (0 for an index that is no knob).
    float knobParameter(int32_t index) const;

    // The controls, for the editor's tools and tests.
    FlatKnob10* knobForParameter(int32_t index) const;
    VossenCustomGroupButton10* buttonForCode(int32_t code) const;
    ValueReadout* readoutForParameter(int32_t index) const;
    // Null for an effect without sync, or an unknown sync.
    SyncSelector* selectorForSync(int32_t sync) const;

private:
    // The parameter of a knob; -1 for anything else.
    int32_t parameterOfKnob(const tk::View* object) const;
    void setRateButtons(int32_t code);
    void redrawRateButtons();
    void createReadouts();
    void createSelectors();
    // The note value the speed knob of parameter `index` follows: Free for
    // a free one and for any other knob.
    int32_t syncOfSpeed(int32_t index) const;
    // The speed knob of a sync shows whether it drives its oscillator.
    void showSync(int32_t sync);
    // The readout of knob parameter `index` reads the effect's value, or
    // nothing when the knob is neither held nor pointed at.
    void refreshReadout(int32_t index);
    void refreshShownReadouts();

    VossenUiView10* MainView;
    FlatKnob10* tremolDepthKnob = nullptr;
    FlatKnob10* tremoloSpeedKnob = nullptr;
    FlatKnob10* pannerDepthKnob = nullptr;
    FlatKnob10* pannerSpeedKnob = nullptr;
    FlatKnob10* mixKnob = nullptr;
    VossenCustomGroupButton10* _fourtyfourk = nullptr;
    VossenCustomGroupButton10* _fourtyeightk = nullptr;
    VossenCustomGroupButton10* _eightyeightk = nullptr;
    VossenCustomGroupButton10* _ninetysixk = nullptr;
    // By knob parameter.
    FlatKnob10* knobsByParameter[kNumKnobParams] = {};
    ValueReadout* readouts[kNumKnobParams] = {};
    bool readoutShown[kNumKnobParams] = {};
    SyncSelector* selectors[kNumSyncParams] = {};
};
