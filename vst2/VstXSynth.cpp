// Construction and destruction of the effect.
#include "vst2/VstXSynth.h"

#include "core/identity.h"
#include "core/rate.h"
#include "vst2/vseditor10.h"
#include "vst2/ProgramBank.h"

VstXSynth::VstXSynth(HostCallback audioMaster)
    : AudioEffectX(audioMaster, kNumPrograms, kNumParams) {
    editorUpdating.store(false, std::memory_order_relaxed);
    rateCode.store(7, std::memory_order_relaxed);

    programs = std::make_unique<ProgramRecord[]>(kNumPrograms);
    for (int32_t i = 0; i < kNumPrograms; ++i) writeDefaultRecord(programs[i]);
    writeFactoryBank(programs.get(), kNumPrograms);

    setProgram(0);

    setNumInputs(2);
    setNumOutputs(2);
    setUniqueID(kIdentity.vst2UniqueId);

    // The editor object is created here, last of all, once the effect it
    // reads its starting values from is complete. Constructing it registers
    // it (setEditor), which also sets effFlagsHasEditor.
    auto* gui = new vseditor10(this);
    gui->setSynth(this);

    resume();
}

// The bank and the tables go with the members; the base then deletes the
// editor.
VstXSynth::~VstXSynth() = default;
