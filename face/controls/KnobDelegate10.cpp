/*
 * Builds the face's controls as children of the view and converts between knob steps, button codes
 * and parameter values. What the user does goes out through MainView to the effect, after which
 * the readouts are refreshed from what the effect then holds. What the effect reports comes in
 * through updateControllers, updateSync and tempoChanged, which set controls and send no parameter
 * back. The view's children carry the shared ownership; the pointers kept here are plain ones,
 * looked up by parameter, sync or button code.
 */
#include "face/controls/KnobDelegate10.h"

#include "face/controls/DetatchedView10.h"
#include "face/controls/SyncSelector.h"
#include "face/controls/ValueReadout.h"
#include "face/controls/ValueText.h"
#include "face/controls/VossenCustomGroupButton10.h"
#include "face/VossenUiView10.h"
#include "core/parameters.h"
#include "face/EditedEffect.h"
#include "face/FaceLayout.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Truncation toward zero that stays defined for any float the host may have
// stored (parameters are kept unclamped): NaN gives 0, and values beyond the
// integer range give its ends instead of undefined behaviour.
template <typename F>
int32_t truncateToInt(F value) {
    if (std::isnan(value)) return 0;
    // The largest int32_t becomes 2147483648 when F is float, one beyond what the cast can hold,
    // so the comparison has to include equality.
    if (value >= F(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (value <= F(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

constexpr tk::Rect frameOf(layout::Square s) { return {s.x, s.y, s.size, s.size}; }

constexpr tk::Rect kFaceRect{0, 0, layout::kFaceWidth, layout::kFaceHeight};
constexpr int32_t kKnobFrames = 128;

tk::ImagePtr loadImageResource(const std::string& name) {
    return tk::Image::initByReferencingFile(tk::Bundle::bundleForClass().pathForImageResource(name));
}

}  // namespace

// The order matters: createSelectors ends in showSync, which dims knobs and writes readouts and so
// needs both in place.
KnobDelegate10::KnobDelegate10(VossenUiView10* view) : MainView(view) {
    createSubView();
    createKnobs();
    createSwitches();
    createReadouts();
    createSelectors();
}

// In front of everything else, each over its knob's printed caption.
void KnobDelegate10::createReadouts() {
    EditedEffect* effect = MainView->getEffect();
    // Asked once, while the face is built: an effect set later changes neither the readouts'
    // widths nor whether there are selectors.
    const bool syncs = effect && effect->syncs();
    for (const layout::KnobPlace& place : layout::kKnobs) {
        // A synced speed's readout holds the note value and its rate: wider,
        // and fitted into its strip where still too wide.
        const bool speed = place.parameter == kTremoloSpeed || place.parameter == kPannerSpeed;
        auto readout = std::make_shared<ValueReadout>(
            syncs && speed ? ValueReadout::frameBelowKnob(frameOf(place.square), place.captionGap,
                                                          layout::kSyncedReadoutWidth)
                           : ValueReadout::frameBelowKnob(frameOf(place.square), place.captionGap));
        readout->setFitsText(syncs && speed);
        readouts[place.parameter] = readout.get();
        MainView->addSubview(readout);
    }
}

void KnobDelegate10::createSelectors() {
    EditedEffect* effect = MainView->getEffect();
    // Without selectors syncOfSpeed answers kNoteValueFree for every parameter, so each speed is
    // treated as an ordinary knob.
    if (!effect || !effect->syncs()) return;
    for (const layout::SelectorPlace& place : layout::kSyncSelectors) {
        const layout::Box& box = place.box;
        auto selector = std::make_shared<SyncSelector>(
            tk::Rect{box.x, box.y, box.width, box.height}, place.sync);
        selector->setNoteValue(effect->syncValue(place.sync));
        selector->setDelegate(this);
        // Stored before showSync runs, because that finds the note value through this array.
        selectors[place.sync] = selector.get();
        MainView->addSubview(selector);
        showSync(place.sync);
    }
}

SyncSelector* KnobDelegate10::selectorForSync(int32_t sync) const {
    return sync >= 0 && sync < kNumSyncParams ? selectors[sync] : nullptr;
}

// Takes a knob's parameter index. Anything but a speed with a selector gives kNoteValueFree, so
// callers can ask about any knob without testing it first.
int32_t KnobDelegate10::syncOfSpeed(int32_t index) const {
    for (int32_t sync = 0; sync < kNumSyncParams; ++sync)
        if (selectors[sync] && kSyncParameters[sync].speedParameter == index)
            return selectors[sync]->noteValue();
    return kNoteValueFree;
}

// Brings a speed's knob and readout in line with its selector's note value. The sync is used as an
// index unchecked, so it must be within 0..kNumSyncParams-1.
void KnobDelegate10::showSync(int32_t sync) {
    const int32_t speed = kSyncParameters[sync].speedParameter;
    if (FlatKnob10* knob = knobForParameter(speed))
        knob->setDimmed(syncOfSpeed(speed) != kNoteValueFree);
    refreshReadout(speed);
    MainView->setNeedsDisplay(true);
}

void KnobDelegate10::syncPicked(SyncSelector* selector, int32_t noteValue) {
    const int32_t sync = selector ? selector->sync() : -1;
    if (selectorForSync(sync) != selector) return;
    // The effect hears of the pick before showSync, since a speed set free takes its readout's
    // value from the effect.
    MainView->pickSync(sync, noteValue);
    showSync(sync);
}

void KnobDelegate10::updateSync(int32_t sync, int32_t noteValue) {
    SyncSelector* selector = selectorForSync(sync);
    if (!selector) return;
    selector->setNoteValue(noteValue);
    showSync(sync);
}

// The knobs keep their positions, as the tempo only enters the text of a synced readout.
void KnobDelegate10::tempoChanged() {
    for (int32_t sync = 0; sync < kNumSyncParams; ++sync)
        if (selectors[sync]) refreshReadout(kSyncParameters[sync].speedParameter);
}

void KnobDelegate10::createSubView() {
    auto panel = std::make_shared<DetatchedView10>(loadImageResource("tremolobk"), kFaceRect);
    MainView->addSubviewBelowAll(panel);
}

// Every load result is pushed, even an empty one, so that slot i stays frame i for
// FlatKnob10::frameForValue.
void KnobDelegate10::fillArray(ImageArray& array) {
    tk::Bundle bundle = tk::Bundle::bundleForClass();
    // The longest name, "knob127", takes eight characters with its terminator.
    char name[16];
    for (int32_t i = 0; i < kKnobFrames; ++i) {
        std::snprintf(name, sizeof name, "knob%d", static_cast<int>(i));
        array.push_back(tk::Image::initByReferencingFile(bundle.pathForResource(name, "png")));
    }
}

// The end is left out: 0 to 100 gives the hundred entries 0..99, so a control point's N is 99 and
// one step is about 2.7 degrees. An end at or below the start gives an empty list.
std::vector<int32_t> KnobDelegate10::generateArrayFrom(int32_t from, int32_t to) {
    std::vector<int32_t> numbers;
    for (int32_t n = from; n < to; ++n) numbers.push_back(n);
    return numbers;
}

void KnobDelegate10::createKnobs() {
    EditedEffect* effect = MainView->getEffect();
    auto frames = std::make_shared<ImageArray>();
    fillArray(*frames);

    // Double precision on purpose: 0.57f widened and scaled lies just below
    // 57, so the face opens showing 56 (a reported 0.57 later shows 57).
    double startingValue = 0.0;
    std::shared_ptr<FlatKnob10> knobs[kNumKnobParams];
    for (size_t k = 0; k < kNumKnobParams; ++k) {
        const layout::KnobPlace& place = layout::kKnobs[k];
        // Without an effect each knob opens at 0.
        if (effect) startingValue = effect->getParameter(place.parameter);
        auto knob = FlatKnob10::initWithFrame(frameOf(place.square), 2, 3, tk::Color::clearColor(),
                                              tk::Color::clearColor(), tk::Color::clearColor(),
                                              frames);
        // The knob is used untested, so the layout's squares must be finite and not negative in
        // size, or initWithFrame gives null.
        ControlPoint10* point = knob->controlPoint();
        point->setDelegate(this);
        // The list must come before the value: setIntValue works out the angle from it, and with
        // an empty list each value would sit at 225 degrees, where the next drag would then start.
        point->setData(generateArrayFrom(0, 100));
        point->setIntValue(truncateToInt(startingValue * 100.0));
        knobs[k] = std::move(knob);
    }

    for (size_t k = 0; k < kNumKnobParams; ++k) {
        MainView->addSubview(knobs[k]);
        FlatKnob10* knob = knobs[k].get();
        knobsByParameter[layout::kKnobs[k].parameter] = knob;
        switch (layout::kKnobs[k].parameter) {
        case kTremoloDepth: tremolDepthKnob = knob; break;
        case kPannerDepth: pannerDepthKnob = knob; break;
        case kTremoloSpeed: tremoloSpeedKnob = knob; break;
        case kPannerSpeed: pannerSpeedKnob = knob; break;
        case kMix: mixKnob = knob; break;
        }
    }
}

void KnobDelegate10::createSwitches() {
    tk::ImagePtr off = loadImageResource("ringbutton1");
    tk::ImagePtr on = loadImageResource("ringbutton2");
    // Filled by position, so kRateButtons must list its places in this order, with the codes 7, 8,
    // 9 and 10 that buttonForCode expects.
    VossenCustomGroupButton10** fields[] = {&_fourtyfourk, &_fourtyeightk, &_eightyeightk,
                                            &_ninetysixk};
    for (size_t b = 0; b < 4; ++b) {
        const layout::ButtonPlace& place = layout::kRateButtons[b];
        auto button =
            std::make_shared<VossenCustomGroupButton10>(frameOf(place.square), off, on, place.code);
        *fields[b] = button.get();
        button->setNewDelegate(this);
        MainView->addSubview(button);
    }

    if (EditedEffect* effect = MainView->getEffect()) {
        // Only the picture is set, not through updateGroupButtons, so opening the face sends no
        // rate to the effect.
        if (auto* button = buttonForCode(truncateToInt(effect->getParameter(kFaceRateCode))))
            button->setImageState(1);
    }
}

// The reported step and entry are ignored and all knobs are read afresh. This works because the
// control point stores its new value before it reports. The readouts come last, since they show
// what the effect holds after the move.
void KnobDelegate10::knobUpdatedWithIndex(int32_t, int32_t, tk::View* object) {
    std::array<float, kNumKnobParams> knobs;
    for (int32_t parameter = 0; parameter < kNumKnobParams; ++parameter)
        knobs[parameter] = knobParameter(parameter);
    MainView->knobMoved(parameterOfKnob(object), knobs);
    refreshShownReadouts();
}

float KnobDelegate10::knobParameter(int32_t index) const {
    FlatKnob10* knob = knobForParameter(index);
    if (!knob) return 0.0f;
    int32_t v = knob->controlPoint()->ReturnValue();
    // The knob's top step is 99; it stands for the whole range.
    if (v == 99) v = 100;
    return static_cast<float>(v) / 100.0f;
}

// Finds the parameter by comparing addresses. A null or unknown view gives -1, which the gesture
// and readout handlers ignore but knobUpdatedWithIndex passes on.
int32_t KnobDelegate10::parameterOfKnob(const tk::View* object) const {
    for (int32_t index = 0; index < kNumKnobParams; ++index)
        if (object && knobForParameter(index) == object) return index;
    return -1;
}

void KnobDelegate10::knobGestureBegan(tk::View* object) {
    if (int32_t index = parameterOfKnob(object); index >= 0) MainView->beginGesture(index);
}

void KnobDelegate10::knobGestureEnded(tk::View* object) {
    if (int32_t index = parameterOfKnob(object); index >= 0) MainView->endGesture(index);
}

void KnobDelegate10::knobShowsValue(tk::View* object, bool shows) {
    int32_t index = parameterOfKnob(object);
    if (index < 0) return;
    // Remembered so that later changes, from the effect or from other knobs, refresh just the
    // readouts on show.
    readoutShown[index] = shows;
    refreshReadout(index);
}

void KnobDelegate10::knobDoubleClicked(tk::View* object) {
    int32_t index = parameterOfKnob(object);
    if (index < 0) return;
    EditedEffect* effect = MainView->getEffect();
    float value = effect ? effect->factoryValue(index) : parameterInfo(index)->defaultValue;
    // The control point opens no gesture for a double-click's second press, so the change gets its
    // own here. The value goes to the effect unrounded, and setIntValue tells no delegate, so the
    // knob's whole step does not overwrite it.
    MainView->beginGesture(index);
    MainView->updateParameters(index, value);
    // Shown as the effect's own report of that value would show it.
    knobForParameter(index)->controlPoint()->setIntValue(truncateToInt(value * 100.0f));
    MainView->endGesture(index);
    refreshReadout(index);
}

void KnobDelegate10::refreshReadout(int32_t index) {
    ValueReadout* readout = readoutForParameter(index);
    if (!readout) return;
    // Tested before readoutShown: a synced speed keeps its text whether or not the knob is held or
    // pointed at.
    if (int32_t noteValue = syncOfSpeed(index); noteValue != kNoteValueFree) {
        EditedEffect* effect = MainView->getEffect();
        readout->setText(syncedSpeedText(
            noteValue, effect ? effect->hostTempo() : TransportFollower::kDefaultTempo));
        return;
    }
    if (!readoutShown[index]) {
        readout->setText("");
        return;
    }
    EditedEffect* effect = MainView->getEffect();
    float value = 0.0f;
    if (effect) {
        // The effect's value can be finer than the knob's: at 0.575 the knob stands at step 57,
        // while the text is made from 0.575.
        value = effect->getParameter(index);
    } else {
        // No effect: what the knob would send.
        value = knobParameter(index);
    }
    readout->setText(knobValueText(index, value, effect ? effect->rateFactor() : 1.0f));
}

void KnobDelegate10::refreshShownReadouts() {
    for (int32_t index = 0; index < kNumKnobParams; ++index)
        if (readoutShown[index]) refreshReadout(index);
}

void KnobDelegate10::updateControllers(int32_t index, float value) {
    if (index >= 0 && index < kNumKnobParams) {
        // Used without a null test, so kKnobs must place a knob for every parameter from 0 to
        // kNumKnobParams-1.
        knobForParameter(index)->controlPoint()->setIntValue(truncateToInt(value * 100.0f));
        refreshShownReadouts();
    } else if (index == kFaceRateCode) {
        setRateButtons(truncateToInt(value));
        redrawRateButtons();
        MainView->setNeedsDisplay(true);
        // A readout's text also depends on the effect's rateFactor, so those on show are written
        // again after a rate change.
        refreshShownReadouts();
    }
}

void KnobDelegate10::updateGroupButtons(int32_t code) {
    // Leaves before any button changes, so the one that was on stays on when the effect does not
    // let the rate be picked.
    if (EditedEffect* effect = MainView->getEffect(); effect && !effect->canPickRate()) return;
    // No button has code 0, so this turns all four off. A known code is then sent as it is, 9 as
    // 9.0, even when its button was already on; an unknown one sends nothing and leaves all four
    // off.
    setRateButtons(0);
    if (auto* button = buttonForCode(code)) {
        MainView->updateParameters(kFaceRateCode, static_cast<float>(code));
        button->setImageState(1);
    }
    redrawRateButtons();
    MainView->setNeedsDisplay(true);
    refreshShownReadouts();
}

// All off, then the one of the code on (none for a code outside 7..10).
void KnobDelegate10::setRateButtons(int32_t code) {
    for (auto* button : {_fourtyfourk, _fourtyeightk, _eightyeightk, _ninetysixk})
        button->setImageState(0);
    if (auto* button = buttonForCode(code)) button->setImageState(1);
}

void KnobDelegate10::redrawRateButtons() {
    for (auto* button : {_fourtyfourk, _fourtyeightk, _eightyeightk, _ninetysixk})
        button->setNeedsDisplay(true);
}

FlatKnob10* KnobDelegate10::knobForParameter(int32_t index) const {
    return (index >= 0 && index < kNumKnobParams) ? knobsByParameter[index] : nullptr;
}

ValueReadout* KnobDelegate10::readoutForParameter(int32_t index) const {
    return (index >= 0 && index < kNumKnobParams) ? readouts[index] : nullptr;
}

VossenCustomGroupButton10* KnobDelegate10::buttonForCode(int32_t code) const {
    switch (code) {
    case 7: return _fourtyfourk;
    case 8: return _fourtyeightk;
    case 9: return _eightyeightk;
    case 10: return _ninetysixk;
    default: return nullptr;
    }
}
