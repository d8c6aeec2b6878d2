/*
 * Keeps the face's own copy of the plug-in's values and carries changes both ways. Edits from the
 * face are stored, then written to the host's ports; reports from the host are stored, and the
 * return value tells the caller what to show. The two directions meet in held and lastWritten,
 * which takeHostValue() uses to keep a knob from being moved by its own echo.
 */
#include "lv2/Lv2EditedEffect.h"

#include "lv2/Lv2Ports.h"

#include <cmath>

namespace {

// Also the bounds check for held and lastWritten, which have no slot for the rate code.
bool isKnob(int32_t index) { return index >= 0 && index < kNumKnobParams; }

}  // namespace

Lv2EditedEffect::Lv2EditedEffect(LV2UI_Write_Function write, LV2UI_Controller controller,
                                 const LV2UI_Touch* touch)
    : write(write), controller(controller), touchFeature(touch) {
    for (int32_t index = 0; index < kNumKnobParams; ++index)
        values[index] = parameterInfo(index)->defaultValue;
    values[kFaceRateCode] = 0.0f;
}

Lv2EditedEffect::~Lv2EditedEffect() { endOpenGestures(); }

float Lv2EditedEffect::getParameter(int32_t index) {
    return index >= 0 && index < kFaceValues ? values[index] : 0.0f;
}

void Lv2EditedEffect::setParameter(int32_t index, float value) {
    // The rate code is the plug-in's to report, never ours to write.
    if (!isKnob(index)) return;
    values[index] = value;
    // Noted before the write, so a host that reports back from inside the call is already
    // recognised.
    lastWritten[index] = value;
    if (write)
        write(controller, knobPort(index), sizeof(float), 0,
               &value);
}

void Lv2EditedEffect::beginGesture(int32_t index) {
    // A repeated begin is dropped, so the host sees one grab for each release.
    if (!isKnob(index) || held[index]) return;
    held[index] = true;
    touch(index, true);
}

void Lv2EditedEffect::endGesture(int32_t index) {
    if (!isKnob(index) || !held[index]) return;
    held[index] = false;
    touch(index, false);
}

void Lv2EditedEffect::endOpenGestures() {
    for (int32_t index = 0; index < kNumKnobParams; ++index) endGesture(index);
}

void Lv2EditedEffect::touch(int32_t index, bool grabbed) {
    if (touchFeature && touchFeature->touch)
        touchFeature->touch(touchFeature->handle, knobPort(index), grabbed);
}

bool Lv2EditedEffect::takeHostValue(int32_t index, float value) {
    if (index == kFaceRateCode) {
        values[index] = value;
        return true;
    }
    if (!isKnob(index)) return false;
    // Stored before the tests below, so getParameter() answers the host's latest value even when
    // the face is not told.
    values[index] = value;
    if (held[index]) return false;
    // After we write 0.53, a reported 0.53 gives false, however often it comes. A reported 0.8
    // gives true and forgets the write, so a later 0.53 is shown.
    if (lastWritten[index] && *lastWritten[index] == value) return false;
    // A value of the host's own: from now on an equal one is no echo.
    lastWritten[index].reset();
    return true;
}

int32_t Lv2EditedEffect::syncValue(int32_t sync) {
    return sync >= 0 && sync < kNumSyncParams ? syncValues[sync] : kNoteValueFree;
}

void Lv2EditedEffect::pickSync(int32_t sync, int32_t noteValue) {
    if (sync < 0 || sync >= kNumSyncParams || noteValue < 0 || noteValue >= kNumNoteValues) return;
    syncValues[sync] = noteValue;
    const uint32_t port = syncPort(sync);
    const auto value = static_cast<float>(noteValue);
    // Calls the feature directly because touch() maps its index through knobPort(), and this is a
    // sync's port.
    if (touchFeature && touchFeature->touch) touchFeature->touch(touchFeature->handle, port, true);
    if (write) write(controller, port, sizeof(float), 0, &value);
    if (touchFeature && touchFeature->touch) touchFeature->touch(touchFeature->handle, port, false);
}

int32_t Lv2EditedEffect::takeHostSync(int32_t sync, float value) {
    if (sync < 0 || sync >= kNumSyncParams) return kNoteValueFree;
    // Read as the plug-in reads its port.
    syncValues[sync] = noteValueFromNumber(value);
    return syncValues[sync];
}

bool Lv2EditedEffect::takeHostTempo(float value) {
    if (!TransportFollower::usableTempo(value)) return false;
    // From 120, a report of 120 gives false, 140 gives true, and a second 140 gives false again.
    if (static_cast<double>(value) == tempo) return false;
    tempo = value;
    return true;
}
