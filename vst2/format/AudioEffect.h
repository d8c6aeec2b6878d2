// The effect base of the VST 2 interface.
//
// AudioEffect owns the AEffect descriptor a host sees and turns the host's
// calls (dispatcher opcodes and the descriptor's function pointers) into
// virtual operations. An effect derives from AudioEffectX (AudioEffectX.h),
// overrides what it answers, and inherits the defaults below.
//
// Threads, as hosts use them: processReplacing runs on the audio thread;
// setParameter arrives on the audio thread (automation) or the user-interface
// thread (edits); everything else comes from the user-interface thread and may
// overlap processing. This layer keeps no state of its own that processing
// reads, and it takes no lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "vst2/format/aeffect.h"

class AEffEditor;

class AudioEffect {
public:
    AudioEffect(HostCallback audioMaster, int32_t numPrograms, int32_t numParams);
    // Deletes the editor registered with setEditor.
    virtual ~AudioEffect();

    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    AEffect* getAeffect() { return &cEffect; }
    HostCallback getAudioMaster() const { return audioMaster; }

    // Takes ownership of the editor and sets or clears effFlagsHasEditor.
    void setEditor(AEffEditor* newEditor);
    AEffEditor* getEditor() const { return editor; }

    // Descriptor set-up.
    void setUniqueID(int32_t id) { cEffect.uniqueID = id; }
    void setNumInputs(int32_t n) { cEffect.numInputs = n; }
    void setNumOutputs(int32_t n) { cEffect.numOutputs = n; }
    void setInitialDelay(int32_t delay) { cEffect.initialDelay = delay; }
    void canProcessReplacing(bool state = true);
    void canDoubleReplacing(bool state = true);
    void programsAreChunks(bool state = true);
    void isSynth(bool state = true);

    // The host's version (audioMasterVersion); 0 when there is no host.
    int32_t getMasterVersion();

    // Lifecycle. All default to doing nothing.
    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}

    // Stored, never read by processing.
    virtual void setSampleRate(float newRate) {
        sampleRate.store(newRate, std::memory_order_relaxed);
    }
    virtual void setBlockSize(int32_t newSize) { blockSize = newSize; }
    float getSampleRate() const { return sampleRate.load(std::memory_order_relaxed); }
    int32_t getBlockSize() const { return blockSize; }

    // Audio. The accumulating and double forms do nothing by default.
    virtual void process(float** /*inputs*/, float** /*outputs*/, int32_t /*sampleFrames*/) {}
    virtual void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) = 0;
    virtual void processDoubleReplacing(double** /*inputs*/, double** /*outputs*/,
                                        int32_t /*sampleFrames*/) {}

    // Parameters. Texts are the host's buffers; the dispatcher never passes
    // a null one down.
    virtual void setParameter(int32_t /*index*/, float /*value*/) {}
    virtual float getParameter(int32_t /*index*/) { return 0; }
    virtual void getParameterLabel(int32_t /*index*/, char* label) { *label = 0; }
    virtual void getParameterDisplay(int32_t /*index*/, char* text) { *text = 0; }
    virtual void getParameterName(int32_t /*index*/, char* text) { *text = 0; }

    // Programs.
    virtual int32_t getProgram() { return curProgram.load(std::memory_order_relaxed); }
    virtual void setProgram(int32_t program) { curProgram.store(program, std::memory_order_relaxed); }
    virtual void setProgramName(char* /*name*/) {}
    virtual void getProgramName(char* name) { *name = 0; }

    // State as one block. Programs are not chunks by default: 0 means none.
    virtual int32_t getChunk(void** /*data*/, bool /*isPreset*/ = false) { return 0; }
    virtual int32_t setChunk(void* /*data*/, int32_t /*byteSize*/, bool /*isPreset*/ = false) {
        return 0;
    }

    // One host request. Subclasses extend it and call the base for the rest.
    virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                float opt);

protected:
    HostCallback audioMaster;
    AEffEditor* editor = nullptr;
    // The host's rate: set by its request, read by the editor for its
    // readouts, which may run on another thread.
    std::atomic<float> sampleRate{44100.0f};
    int32_t blockSize = 1024;
    int32_t numPrograms;
    int32_t numParams;
    // The current program: written on the user-interface thread, read by
    // setParameter on any thread.
    std::atomic<int32_t> curProgram{0};
    AEffect cEffect{};
};
