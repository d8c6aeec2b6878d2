// A minimal VST 2 host for one plug-in instance, as a DAW loads it.
//
// The plug-in is reached only the way a host reaches it: dlopen of the
// module, its VSTPluginMain entry, the descriptor's dispatcher and function
// pointers. Nothing of the engine is linked, so the tool renders with
// whatever module it is pointed at. The host answers the plug-in's version
// query and nothing else, as a host with no transport or automation would.
// A module once loaded stays loaded until the process ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tools/render/Errors.h"
#include "vst2/format/aeffect.h"

class PluginHost {
public:
    // Loads a module (.so) or a bundle folder (NAME.vst, its module found
    // under Contents/x86_64-linux/) and creates one instance. Throws
    // ToolError naming the path.
    static std::unique_ptr<PluginHost> load(const std::string& path);

    // The bundle beside this executable: <exe dir>/Pulsewane.vst.
    static std::string defaultPluginPath();

    // Closes the instance (effClose).
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    const std::string& modulePath() const { return modulePathString; }
    const AEffect& descriptor() const { return *effect; }

    // Identity and pins, as the host's queries answer them.
    std::string effectName();
    std::string vendor();
    std::string product();
    int32_t vendorVersion();
    int32_t category();
    // The output pin's label, or an empty text when the plug-in has none.
    std::string outputLabel(int32_t pin);

    // Parameters.
    int32_t numParameters() const { return effect->numParams; }
    std::string parameterName(int32_t index);
    std::string parameterLabel(int32_t index);
    std::string parameterDisplay(int32_t index);
    float parameter(int32_t index);
    void setParameter(int32_t index, float value);
    // An index written as a number, else a name (exact, then ignoring case);
    // -1 when there is none.
    int32_t findParameter(const std::string& text);

    // Programs.
    int32_t numPrograms() const { return effect->numPrograms; }
    int32_t program();
    std::string programName(int32_t index);
    void setProgram(int32_t index);
    // A number, else a name (exact, then ignoring case); -1 when none.
    int32_t findProgram(const std::string& text);

    // Processing: start before the first block, stop after the last.
    void start(float sampleRate, int32_t maxBlockSize);
    void process(float** inputs, float** outputs, int32_t frames);
    void stop();

private:
    PluginHost(AEffect* effect, std::string modulePath);
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0);
    // Text from an opcode that writes into a host buffer, kept terminated
    // whatever the plug-in writes.
    std::string text(int32_t opcode, int32_t index = 0);

    AEffect* effect;
    std::string modulePathString;
    bool running = false;
};
