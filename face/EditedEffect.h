// EditedEffect: all that the face (the main view, its controller and its
// controls) knows of the effect it edits. Each edition supplies one: the
// VST 2 edition's sets the effect's parameters directly and tells the host
// nothing; the LV2 and CLAP editions' turn changes into the host's port
// writes or parameter events, with the gestures around them.
//
// Indices are the face's: the knobs' parameters (core/parameters.h), then
// kFaceRateCode, the sample-rate code the rate buttons show. The syncs of
// the editions that follow the song's tempo go by their own numbers (0
// tremolo, 1 panner: core/sync_parameters.h). Every call comes on the
// user-interface thread.
#pragma once

#include "core/TransportFollower.h"
#include "core/factory_bank.h"
#include "core/note_values.h"
#include "core/parameters.h"

#include <array>
#include <cstdint>

// The face's index of the sample-rate code, after the knobs, and how many
// values the face shows. The face's own numbering: nothing stores it.
inline constexpr int32_t kFaceRateCode = kNumKnobParams;
inline constexpr int32_t kFaceValues = kNumKnobParams + 1;

class EditedEffect {
public:
    virtual ~EditedEffect() = default;

    // The value the face shows when it is built, and the one a knob's
    // readout shows: after the face's own setParameter it must answer the
    // value set. 0 for an unknown index.
    virtual float getParameter(int32_t index) = 0;
    // A change the user made in the face.
    virtual void setParameter(int32_t index, float value) = 0;
    // The user moved the knob of parameter `index` (-1: a knob the face
    // cannot name); `knobs` holds what every knob sends now, by parameter.
    // The moved knob's value is set; an edition whose effect wants more
    // says so here (the VST 2 edition sends all five, every time).
    virtual void knobMoved(int32_t index, const std::array<float, kNumKnobParams>& knobs) {
        if (index >= 0 && index < kNumKnobParams) setParameter(index, knobs[index]);
    }
    // The user took hold of a control, and let it go: changes between the
    // two are one gesture (a host records automation from them). A knob's
    // drag, each wheel notch that moves a knob and each double-click are
    // one gesture each.
    virtual void beginGesture(int32_t index) = 0;
    virtual void endGesture(int32_t index) = 0;
    // Whether the user picks the sample-rate code with the rate buttons. An
    // edition whose host decides the rate says no: its buttons only show the
    // code the effect reports and take no clicks.
    virtual bool canPickRate() const { return true; }

    // How fast the oscillators run against a host at 44.1 kHz with code 7:
    // the rate factor in effect (core/rate.h) times the host's sample rate
    // over 44100. A speed's readout is its hertz at 44.1 kHz times this, so
    // it shows what is heard. An edition whose oscillators follow the host's
    // rate (factor = 44100 / rate) answers 1, the default; the VST 2 edition
    // answers its rate code's factor at the rate the host set.
    virtual float rateFactor() { return 1.0f; }
    // What a double-click sets knob parameter `index` (0..4) to: its value
    // in the current program as the factory bank has it (core/factory_bank.h).
    // Program 0's unless an edition says otherwise.
    virtual float factoryValue(int32_t index) { return kFactoryPrograms[0].value(index); }

    // Tempo sync. An edition whose oscillators can follow the song's tempo
    // says so, and the face shows a note-value selector beside each speed
    // knob; the defaults are an edition without sync (the VST 2 edition's),
    // whose face has no selectors.
    virtual bool syncs() const { return false; }
    // The note value (core/note_values.h) sync `sync` follows: the host's,
    // or the one the face picked last. Free for an unknown sync.
    virtual int32_t syncValue(int32_t /*sync*/) { return kNoteValueFree; }
    // The user picked a note value for sync `sync`: one gesture of its own
    // on that parameter, its beginning, the value and its end.
    virtual void pickSync(int32_t /*sync*/, int32_t /*noteValue*/) {}
    // The host's tempo, in quarter notes per minute, as the processing
    // follows it: 120 until a host reports one.
    virtual double hostTempo() { return TransportFollower::kDefaultTempo; }
};
