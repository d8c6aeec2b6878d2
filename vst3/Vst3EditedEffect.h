// The VST 3 instance as the face edits it (face/HostEditedEffect.h): a
// user's change sets the sound at once (one object, one set of values) and
// reaches the host as beginEdit, performEdit and endEdit on its component
// handler, from the editor's thread, as the interface has it; a note value
// picked for a sync likewise, as its list parameter's normalized value.
#pragma once

#include <cstdint>

#include "face/HostEditedEffect.h"

class Vst3Pulsewane;

class Vst3EditedEffect final : public HostEditedEffect {
public:
    explicit Vst3EditedEffect(Vst3Pulsewane& plugin) : plugin(plugin) {}

private:
    float knobValue(int32_t index) override;
    int32_t hostRateCode() override;
    void tellBegin(int32_t index) override;
    void tellValue(int32_t index, float value) override;
    void tellEnd(int32_t index) override;
    int32_t hostSyncValue(int32_t sync) override;
    void tellSync(int32_t sync, int32_t noteValue) override;
    double tempoOfHost() override;

    Vst3Pulsewane& plugin;
};
