// The CLAP instance as the face edits it (face/HostEditedEffect.h): the
// user's changes go to the instance's edit queue, which hands them to the
// host as parameter events between a gesture's beginning and end.
#pragma once

#include <cstdint>

#include "face/HostEditedEffect.h"

class ClapPulsewane;

class ClapEditedEffect final : public HostEditedEffect {
public:
    explicit ClapEditedEffect(ClapPulsewane& plugin) : plugin(plugin) {}

private:
    float knobValue(int32_t index) override;
    int32_t hostRateCode() override;
    void tellBegin(int32_t index) override;
    void tellValue(int32_t index, float value) override;
    void tellEnd(int32_t index) override;
    int32_t hostSyncValue(int32_t sync) override;
    void tellSync(int32_t sync, int32_t noteValue) override;
    double tempoOfHost() override;

    ClapPulsewane& plugin;
};
