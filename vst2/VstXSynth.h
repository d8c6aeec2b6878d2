// VstXSynth: the Pulsewane effect, a stereo tremolo followed by an auto-panner.
//
// One instance per plug-in slot, created by VSTPluginMain and deleted by the
// host's close request. It is the VST 2 face of the format-neutral
// processing it holds (core/TremoloPanner.h): it owns the sample-rate code
// and a bank of ten programs, and turns the host's requests into the
// processing's values and blocks.
//
// Threads: processReplacing runs on the host's audio thread; setParameter
// arrives there too (automation) or on the user-interface thread (the host's
// controls, the editor); everything else comes from the user-interface thread
// and may overlap processing. What crosses threads is atomic with relaxed
// order and nothing takes a lock: the parameter fields, the current program's
// values, editorUpdating and editorWriter. The oscillator phases and indices belong to the
// audio thread alone. processReplacing allocates nothing, calls nothing and
// computes no sine per sample.
//
// The sources are split by job: VstXSynth.cpp (construction),
// VstXSynthParameters.cpp (parameters and programs), VstXSynthProcess.cpp
// (audio), VstXSynthQueries.cpp (identity, pins, MIDI program names),
// gm_names.cpp (the General MIDI names and categories).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "core/TremoloPanner.h"
#include "core/parameters.h"
#include "vst2/VstParameters.h"
#include "vst2/format/AudioEffectX.h"

constexpr int32_t kNumPrograms = 10;


// One program of the bank. The five values and the rate code are read and
// written from more than one thread (setParameter writes the current record),
// so they are atomic; the name is touched only by program requests on the
// user-interface thread.
struct ProgramRecord {
    std::atomic<float> pannerDepth{0.0f};
    std::atomic<float> tremoloSpeed{0.0f};
    std::atomic<float> tremoloDepth{0.0f};
    std::atomic<float> pannerSpeed{0.0f};
    std::atomic<float> mix{0.0f};
    std::atomic<int32_t> rateCode{0};
    char name[24] = {};

    // The field of a knob parameter (core/parameters.h); null for any other.
    std::atomic<float>* knob(int32_t parameter);
};

class VstXSynth : public AudioEffectX {
public:
    // Throws std::bad_alloc when the tables or the bank cannot be had;
    // whatever was obtained is released and the entry answers null.
    explicit VstXSynth(HostCallback audioMaster);
    ~VstXSynth() override;

    static constexpr int32_t kTremoloTableSize = TremoloPanner::kTremoloTableSize;
    static constexpr int32_t kPannerTableSize = TremoloPanner::kPannerTableSize;

    // Audio (VstXSynthProcess.cpp). Input and output may be the same buffers.
    void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;

    // Parameters and programs (VstXSynthParameters.cpp).
    void setParameter(int32_t index, float value) override;
    // The editor's own change: stored as setParameter stores it, with
    // editorUpdating raised, and not handed back to the editor. Only the
    // thread that writes holds its change back: a host's change that arrives
    // on another thread meanwhile still reaches the editor.
    void setParameterFromEditor(int32_t index, float value);
    float getParameter(int32_t index) override;
    void getParameterLabel(int32_t index, char* label) override;
    void getParameterDisplay(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;
    void setProgram(int32_t program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
    // The sample-rate code in effect, 7..10, that parameter 5's value
    // (vst2/rate_parameter.h) stands for. Any thread.
    int32_t getRateCode() const { return rateCode.load(std::memory_order_relaxed); }

    // Identity and capabilities (VstXSynthQueries.cpp).
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int32_t getVendorVersion() override;
    int32_t canDo(char* text) override;
    // The one vendor message taken: 'PreS' 'AeCs', the host's display scale
    // in opt (Carla sends it before it opens the editor), handed to the
    // editor. Answers 1 for it, 0 for anything else.
    intptr_t vendorSpecific(int32_t index, intptr_t value, void* ptr, float opt) override;
    VstPlugCategory getPlugCategory() override;
    bool getOutputProperties(int32_t index, VstPinProperties* properties) override;

    // MIDI program names: the General MIDI set, although no MIDI is handled
    // (VstXSynthQueries.cpp).
    int32_t getNumMidiInputChannels() override;
    int32_t getNumMidiOutputChannels() override;
    int32_t getMidiProgramName(int32_t channel, MidiProgramName* midiProgramName) override;
    int32_t getCurrentMidiProgram(int32_t channel, MidiProgramName* currentProgram) override;
    int32_t getMidiProgramCategory(int32_t channel, MidiProgramCategory* category) override;
    bool hasMidiProgramsChanged(int32_t channel) override;
    bool getMidiKeyName(int32_t channel, MidiKeyName* keyName) override;

private:
    // Hands a parameter change to an open editor unless the editor itself
    // made it (step 2 of setParameter, for every index).
    void reportToEditor(int32_t index, float value);

    void applyProgramValues(ProgramRecord& record);

    ProgramRecord& currentRecord();

    // The tables, the oscillators, the five knob values and the loop.
    TremoloPanner sound;

public:
    // Raised around the editor's own setParameter calls
    // (setParameterFromEditor), on the thread in editorWriter.
    std::atomic<bool> editorUpdating{false};

private:
    std::atomic<std::thread::id> editorWriter{};
    std::atomic<int32_t> rateCode{7};
    std::unique_ptr<ProgramRecord[]> programs;
    int32_t channelPrograms[16] = {};
};
