// The VST 3 binary interface, first part: the basic types, interface ids,
// FUnknown (which every interface starts with), IPluginBase, IBStream and the
// plug-in factory, as x86-64 Linux lays them out.
//
// Written by us from the interface's documented layout. An interface is an
// abstract class with pure virtual functions only, in slot order, and no
// virtual destructor (it would add slots) and no data; a record is plain
// data whose size and offsets are checked here by static_assert, so a
// mistake fails the build instead of a host. Nothing here has behaviour: the
// VST 3 edition (vst3/) fills these in. The other parts:
// vst3/format/processing.h (buses, audio, parameter changes), vst3/controller.h
// (parameters, programs, messages, the host's handler), vst3/view.h (the
// editor's view, its frame and the host's run loop).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vst3 {

// ------------------------------------------------------------------- types

using tresult = int32_t;
using TBool = uint8_t;
using char16 = char16_t;
using String128 = char16[128];
using FIDString = const char*;  // an ASCII id
using TUID = char[16];
using ParamID = uint32_t;
using ParamValue = double;  // normalized, 0..1
using int64 = int64_t;
using uint64 = uint64_t;

// Answers on Linux (not the Windows HRESULTs).
constexpr tresult kNoInterface = -1;
constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = kResultOk;
constexpr tresult kResultFalse = 1;
constexpr tresult kInvalidArgument = 2;
constexpr tresult kNotImplemented = 3;
constexpr tresult kInternalError = 4;
constexpr tresult kNotInitialized = 5;
constexpr tresult kOutOfMemory = 6;

// ------------------------------------------------------------ interface ids

// An interface or class id: four 32-bit words, each stored most significant
// byte first, the first word first (the Linux order), so the sixteen bytes
// read like the id's hex text.
struct Uid {
    unsigned char bytes[16];

    static constexpr Uid fromWords(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4) {
        Uid id{};
        const uint32_t words[4] = {w1, w2, w3, w4};
        for (int w = 0; w < 4; ++w)
            for (int b = 0; b < 4; ++b)
                id.bytes[4 * w + b] = static_cast<unsigned char>(words[w] >> (24 - 8 * b));
        return id;
    }
    // Whether the 16 bytes at `tuid` are this id.
    bool matches(const void* tuid) const;
    const char* tuid() const { return reinterpret_cast<const char*>(bytes); }
    constexpr bool operator==(const Uid&) const = default;
};
static_assert(sizeof(Uid) == 16);
static_assert(Uid::fromWords(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802).bytes[0] == 0xE8);
static_assert(Uid::fromWords(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802).bytes[7] == 0x01);
static_assert(Uid::fromWords(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802).bytes[15] == 0x02);

inline bool Uid::matches(const void* tuid) const {
    if (!tuid) return false;
    const auto* other = static_cast<const unsigned char*>(tuid);
    for (int i = 0; i < 16; ++i)
        if (other[i] != bytes[i]) return false;
    return true;
}

// -------------------------------------------------------------- FUnknown

class FUnknown {
public:
    // The object as the interface `iid` names, counted, into *obj; on a miss
    // *obj is null and the answer kNoInterface.
    virtual tresult queryInterface(const TUID iid, void** obj) = 0;
    virtual uint32_t addRef() = 0;
    virtual uint32_t release() = 0;
};
inline constexpr Uid kFUnknownIid = Uid::fromWords(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

class IPluginBase : public FUnknown {
public:
    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;
};
inline constexpr Uid kIPluginBaseIid = Uid::fromWords(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

// ----------------------------------------------------------------- streams

enum StreamSeek : int32_t { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };

class IBStream : public FUnknown {
public:
    virtual tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) = 0;
    virtual tresult write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) = 0;
    virtual tresult seek(int64 pos, int32_t mode, int64* result) = 0;
    virtual tresult tell(int64* pos) = 0;
};
inline constexpr Uid kIBStreamIid = Uid::fromWords(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

// ----------------------------------------------------------------- factory

struct PFactoryInfo {
    enum Flags : int32_t { kClassesDiscardable = 1, kComponentNonDiscardable = 8, kUnicode = 16 };
    char vendor[64];
    char url[256];
    char email[128];
    int32_t flags;
};
static_assert(sizeof(PFactoryInfo) == 452);
static_assert(offsetof(PFactoryInfo, url) == 64);
static_assert(offsetof(PFactoryInfo, email) == 320);
static_assert(offsetof(PFactoryInfo, flags) == 448);

constexpr int32_t kManyInstances = 0x7FFFFFFF;

struct PClassInfo {
    TUID cid;
    int32_t cardinality;
    char category[32];
    char name[64];
};
static_assert(sizeof(PClassInfo) == 116);
static_assert(offsetof(PClassInfo, cardinality) == 16);
static_assert(offsetof(PClassInfo, category) == 20);
static_assert(offsetof(PClassInfo, name) == 52);

struct PClassInfo2 {
    TUID cid;
    int32_t cardinality;
    char category[32];
    char name[64];
    uint32_t classFlags;
    char subCategories[128];
    char vendor[64];
    char version[64];
    char sdkVersion[64];
};
static_assert(sizeof(PClassInfo2) == 440);
static_assert(offsetof(PClassInfo2, name) == 52);
static_assert(offsetof(PClassInfo2, classFlags) == 116);
static_assert(offsetof(PClassInfo2, subCategories) == 120);
static_assert(offsetof(PClassInfo2, vendor) == 248);
static_assert(offsetof(PClassInfo2, version) == 312);
static_assert(offsetof(PClassInfo2, sdkVersion) == 376);

struct PClassInfoW {
    TUID cid;
    int32_t cardinality;
    char category[32];
    char16 name[64];
    uint32_t classFlags;
    char subCategories[128];
    char16 vendor[64];
    char16 version[64];
    char16 sdkVersion[64];
};
static_assert(sizeof(PClassInfoW) == 696);
static_assert(offsetof(PClassInfoW, name) == 52);
static_assert(offsetof(PClassInfoW, classFlags) == 180);
static_assert(offsetof(PClassInfoW, subCategories) == 184);
static_assert(offsetof(PClassInfoW, vendor) == 312);
static_assert(offsetof(PClassInfoW, version) == 440);
static_assert(offsetof(PClassInfoW, sdkVersion) == 568);

class IPluginFactory : public FUnknown {
public:
    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32_t countClasses() = 0;
    virtual tresult getClassInfo(int32_t index, PClassInfo* info) = 0;
    virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;
};
inline constexpr Uid kIPluginFactoryIid = Uid::fromWords(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);

class IPluginFactory2 : public IPluginFactory {
public:
    virtual tresult getClassInfo2(int32_t index, PClassInfo2* info) = 0;
};
inline constexpr Uid kIPluginFactory2Iid = Uid::fromWords(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);

class IPluginFactory3 : public IPluginFactory2 {
public:
    virtual tresult getClassInfoUnicode(int32_t index, PClassInfoW* info) = 0;
    virtual tresult setHostContext(FUnknown* context) = 0;
};
inline constexpr Uid kIPluginFactory3Iid = Uid::fromWords(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);

// An interface is its table pointer alone.
static_assert(sizeof(FUnknown) == sizeof(void*));
static_assert(sizeof(IPluginFactory3) == sizeof(void*));

// Class categories and the Linux platform's window type.
inline constexpr const char* kAudioEffectClass = "Audio Module Class";
inline constexpr const char* kComponentControllerClass = "Component Controller Class";
inline constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

}  // namespace vst3

// The module's three exports (C linkage, plain calls on Linux).
extern "C" {
using Vst3ModuleEntry = bool (*)(void* dlopenHandle);
using Vst3ModuleExit = bool (*)();
using Vst3GetPluginFactory = vst3::IPluginFactory* (*)();
}
