// Class registration and run-time properties of rooms and backdrops.
#include "engine/scene/zroom.h"

#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"

// Registers ZROOM and ZBackdrop and describes their properties in constant tables. Each Info holds
// the first property, the base class's Info and the class name, so following the links from
// ZBackdrop leads through GeomList, then p1 to p20, then on to ZTreeGroup. A property's flags tell
// whether it belongs to scene files, saved games or both, and its last field names the member or
// the pair of functions that reach the value.
KVN_GEOM_CLASS_DEFINE(ZROOM, 0x100021, "ZTreeGroup")
KVN_GEOM_CLASS_DEFINE(ZBackdrop, 0x10003F, "ZROOM")

namespace {

// Runs during static initialisation; because of the &&, ZBackdrop is registered only if ZROOM was.
const bool s_bRegistered = ZRegisterGeomClass<ZROOM>() && ZRegisterGeomClass<ZBackdrop>();

using RTP::kSaveStream;
using RTP::kSceneStream;

// Each item points back to the one before and the info holds the last, so the links run from
// eNoEvents (5) down to eSuperQuiet (0), whose link is null. An item added at the end must also
// become the one that s_NoiseLevelInfo points to.
const ZEnumItem kNoiseLevel[] = {
    {nullptr, 0, "eSuperQuiet"},        {&kNoiseLevel[0], 1, "eQuiet"},     {&kNoiseLevel[1], 2, "eNormal"},
    {&kNoiseLevel[2], 3, "eNoisy"},     {&kNoiseLevel[3], 4, "eVeryNoisy"}, {&kNoiseLevel[4], 5, "eNoEvents"},
};
const ZEnumInfo s_NoiseLevelInfo = {&kNoiseLevel[5], "ENoiseLevel", 4};
const ZEnumItem kLocation[] = {
    {nullptr, 0, "eUNDEFINED"},
    {&kLocation[0], 1, "eOUTSIDE"},
    {&kLocation[1], 2, "eINSIDE"},
    {&kLocation[2], 3, "eBOTH"},
};
const ZEnumInfo s_LocationInfo = {&kLocation[3], "ELocation", 4};

using RTP::kAccessor;
using RTP::kEnum;
using RTP::kMember;

void GetNotInRoomTree(ZROOM& r, bool& v) { r.GetNotInRoomTree(v); }
void SetNotInRoomTree(ZROOM& r, const bool& v) { r.SetNotInRoomTree(v); }
void GetDisableAudiEvt(ZROOM& r, bool& v) { r.GetDisableAudiEvt(v); }
void SetDisableAudiEvt(ZROOM& r, const bool& v) { r.SetDisableAudiEvt(v); }
// The value can be set but not read back: the getter leaves its argument unchanged.
void GetExitsOffset(ZROOM&, int32_t&) { RTP::WriteOnlyProperty("ExitsOffset"); }
void SetExitsOffset(ZROOM& r, const int32_t& v) { r.SetExitsOffset(v); }
void GetNeighborsOffset(ZROOM&, int32_t&) { RTP::WriteOnlyProperty("NeighborsOffset"); }
void SetNeighborsOffset(ZROOM& r, const int32_t& v) { r.SetNeighborsOffset(v); }
void GetEnvironmentLight(ZROOM&, ZGEOMREF&) { RTP::WriteOnlyProperty("EnvironmentLight"); }
void SetEnvironmentLight(ZROOM& r, const ZGEOMREF& v) { r.SetEnvironmentLight(v); }

// In property order, built from the last: exits, neighbours, sound-graph node, audio
// environment, a saved value, light state, light switches, a saved table, actors aware of the
// broken light, room control, a saved value, noise level, location, static shadow samples,
// NotInRoomTree, DisableAudiEvt, ExitsOffset, NeighborsOffset, EnvironmentLight, a scene value.
const RTP::ZPropertyBase p20 = {nullptr, nullptr, kSceneStream, kMember<&ZROOM::m_vSceneValue>};
// The first field is the address of the property that follows in the chain, so that one must be
// defined above. To insert a property, relink the one that comes before it in the chain.
const RTP::ZPropertyBase p19 = {&p20, nullptr, kSceneStream,
                                kAccessor<GetEnvironmentLight, SetEnvironmentLight>};
const RTP::ZPropertyBase p18 = {&p19, nullptr, kSceneStream,
                                kAccessor<GetNeighborsOffset, SetNeighborsOffset>};
const RTP::ZPropertyBase p17 = {&p18, nullptr, kSceneStream, kAccessor<GetExitsOffset, SetExitsOffset>};
const RTP::ZPropertyBase p16 = {&p17, nullptr, kSceneStream,
                                kAccessor<GetDisableAudiEvt, SetDisableAudiEvt>};
const RTP::ZPropertyBase p15 = {&p16, nullptr, kSceneStream, kAccessor<GetNotInRoomTree, SetNotInRoomTree>};
const RTP::ZPropertyBase p14 = {&p15, nullptr, kSceneStream, kMember<&ZROOM::m_StaticShadowSamples>};
// Location and the audio environment are the only two properties here flagged for both scene files
// and saved games.
const RTP::ZPropertyBase p13 = {&p14, nullptr, kSceneStream | kSaveStream,
                                kEnum<&ZROOM::m_eLocation, s_LocationInfo>};
const RTP::ZPropertyBase p12 = {&p13, nullptr, kSceneStream, kEnum<&ZROOM::m_eNoiseLevel, s_NoiseLevelInfo>};
const RTP::ZPropertyBase p11 = {&p12, nullptr, kSaveStream, kMember<&ZROOM::m_lSavedValue2>};
// Carries the kAudioEventsOff flag that ZGROUP::AddSound3d tests, so a saved game keeps that
// setting.
const RTP::ZPropertyBase p10 = {&p11, nullptr, kSaveStream, kMember<&ZROOM::m_lRoomControl>};
const RTP::ZPropertyBase p9 = {&p10, nullptr, kSaveStream, kMember<&ZROOM::m_pActorsAwareOfBrokenLight>};
const RTP::ZPropertyBase p8 = {&p9, nullptr, kSaveStream, kMember<&ZROOM::m_SavedTable>};
const RTP::ZPropertyBase p7 = {&p8, nullptr, kSaveStream, kMember<&ZROOM::m_LightSwitches>};
const RTP::ZPropertyBase p6 = {&p7, nullptr, kSaveStream, kMember<&ZROOM::m_lLightState>};
const RTP::ZPropertyBase p5 = {&p6, nullptr, kSaveStream, kMember<&ZROOM::m_lSavedValue1>};
const RTP::ZPropertyBase p4 = {&p5, nullptr, kSceneStream | kSaveStream,
                               kMember<&ZROOM::m_lAudioEnvironment>};
const RTP::ZPropertyBase p3 = {&p4, nullptr, kSaveStream, kMember<&ZROOM::m_iSoundGraphNode>};
const RTP::ZPropertyBase p2 = {&p3, nullptr, kSceneStream, kMember<&ZROOM::m_nNeighbors>};
const RTP::ZPropertyBase p1 = {&p2, nullptr, kSceneStream, kMember<&ZROOM::m_nExits>};

void GetGeomList(ZBackdrop&, REFTAB32&) { RTP::WriteOnlyProperty("GeomList"); }
// Hands on the address of the caller's table, not a copy.
void SetGeomList(ZBackdrop& b, const REFTAB32& v) { b.SetGeomList(&v); }
const RTP::ZPropertyBase s_GeomList = {nullptr, nullptr, kSceneStream,
                                       kAccessor<GetGeomList, SetGeomList>};

}  // namespace

// Only addresses are stored, so it does not matter whether ZTreeGroup::Info is initialised before
// this.
const RTP::ZPropertyInfo ZROOM::Info = {&p1, &ZTreeGroup::Info, "ZROOM"};
const RTP::ZPropertyInfo ZBackdrop::Info = {&s_GeomList, &ZROOM::Info, "ZBackdrop"};
