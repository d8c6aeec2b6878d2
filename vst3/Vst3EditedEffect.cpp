/*
 * Answers the face's reads from the plug-in instance, and applies its edits there before reporting
 * them to the host's handler, if one is set.
 */
#include "vst3/Vst3EditedEffect.h"

#include "vst3/Vst3Pulsewane.h"

using namespace vst3;

float Vst3EditedEffect::knobValue(int32_t index) { return plugin.sound().value(index); }

int32_t Vst3EditedEffect::hostRateCode() { return plugin.rateCode(); }

void Vst3EditedEffect::tellBegin(int32_t index) {
    // A knob's index 0..4 is also its parameter id.
    if (IComponentHandler* handler = plugin.componentHandler()) handler->beginEdit(ParamID(index));
}

void Vst3EditedEffect::tellValue(int32_t index, float value) {
    // Set first, so that the same value handed back through setParamNormalized compares equal and
    // raises no hostChanged bit.
    plugin.sound().setValue(index, value);
    if (IComponentHandler* handler = plugin.componentHandler()) handler->performEdit(ParamID(index), value);
}

void Vst3EditedEffect::tellEnd(int32_t index) {
    if (IComponentHandler* handler = plugin.componentHandler()) handler->endEdit(ParamID(index));
}

int32_t Vst3EditedEffect::hostSyncValue(int32_t sync) {
    return plugin.sound().sync(kSyncParameters[sync].stage);
}

void Vst3EditedEffect::tellSync(int32_t sync, int32_t noteValue) {
    plugin.setSync(kSyncParameters[sync].stage, noteValue);
    // Fetched once, so begin, perform and end reach the same handler; without one the sync is
    // still set.
    IComponentHandler* handler = plugin.componentHandler();
    if (!handler) return;
    const ParamID id = kVst3SyncParamIds[sync];
    handler->beginEdit(id);
    // Normalized as k/16: note value 4 goes out as 0.25.
    handler->performEdit(id, normalizedOfNoteValue(noteValue));
    handler->endEdit(id);
}

double Vst3EditedEffect::tempoOfHost() { return plugin.tempo(); }
