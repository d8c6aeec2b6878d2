// The core's sound as the processing tests drive it: the processing with the
// sample-rate code an edition holds beside it, and the factory programs set
// by number. Nothing of a plug-in format: the values go straight in.
#pragma once

#include <cstdint>

#include "core/TremoloPanner.h"
#include "core/factory_bank.h"
#include "core/parameters.h"
#include "core/rate.h"

class SoundUnderTest {
public:
    static constexpr int32_t kTremoloTableSize = TremoloPanner::kTremoloTableSize;
    static constexpr int32_t kPannerTableSize = TremoloPanner::kPannerTableSize;

    SoundUnderTest() { setProgram(0); }

    void setProgram(int32_t program) {
        for (int32_t k = 0; k < kNumKnobParams; ++k)
            sound.setValue(k, kFactoryPrograms[program].value(k));
    }
    void setParameter(int32_t index, float value) { sound.setValue(index, value); }
    float getParameter(int32_t index) const { return sound.value(index); }
    // The code cut toward zero, as an edition that takes a raw code holds it.
    void setRateCode(float code) { rateCode = static_cast<int32_t>(code); }
    int32_t getRateCode() const { return rateCode; }

    void processReplacing(float** inputs, float** outputs, int32_t frames) {
        sound.process(inputs[0], inputs[1], outputs[0], outputs[1], frames,
                      rateFactorForCode(rateCode));
    }

    const float* getTremoloTable() const { return sound.getTremoloTable(); }
    const float* getPannerTable() const { return sound.getPannerTable(); }
    int32_t getTremoloIndex() const { return sound.getTremoloIndex(); }
    int32_t getPannerIndex() const { return sound.getPannerIndex(); }
    float getTremoloPhase() const { return sound.getTremoloPhase(); }
    float getPannerPhase() const { return sound.getPannerPhase(); }

private:
    TremoloPanner sound;
    int32_t rateCode = kFactoryRateCode;
};
