/*
 * Loads a VST 3 module, makes an instance of its first class and runs audio blocks through it,
 * using only exported symbols and queried interfaces. Control goes from Vst3Module::load to
 * Vst3Instance::create, then start, process and stop; the destructors undo these steps in reverse,
 * and an instance must be gone before its module. The queues, the stream and the frame are host
 * objects lent to the plug-in: their reference counts do nothing, so the caller owns them and must
 * keep them alive while the plug-in may use them.
 */
#include "tests/vst3/Vst3Host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

using namespace vst3;

namespace vst3test {

namespace {

// Shared by the host objects with a single interface. It stores the pointer as that interface's
// type, because the caller casts the void pointer straight back to it, and clears the result on a
// refusal.
template <typename Interface>
tresult answerOnly(Interface* self, const Uid& iid, const TUID asked, void** obj) {
    if (!obj) return kInvalidArgument;
    if (kFUnknownIid.matches(asked) || iid.matches(asked)) {
        *obj = self;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// A non-null result carries a reference of its own, which the caller must release. A null object
// gives null, so calls can be chained onto a factory that is missing.
template <typename Interface>
Interface* query(FUnknown* object, const Uid& iid) {
    void* found = nullptr;
    if (!object || object->queryInterface(iid.tuid(), &found) != kResultOk) return nullptr;
    return static_cast<Interface*>(found);
}

}  // namespace

std::string narrow(const char16* text) {
    std::string out;
    // Works per UTF-16 unit: "5 µs" becomes "5 ?s", and a character stored as a surrogate pair
    // becomes two question marks. Null gives an empty string.
    for (; text && *text; ++text) out += *text < 0x80 ? char(*text) : '?';
    return out;
}

std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// ------------------------------------------------------------------ module

std::unique_ptr<Vst3Module> Vst3Module::load(const std::string& path, std::string& error) {
    // Owned from the start, so each early return below closes the handle through the destructor.
    std::unique_ptr<Vst3Module> module(new Vst3Module);
    // Kept mapped after dlclose: a sanitizer reports leaks by their code's
    // addresses after the test ends.
    module->handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    if (!module->handle) {
        error = dlerror();
        return nullptr;
    }
    auto entry = reinterpret_cast<Vst3ModuleEntry>(module->symbol("ModuleEntry"));
    auto exit = reinterpret_cast<Vst3ModuleExit>(module->symbol("ModuleExit"));
    auto get = reinterpret_cast<Vst3GetPluginFactory>(module->symbol("GetPluginFactory"));
    // All three exports are required before the first is called, so an incomplete module is never
    // entered.
    if (!entry || !exit || !get) {
        error = "an export is missing";
        return nullptr;
    }
    if (!entry(module->handle)) {
        error = "ModuleEntry refused";
        return nullptr;
    }
    module->pluginFactory = get();
    if (!module->pluginFactory) {
        error = "no factory";
        // The destructor calls ModuleExit only when a factory is held, so this path has to balance
        // ModuleEntry itself.
        exit();
        return nullptr;
    }
    return module;
}

Vst3Module::~Vst3Module() {
    // A held factory also shows that ModuleEntry succeeded. It is released before ModuleExit,
    // while the module is still initialised.
    if (pluginFactory) {
        pluginFactory->release();
        if (auto exit = reinterpret_cast<Vst3ModuleExit>(symbol("ModuleExit"))) exit();
    }
    if (handle) dlclose(handle);
}

void* Vst3Module::symbol(const char* name) const { return handle ? dlsym(handle, name) : nullptr; }

IPluginFactory2* Vst3Module::factory2() const { return query<IPluginFactory2>(pluginFactory, kIPluginFactory2Iid); }
IPluginFactory3* Vst3Module::factory3() const { return query<IPluginFactory3>(pluginFactory, kIPluginFactory3Iid); }

std::string Vst3Module::classId() const {
    PClassInfo info{};
    if (!pluginFactory || pluginFactory->getClassInfo(0, &info) != kResultOk) return {};
    // The id is 16 raw bytes, not text; the explicit length keeps zero bytes that would end a C
    // string.
    return std::string(info.cid, 16);
}

// ------------------------------------------------------- parameter changes

tresult ParamValueQueue::queryInterface(const TUID iid, void** obj) {
    return answerOnly(static_cast<IParamValueQueue*>(this), kIParamValueQueueIid, iid, obj);
}

tresult ParamValueQueue::getPoint(int32_t index, int32_t& offset, ParamValue& value) {
    if (index < 0 || index >= getPointCount()) return kInvalidArgument;
    offset = points[index].offset;
    value = points[index].value;
    return kResultOk;
}

tresult ParamValueQueue::addPoint(int32_t offset, ParamValue value, int32_t& index) {
    // A point at an offset already held replaces it, as hosts' queues do.
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].offset == offset) {
            points[i].value = value;
            index = int32_t(i);
            return kResultOk;
        }
    // Points stay in the order of arrival, not sorted by offset. Adding offsets 0, 64 and 0 again
    // leaves two points, and the third call answers index 0.
    points.push_back({offset, value});
    index = int32_t(points.size() - 1);
    return kResultOk;
}

tresult ParameterChanges::queryInterface(const TUID iid, void** obj) {
    return answerOnly(static_cast<IParameterChanges*>(this), kIParameterChangesIid, iid, obj);
}

IParamValueQueue* ParameterChanges::getParameterData(int32_t index) {
    return index >= 0 && index < getParameterCount() ? queues[index].get() : nullptr;
}

IParamValueQueue* ParameterChanges::addParameterData(const ParamID& id, int32_t& index) {
    for (size_t i = 0; i < queues.size(); ++i)
        if (queues[i]->getParameterId() == id) {
            index = int32_t(i);
            return queues[i].get();
        }
    // Each queue is allocated on its own, so pointers already handed out stay valid when the
    // vector grows.
    queues.push_back(std::make_unique<ParamValueQueue>(id));
    index = int32_t(queues.size() - 1);
    return queues.back().get();
}

void ParameterChanges::add(ParamID id, int32_t offset, double value) {
    int32_t index = 0, point = 0;
    addParameterData(id, index)->addPoint(offset, value, point);
}

// Last means last in the list, not the largest offset. The pointer leads into the queue's vector,
// so a point added later may invalidate it.
const ParamValueQueue::Point* ParameterChanges::last(ParamID id) const {
    for (const auto& q : queues)
        if (q->getParameterId() == id && !q->points.empty()) return &q->points.back();
    return nullptr;
}

// ------------------------------------------------------------------ stream

tresult MemoryStream::queryInterface(const TUID iid, void** obj) {
    return answerOnly(static_cast<IBStream*>(this), kIBStreamIid, iid, obj);
}

tresult MemoryStream::read(void* buffer, int32_t numBytes, int32_t* numBytesRead) {
    if (!buffer || numBytes < 0) return kInvalidArgument;
    // The smallest of the request, the chunk and what is left: with 10 bytes, position 8, chunk 3
    // and a request for 4, n is 2. The inner min keeps the subtraction from wrapping when a seek
    // went past the end; then n is 0 and the call still succeeds, so callers must look at the
    // count.
    size_t n = std::min({size_t(numBytes), size_t(chunk), bytes.size() - std::min(position, bytes.size())});
    if (n) std::memcpy(buffer, bytes.data() + position, n);
    position += n;
    if (numBytesRead) *numBytesRead = int32_t(n);
    return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) {
    if (!buffer || numBytes < 0) return kInvalidArgument;
    size_t n = std::min(size_t(numBytes), size_t(chunk));
    // Grows only when the write passes the end; a gap left by a seek is filled with zeros. With
    // chunk 2, writing 5 bytes takes three calls: 2, 2 and 1.
    if (bytes.size() < position + n) bytes.resize(position + n);
    if (n) std::memcpy(bytes.data() + position, buffer, n);
    position += n;
    if (numBytesWritten) *numBytesWritten = int32_t(n);
    return kResultOk;
}

tresult MemoryStream::seek(int64_t pos, int32_t mode, int64_t* result) {
    // Any mode other than set or current counts from the end: 10 bytes and pos -4 give position 6.
    // A target below zero is refused and leaves the position alone.
    int64_t base = mode == kSeekSet ? 0 : mode == kSeekCur ? int64_t(position) : int64_t(bytes.size());
    if (base + pos < 0) return kInvalidArgument;
    position = size_t(base + pos);
    if (result) *result = int64_t(position);
    return kResultOk;
}

tresult MemoryStream::tell(int64_t* pos) {
    if (!pos) return kInvalidArgument;
    *pos = int64_t(position);
    return kResultOk;
}

// ------------------------------------------------------------------ frame

tresult RunLoopFrame::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    // The two bases sit at different addresses in this object, so each cast must name the
    // interface asked for. FUnknown is always answered through IPlugFrame, which keeps the
    // object's identity the same.
    if (kFUnknownIid.matches(iid) || kIPlugFrameIid.matches(iid)) *obj = static_cast<IPlugFrame*>(this);
    if (lendsRunLoop && linux_ui::kIRunLoopIid.matches(iid)) *obj = static_cast<linux_ui::IRunLoop*>(this);
    return *obj ? kResultOk : kNoInterface;
}

tresult RunLoopFrame::registerTimer(linux_ui::ITimerHandler* handler, uint64_t ms) {
    if (!handler || ms == 0) return kInvalidArgument;
    timers.emplace_back(handler, ms);
    return kResultOk;
}

tresult RunLoopFrame::unregisterTimer(linux_ui::ITimerHandler* handler) {
    auto it = std::find_if(timers.begin(), timers.end(), [handler](const auto& t) { return t.first == handler; });
    if (it == timers.end()) return kInvalidArgument;
    timers.erase(it);
    return kResultOk;
}

void RunLoopFrame::runTimers() {
    // Handlers may register or unregister timers while they run, which would invalidate a loop
    // over the list itself. A timer added now waits for the next call; the intervals are not
    // consulted.
    auto copy = timers;
    for (auto& [handler, ms] : copy) handler->onTimer();
}

// ---------------------------------------------------------------- instance

std::unique_ptr<Vst3Instance> Vst3Instance::create(const Vst3Module& module, std::string& error) {
    return create(module.factory(), error);
}

std::unique_ptr<Vst3Instance> Vst3Instance::create(IPluginFactory* factory, std::string& error) {
    std::unique_ptr<Vst3Instance> instance(new Vst3Instance);
    PClassInfo info{};
    void* made = nullptr;
    if (!factory || factory->getClassInfo(0, &info) != kResultOk ||
        factory->createInstance(info.cid, kIComponentIid.tuid(), &made) != kResultOk || !made) {
        error = "the factory made no component";
        return nullptr;
    }
    instance->component = static_cast<IComponent*>(made);
    instance->processor = query<IAudioProcessor>(instance->component, kIAudioProcessorIid);
    instance->controller = query<IEditController>(instance->component, kIEditControllerIid);
    instance->units = query<IUnitInfo>(instance->component, kIUnitInfoIid);
    // The unit interface is optional and may stay null; the other two are used without a null
    // check by start and process.
    if (!instance->processor || !instance->controller) {
        error = "no processor or no controller on the component";
        return nullptr;
    }
    if (instance->component->initialize(nullptr) != kResultOk) {
        error = "initialize refused";
        return nullptr;
    }
    return instance;
}

// Processing stops before terminate, and the component's own reference goes last. The null checks
// serve an instance that create gave up halfway.
Vst3Instance::~Vst3Instance() {
    stop();
    if (component) component->terminate();
    if (units) units->release();
    if (controller) controller->release();
    if (processor) processor->release();
    if (component) component->release();
}

// The setup has to come before activation, and processing starts last. The flag is set only after
// both checked calls succeed, so stop does nothing after a refused start.
bool Vst3Instance::start(double rate, int32_t maxBlock) {
    ProcessSetup setup{kRealtime, kSample32, maxBlock, rate};
    if (processor->setupProcessing(setup) != kResultOk) return false;
    if (component->setActive(1) != kResultOk) return false;
    processor->setProcessing(1);
    started = true;
    return true;
}

void Vst3Instance::stop() {
    if (!started) return;
    processor->setProcessing(0);
    component->setActive(0);
    started = false;
}

// A null in or out means no bus on that side, in the count as well as the pointer. Otherwise the
// array must hold two channel pointers with room for frames samples each. The bus records are
// locals, valid only during the call.
tresult Vst3Instance::process(float** in, float** out, int32_t frames, IParameterChanges* changes,
                              IParameterChanges* outChanges, int32_t mode, ProcessContext* context) {
    AudioBusBuffers inBus{};
    inBus.numChannels = 2;
    inBus.channelBuffers32 = in;
    AudioBusBuffers outBus{};
    outBus.numChannels = 2;
    outBus.channelBuffers32 = out;
    ProcessData data{};
    data.processMode = mode;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = in ? 1 : 0;
    data.numOutputs = out ? 1 : 0;
    data.inputs = in ? &inBus : nullptr;
    data.outputs = out ? &outBus : nullptr;
    data.inputParameterChanges = changes;
    data.outputParameterChanges = outChanges;
    data.processContext = context;
    return processor->process(data);
}

std::vector<uint8_t> Vst3Instance::componentState() {
    MemoryStream stream;
    if (component->getState(&stream) != kResultOk) return {};
    return stream.bytes;
}

std::string Vst3Instance::parameterText(ParamID id, double normalized) {
    String128 text{};
    if (controller->getParamStringByValue(id, normalized, text) != kResultOk) return "<refused>";
    return narrow(text);
}

// The struct declares the module first, so the instance is destroyed before it.
LoadedInstance loadInstance(const std::string& path, std::string& error) {
    LoadedInstance loaded;
    loaded.module = Vst3Module::load(path, error);
    if (loaded.module) loaded.instance = Vst3Instance::create(*loaded.module, error);
    return loaded;
}

}  // namespace vst3test
