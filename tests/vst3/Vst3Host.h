// A small VST 3 host for tests: loads a bundle's .so with dlopen and reaches
// it only through its three exports, the factory and the interfaces the
// instance answers, as a DAW does. Nothing of the plug-in is linked.
//
//   Vst3Module        the file: dlopen, ModuleEntry/ModuleExit, the factory
//   Vst3Instance      one instance made through the factory (as IComponent)
//                     with the interfaces a host queries, initialised; set
//                     up, activated and processing on request; taken down
//                     in the hosts' order when it goes
//   ParameterChanges  a block's parameter queues, input or output, with the
//                     points a test adds or the plug-in writes
//   MemoryStream      an IBStream over bytes that moves at most `chunk`
//                     bytes per call
//   RunLoopFrame      the frame a host sets on a view, lending (or not) a
//                     run loop whose timers run when the test idles
//
// Everything but process is meant for one thread, the test's main.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vst3/format/controller.h"
#include "vst3/format/processing.h"
#include "vst3/format/view.h"

namespace vst3test {

class Vst3Module {
public:
    // Null with `error` set when the file, an export or the factory is
    // missing, or ModuleEntry refuses.
    static std::unique_ptr<Vst3Module> load(const std::string& path, std::string& error);
    ~Vst3Module();  // the factory released, then ModuleExit, then dlclose
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    vst3::IPluginFactory* factory() const { return pluginFactory; }
    // The factory's newer interfaces, or null (counted: release them).
    vst3::IPluginFactory2* factory2() const;
    vst3::IPluginFactory3* factory3() const;
    // The class id of class 0.
    std::string classId() const;
    void* symbol(const char* name) const;

private:
    Vst3Module() = default;
    void* handle = nullptr;
    vst3::IPluginFactory* pluginFactory = nullptr;
};

class ParamValueQueue final : public vst3::IParamValueQueue {
public:
    explicit ParamValueQueue(vst3::ParamID id) : id(id) {}
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    vst3::ParamID getParameterId() override { return id; }
    int32_t getPointCount() override { return static_cast<int32_t>(points.size()); }
    vst3::tresult getPoint(int32_t index, int32_t& offset, vst3::ParamValue& value) override;
    vst3::tresult addPoint(int32_t offset, vst3::ParamValue value, int32_t& index) override;

    struct Point {
        int32_t offset;
        double value;
    };
    std::vector<Point> points;

private:
    vst3::ParamID id;
};

class ParameterChanges final : public vst3::IParameterChanges {
public:
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    int32_t getParameterCount() override { return static_cast<int32_t>(queues.size()); }
    vst3::IParamValueQueue* getParameterData(int32_t index) override;
    // The queue of `id`, made when it has none (as hosts do).
    vst3::IParamValueQueue* addParameterData(const vst3::ParamID& id, int32_t& index) override;

    // A test's point, in a queue of its id.
    void add(vst3::ParamID id, int32_t offset, double value);
    // The last point written for `id`, or null.
    const ParamValueQueue::Point* last(vst3::ParamID id) const;

    std::vector<std::unique_ptr<ParamValueQueue>> queues;
};

class MemoryStream final : public vst3::IBStream {
public:
    explicit MemoryStream(std::vector<uint8_t> bytes = {}, int32_t chunk = 1 << 20)
        : bytes(std::move(bytes)), chunk(chunk) {}
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    vst3::tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) override;
    vst3::tresult write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) override;
    vst3::tresult seek(int64_t pos, int32_t mode, int64_t* result) override;
    vst3::tresult tell(int64_t* pos) override;

    std::vector<uint8_t> bytes;
    size_t position = 0;
    int32_t chunk;
};

class RunLoopFrame final : public vst3::IPlugFrame, public vst3::linux_ui::IRunLoop {
public:
    explicit RunLoopFrame(bool lendsRunLoop = true) : lendsRunLoop(lendsRunLoop) {}
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    vst3::tresult resizeView(vst3::IPlugView*, vst3::ViewRect*) override { return vst3::kResultFalse; }
    // Descriptors are not watched (as Qtractor's loop, in effect).
    vst3::tresult registerEventHandler(vst3::linux_ui::IEventHandler*, int) override {
        return vst3::kNotImplemented;
    }
    vst3::tresult unregisterEventHandler(vst3::linux_ui::IEventHandler*) override { return vst3::kNotImplemented; }
    // A 0 ms timer is refused, as Ardour refuses it.
    vst3::tresult registerTimer(vst3::linux_ui::ITimerHandler* handler, uint64_t ms) override;
    vst3::tresult unregisterTimer(vst3::linux_ui::ITimerHandler* handler) override;
    // Each registered timer fires once.
    void runTimers();

    std::vector<std::pair<vst3::linux_ui::ITimerHandler*, uint64_t>> timers;

private:
    bool lendsRunLoop;
};

class Vst3Instance {
public:
    // Null when the factory makes no component or it refuses initialize.
    static std::unique_ptr<Vst3Instance> create(const Vst3Module& module, std::string& error);
    // The same from a factory at hand (a module linked in, as the fuzzer's).
    static std::unique_ptr<Vst3Instance> create(vst3::IPluginFactory* factory, std::string& error);
    ~Vst3Instance();
    Vst3Instance(const Vst3Instance&) = delete;
    Vst3Instance& operator=(const Vst3Instance&) = delete;

    vst3::IComponent* component = nullptr;
    vst3::IAudioProcessor* processor = nullptr;
    vst3::IEditController* controller = nullptr;
    vst3::IUnitInfo* units = nullptr;  // optional

    // setupProcessing (32-bit, realtime), setActive(1), setProcessing(1).
    bool start(double rate, int32_t maxBlock);
    void stop();
    // One block, separate or shared buffers; the answer of process.
    vst3::tresult process(float** in, float** out, int32_t frames, vst3::IParameterChanges* changes,
                          vst3::IParameterChanges* outChanges = nullptr,
                          int32_t mode = vst3::kRealtime, vst3::ProcessContext* context = nullptr);

    std::vector<uint8_t> componentState();
    std::string parameterText(vst3::ParamID id, double normalized);

private:
    Vst3Instance() = default;
    bool started = false;
};

// A module and one instance of its class, for tests that want one of each;
// either is null (with `error` set) when it cannot be had.
struct LoadedInstance {
    std::unique_ptr<Vst3Module> module;
    std::unique_ptr<Vst3Instance> instance;
};
LoadedInstance loadInstance(const std::string& path, std::string& error);

std::string narrow(const vst3::char16* text);
std::u16string wide(const std::string& text);

}  // namespace vst3test
