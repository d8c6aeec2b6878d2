#include "clap/ClapEditedEffect.h"

#include "clap/ClapPulsewane.h"

// The value the host has, or the one it is handed next: never the value
// before the last step of a drag.
float ClapEditedEffect::knobValue(int32_t index) { return plugin.editorValue(index); }
int32_t ClapEditedEffect::hostRateCode() { return plugin.rateCode(); }
void ClapEditedEffect::tellBegin(int32_t index) { plugin.editorBeginGesture(index); }
void ClapEditedEffect::tellValue(int32_t index, float value) { plugin.editorSetValue(index, value); }
void ClapEditedEffect::tellEnd(int32_t index) { plugin.editorEndGesture(index); }
int32_t ClapEditedEffect::hostSyncValue(int32_t sync) { return plugin.editorSyncValue(sync); }
void ClapEditedEffect::tellSync(int32_t sync, int32_t noteValue) {
    plugin.editorPickSync(sync, noteValue);
}
double ClapEditedEffect::tempoOfHost() { return plugin.transport().tempo(); }
