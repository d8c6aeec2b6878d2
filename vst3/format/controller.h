// The VST 3 binary interface, third part: the edit controller and its
// parameters, units and program lists, the host's component handler, the
// connection between a split component and controller and its messages,
// and the host application. See vst3/format/base.h for how these are written.
#pragma once

#include "vst3/format/base.h"

namespace vst3 {

// ------------------------------------------------------------- parameters

struct ParameterInfo {
    // Bits to be combined in `flags`: an automatable bypass switch is 1 + 65536 = 65537.
    enum Flags : int32_t {
        kNoFlags = 0,
        kCanAutomate = 1,
        kIsReadOnly = 2,
        kIsWrapAround = 4,
        kIsList = 8,
        kIsHidden = 16,
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16,
    };
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // With 4, the values are 0, 0.25, 0.5, 0.75 and 1; a switch has 1.
    int32_t stepCount;  // 0 continuous; N: N+1 values at k/N
    ParamValue defaultNormalizedValue;
    int32_t unitId;
    int32_t flags;
};
// The id and three 256-byte texts end at 772, and stepCount brings that to 776, a multiple of 8,
// so the double follows without padding. The last two fields end the record at 792.
static_assert(sizeof(ParameterInfo) == 792);
static_assert(offsetof(ParameterInfo, title) == 4);
static_assert(offsetof(ParameterInfo, shortTitle) == 260);
static_assert(offsetof(ParameterInfo, units) == 516);
static_assert(offsetof(ParameterInfo, stepCount) == 772);
static_assert(offsetof(ParameterInfo, defaultNormalizedValue) == 776);
static_assert(offsetof(ParameterInfo, unitId) == 784);
static_assert(offsetof(ParameterInfo, flags) == 788);

// Reserved as "none", so no real parameter may use this id.
constexpr ParamID kNoParamId = 0xFFFFFFFF;
constexpr int32_t kRootUnitId = 0;
constexpr int32_t kNoParentUnitId = -1;
// Negative, which leaves 0 usable as the id of a real list.
constexpr int32_t kNoProgramListId = -1;

// restartComponent's flags.
enum RestartFlags : int32_t {
    // Bits again: new values together with a new latency are 4 + 8 = 12.
    kReloadComponent = 1,
    kIoChanged = 2,
    kParamValuesChanged = 4,
    kLatencyChanged = 8,
    kParamTitlesChanged = 16,
};

// The host's side: a user's change in the editor, told between a beginning
// and an end.
class IComponentHandler : public FUnknown {
public:
    // One gesture is a beginEdit, any number of performEdit calls and an endEdit, all with the
    // same id. A beginning left without its end keeps the host treating the parameter as held.
    virtual tresult beginEdit(ParamID id) = 0;
    virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    virtual tresult restartComponent(int32_t flags) = 0;
};
inline constexpr Uid kIComponentHandlerIid = Uid::fromWords(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

// Derives from FUnknown and not from IComponentHandler, so it has to be asked for with
// queryInterface, and a host may not have it.
class IComponentHandler2 : public FUnknown {
public:
    virtual tresult setDirty(TBool state) = 0;
    virtual tresult requestOpenEditor(FIDString name) = 0;
    virtual tresult startGroupEdit() = 0;
    virtual tresult finishGroupEdit() = 0;
};
inline constexpr Uid kIComponentHandler2Iid = Uid::fromWords(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);

// Declared only, as createView needs no more than a pointer; this header stays independent of the
// view's.
class IPlugView;

class IEditController : public IPluginBase {
public:
    // Receives what the component's getState wrote, so that the controller can follow it; setState
    // and getState below carry the controller's own data.
    virtual tresult setComponentState(IBStream* state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    virtual int32_t getParameterCount() = 0;
    // Takes a position from 0 to getParameterCount() - 1, while the calls below take the ParamID
    // found in the record. The two agree only if the ids happen to be numbered that way.
    virtual tresult getParameterInfo(int32_t paramIndex, ParameterInfo& info) = 0;
    // As a parameter, String128 is just a pointer: sizeof gives 8 here, so the limit of 128 units,
    // terminator included, must be stated by the implementation.
    virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
    virtual tresult getParamValueByString(ParamID id, char16* string, ParamValue& valueNormalized) = 0;
    // This and the next call must be inverses: on a linear range of 0 to 200, 0.25 gives 50 and 50
    // gives 0.25.
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    // The host tells the controller a value here; reporting it back through performEdit would echo
    // the host's own change.
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    // The caller receives the view with one reference already counted, which is why Vst3View
    // starts its count at 1.
    virtual IPlugView* createView(FIDString name) = 0;
};
inline constexpr Uid kIEditControllerIid = Uid::fromWords(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

class IEditController2 : public FUnknown {
public:
    virtual tresult setKnobMode(int32_t mode) = 0;
    // A nonzero onlyCheck asks whether there is help to open, without opening it.
    virtual tresult openHelp(TBool onlyCheck) = 0;
    virtual tresult openAboutBox(TBool onlyCheck) = 0;
};
inline constexpr Uid kIEditController2Iid = Uid::fromWords(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);

// ------------------------------------------------------ units and programs

struct UnitInfo {
    int32_t id;
    // kNoParentUnitId for the root unit, whose own id is kRootUnitId.
    int32_t parentUnitId;
    String128 name;
    int32_t programListId;
};
// All fields align to 4 bytes, so there is no padding: 8 + 256 + 4 = 268.
static_assert(sizeof(UnitInfo) == 268);
static_assert(offsetof(UnitInfo, name) == 8);
static_assert(offsetof(UnitInfo, programListId) == 264);

struct ProgramListInfo {
    int32_t id;
    String128 name;
    int32_t programCount;
};
static_assert(sizeof(ProgramListInfo) == 264);
static_assert(offsetof(ProgramListInfo, name) == 4);
static_assert(offsetof(ProgramListInfo, programCount) == 260);

class IUnitInfo : public FUnknown {
public:
    virtual int32_t getUnitCount() = 0;
    // Units and lists are enumerated by index here, but the later calls name them by the id in the
    // record.
    virtual tresult getUnitInfo(int32_t unitIndex, UnitInfo& info) = 0;
    virtual int32_t getProgramListCount() = 0;
    virtual tresult getProgramListInfo(int32_t listIndex, ProgramListInfo& info) = 0;
    virtual tresult getProgramName(int32_t listId, int32_t programIndex, String128 name) = 0;
    virtual tresult getProgramInfo(int32_t listId, int32_t programIndex, const char* attributeId,
                                   String128 attributeValue) = 0;
    // A yes is kResultTrue, which is 0, so the answer has to be compared and not used as a bool.
    virtual tresult hasProgramPitchNames(int32_t listId, int32_t programIndex) = 0;
    virtual tresult getProgramPitchName(int32_t listId, int32_t programIndex, int16_t midiPitch,
                                        String128 name) = 0;
    virtual int32_t getSelectedUnit() = 0;
    virtual tresult selectUnit(int32_t unitId) = 0;
    virtual tresult getUnitByBus(int32_t type, int32_t dir, int32_t busIndex, int32_t channel,
                                 int32_t& unitId) = 0;
    virtual tresult setUnitProgramData(int32_t listOrUnitId, int32_t programIndex, IBStream* data) = 0;
};
inline constexpr Uid kIUnitInfoIid = Uid::fromWords(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);

// -------------------------------------------- connection between two halves

class IAttributeList : public FUnknown {
public:
    using AttrID = const char*;
    virtual tresult setInt(AttrID id, int64 value) = 0;
    virtual tresult getInt(AttrID id, int64& value) = 0;
    virtual tresult setFloat(AttrID id, double value) = 0;
    virtual tresult getFloat(AttrID id, double& value) = 0;
    virtual tresult setString(AttrID id, const char16* string) = 0;
    // The size is in bytes, not units: a String128 is 256.
    virtual tresult getString(AttrID id, char16* string, uint32_t sizeInBytes) = 0;
    virtual tresult setBinary(AttrID id, const void* data, uint32_t sizeInBytes) = 0;
    // Hands out a pointer into the list's own storage, so the data must be copied before the list
    // changes or goes.
    virtual tresult getBinary(AttrID id, const void*& data, uint32_t& sizeInBytes) = 0;
};
inline constexpr Uid kIAttributeListIid = Uid::fromWords(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);

class IMessage : public FUnknown {
public:
    virtual FIDString getMessageID() = 0;
    virtual void setMessageID(FIDString id) = 0;
    // The list belongs to the message; the caller does not release it.
    virtual IAttributeList* getAttributes() = 0;
};
inline constexpr Uid kIMessageIid = Uid::fromWords(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);

class IConnectionPoint : public FUnknown {
public:
    // Each half is given the other one, and disconnect later gets the same pointer.
    virtual tresult connect(IConnectionPoint* other) = 0;
    virtual tresult disconnect(IConnectionPoint* other) = 0;
    virtual tresult notify(IMessage* message) = 0;
};
inline constexpr Uid kIConnectionPointIid = Uid::fromWords(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);

class IHostApplication : public FUnknown {
public:
    virtual tresult getName(String128 name) = 0;
    // Both ids are non-const, while Uid::tuid() returns const char*, so an id is first copied into
    // a local TUID. A message is made by passing kIMessageIid for both.
    virtual tresult createInstance(TUID cid, TUID iid, void** obj) = 0;
};
inline constexpr Uid kIHostApplicationIid = Uid::fromWords(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

}  // namespace vst3
