/*
 * Builds the engine an LV2 run is compared with, behind one interface with two forms. forRate
 * picks the form by the rate code: a non-zero code leads to a VST 2 instance, zero to the core
 * driven directly. Both start from the same knob values, after which the caller sets knobs and
 * processes blocks without knowing which form it has.
 */
#include "tests/validator/lv2/lv2_reference.h"

#include <cstdio>

#include "core/TremoloPanner.h"
#include "core/factory_bank.h"
#include "core/rate.h"
#include "tests/validator/vst2/vst2_host.h"
#include "tests/validator/vst2/vst2_parameters.h"

namespace validator {

namespace {

class Vst2Reference : public Lv2Reference {
public:
    Vst2Reference(std::unique_ptr<Instance> in, int32_t code) : in(std::move(in)), code(code) {}
    void setKnob(int32_t knob, float value) override { in->setParameter(knob, value); }
    void process(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override {
        // The instance takes non-const channel pointers, so the cast only drops the const.
        float* inputs[2] = {const_cast<float*>(inL), const_cast<float*>(inR)};
        float* outputs[2] = {outL, outR};
        in->process(inputs, outputs, frames);
    }
    std::string name() const override { return "the VST 2 edition (code " + std::to_string(code) + ")"; }

private:
    std::unique_ptr<Instance> in;
    int32_t code;
};

class CoreReference : public Lv2Reference {
public:
    // The factor is worked out once and handed to the core with each block, so one object serves
    // one rate.
    explicit CoreReference(double rate) : factor(rateFactorForSampleRate(rate)) {}
    void setKnob(int32_t knob, float value) override { sound.setValue(knob, value); }
    void process(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override {
        sound.process(inL, inR, outL, outR, frames, factor);
    }
    std::string name() const override {
        char text[80];
        std::snprintf(text, sizeof text, "the core (factor %.9g)", factor);
        return text;
    }

private:
    TremoloPanner sound;
    float factor;
};

}  // namespace

std::unique_ptr<Lv2Reference> Lv2Reference::forRate(Lv2Context& context, double sampleRate, std::string& why) {
    std::unique_ptr<Lv2Reference> reference;
    // Zero means the rate has no code: 48000 gives 8 and the VST 2 path, 192000 gives 0 and the
    // core.
    const int32_t code = static_cast<int32_t>(expectedRateCode(sampleRate));
    if (code) {
        // Only rates with a code need the module; the others can be checked without it.
        if (!context.reference) {
            why = "no VST 2 module to compare with (--reference PATH/Pulsewane.so)";
            return nullptr;
        }
        auto in = Instance::create(context.reference->entry());
        if (!in) {
            why = "the VST 2 reference's entry answered null";
            return nullptr;
        }
        in->startLikeAHost(static_cast<float>(sampleRate), 8192);
        in->setParameter(kRateParameter, static_cast<float>(code));
        reference = std::make_unique<Vst2Reference>(std::move(in), code);
    } else {
        reference = std::make_unique<CoreReference>(sampleRate);
    }
    // Done after either branch, so both forms start with the knobs Lv2Player::create gives its
    // instance.
    for (int32_t k = 0; k < kKnobs; ++k) reference->setKnob(k, kFactoryPrograms[0].value(k));
    return reference;
}

}  // namespace validator
