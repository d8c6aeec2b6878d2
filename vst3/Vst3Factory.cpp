/*
 * Answers a host that scans or loads the module: describes the one class on offer and creates
 * instances of it. The plain, second and Unicode class records carry the same class id and
 * category, and a null record or an index other than 0 is refused. createInstance checks the class
 * id, builds the object, then lets the object's own queryInterface decide whether the requested
 * interface exists. The factory keeps no state between calls, so they need no particular order.
 */
#include "vst3/Vst3Factory.h"

#include <cstring>
#include <new>

#include "core/identity.h"
#include "vst3/Vst3Pulsewane.h"
#include "vst3/Vst3Strings.h"

using namespace vst3;

namespace {

constexpr const char* kVendor = kIdentity.vendor;
constexpr const char* kName = kIdentity.name;
constexpr const char* kSubCategories = "Fx|Modulation";
constexpr const char* kSdkVersion = "VST 3.7.7";

// The fields the newer class records share with the plain one, in the
// same places; the texts differ in width and are the caller's.
template <typename Info>
bool fillCommon(int32_t index, Info* info) {
    // Returns before anything is written, so a refused call leaves the caller's record as it was.
    if (index != 0 || !info) return false;
    // Cleared as a whole first, so fields not set afterwards read as zero.
    std::memset(info, 0, sizeof *info);
    std::memcpy(info->cid, kPulsewaneClassId.bytes, 16);
    info->cardinality = kManyInstances;
    copyToField(kAudioEffectClass, info->category, sizeof info->category);
    info->classFlags = 0;
    copyToField(kSubCategories, info->subCategories, sizeof info->subCategories);
    return true;
}

class Factory final : public IPluginFactory3 {
public:
    tresult queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        *obj = nullptr;
        // IPluginFactory3 derives from the other three interfaces, so one pointer serves all four
        // ids.
        if (kFUnknownIid.matches(iid) || kIPluginFactoryIid.matches(iid) ||
            kIPluginFactory2Iid.matches(iid) || kIPluginFactory3Iid.matches(iid)) {
            *obj = static_cast<IPluginFactory3*>(this);
            return kResultOk;
        }
        return kNoInterface;
    }
    // The object is static, so the counts stay at 1 and a release, however often repeated,
    // destroys nothing.
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }

    tresult getFactoryInfo(PFactoryInfo* info) override {
        if (!info) return kInvalidArgument;
        std::memset(info, 0, sizeof *info);
        copyToField(kVendor, info->vendor, sizeof info->vendor);
        info->flags = PFactoryInfo::kUnicode;
        return kResultOk;
    }
    int32_t countClasses() override { return 1; }
    tresult getClassInfo(int32_t index, PClassInfo* info) override {
        if (index != 0 || !info) return kInvalidArgument;
        std::memset(info, 0, sizeof *info);
        std::memcpy(info->cid, kPulsewaneClassId.bytes, 16);
        info->cardinality = kManyInstances;
        copyToField(kAudioEffectClass, info->category, sizeof info->category);
        copyToField(kName, info->name, sizeof info->name);
        return kResultOk;
    }
    tresult createInstance(FIDString cid, FIDString iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        *obj = nullptr;
        // The caller's pointer is already null here, so a refused request hands back no stale
        // address.
        if (!cid || !iid || !kPulsewaneClassId.matches(cid)) return kNoInterface;
        Vst3Pulsewane* instance = nullptr;
        try {
            instance = new Vst3Pulsewane;
        } catch (const std::bad_alloc&) {
            return kOutOfMemory;
        }
        // The query must come before the release: the creator's reference keeps the instance alive
        // while it is asked for the interface.
        tresult result = instance->queryInterface(iid, obj);
        instance->release();  // the creator's reference: the answer holds its own
        return result;
    }

    tresult getClassInfo2(int32_t index, PClassInfo2* info) override {
        if (!fillCommon(index, info)) return kInvalidArgument;
        copyToField(kName, info->name, sizeof info->name);
        copyToField(kVendor, info->vendor, sizeof info->vendor);
        copyToField(kIdentity.versionText, info->version, sizeof info->version);
        copyToField(kSdkVersion, info->sdkVersion, sizeof info->sdkVersion);
        return kResultOk;
    }

    tresult getClassInfoUnicode(int32_t index, PClassInfoW* info) override {
        if (!fillCommon(index, info)) return kInvalidArgument;
        // These sizes count 16-bit units, not bytes: sizeof would give 128 for a field of 64
        // units.
        copyToUtf16(kName, info->name, 64);
        copyToUtf16(kVendor, info->vendor, 64);
        copyToUtf16(kIdentity.versionText, info->version, 64);
        copyToUtf16(kSdkVersion, info->sdkVersion, 64);
        return kResultOk;
    }
    // The context is the host's; nothing here needs it.
    tresult setHostContext(FUnknown*) override { return kResultOk; }
};

}  // namespace

IPluginFactory3& pulsewaneFactory() {
    // Built on the first call and shared by later ones; the language makes that first construction
    // thread-safe.
    static Factory factory;
    return factory;
}
