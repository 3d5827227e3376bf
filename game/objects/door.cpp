/*
 * Describes a door's level data and part of its saved record to the property system, and sets the
 * state a door starts in. A property node binds a member, or one bit of m_lFlags, to its reader
 * and writer and says which kind of stream carries it; enumerated members also name one of the
 * value lists. CDoorBase::Info holds the head of the chain and the base class's list. The initial
 * state is the exception: its reader goes through SetInitialState, which sets door state, lock
 * flag and openness together.
 */
#include "game/objects/door.h"

#include "engine/events/action.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

// Neither class has a property list of its own: CDoor and CMultiDoor both answer GetProperties
// with CDoorBase::Info, so a change to the list below reaches both routines.
const ZRoutineRegistration<CDoor> s_SingleRegistration("ZGEOM_SingleDoor", "SingleDoor", "ZGEOM", 32);
const ZRoutineRegistration<CMultiDoor> s_MultiRegistration("ZGROUP_MultiDoor", "MultiDoor", "ZGROUP", 32);

using RTP::kAccessor;
using RTP::kEnum;
using RTP::kMember;
constexpr unsigned kScene = RTP::kSceneStream;
constexpr unsigned kSave = RTP::kSaveStream;
using D = CDoorBase;

// Value lists are chained backwards: an item points to the one before it, the first to null, and
// the ZEnumInfo points to the last. Here a walk goes IDS_LOCKED, IDS_OPEN, IDS_CLOSED. A value
// appended to an array stays out of reach until the info's index moves to it.
const ZEnumItem kInitialStates[] = {{nullptr, IDS_CLOSED, "IDS_CLOSED"}, {&kInitialStates[0], IDS_OPEN, "IDS_OPEN"},
                                    {&kInitialStates[1], IDS_LOCKED, "IDS_LOCKED"}};
const ZEnumInfo s_InitialStateInfo = {&kInitialStates[2], "EInitialDoorState", 4};
const ZEnumItem kDirections[] = {{nullptr, AWAY, "AWAY"}, {&kDirections[0], TOWARDS, "TOWARDS"},
                                 {&kDirections[1], _IN, "_IN"}, {&kDirections[2], _OUT, "_OUT"}};
const ZEnumInfo s_DirectionInfo = {&kDirections[3], "EOpenDirection", 4};
const ZEnumItem kPickables[] = {{nullptr, IMPOSSIBLE, "IMPOSSIBLE"}, {&kPickables[0], HARD, "HARD"},
                                {&kPickables[1], EASY, "EASY"}};
}  // namespace
// Declared extern in door.h, which gives this const object external linkage; it has to stand
// outside the unnamed namespace to be that object. The items it points to can stay private.
const ZEnumInfo g_LockPickableInfo = {&kPickables[2], "ELockPickable", 4};
namespace {
const ZEnumItem kShotResponses[] = {{nullptr, NOTHING, "NOTHING"}, {&kShotResponses[0], OPEN, "OPEN"},
                                    {&kShotResponses[1], UNLOCK, "UNLOCK"}};
const ZEnumInfo s_ShotResponseInfo = {&kShotResponses[2], "EShotResponse", 4};
const ZEnumItem kSoundStates[] = {{nullptr, SERIAL, "SERIAL"}, {&kSoundStates[0], PARALLEL, "PARALLEL"},
                                  {&kSoundStates[1], SSOPEN, "SSOPEN"}, {&kSoundStates[2], SSCLOSE, "SSCLOSE"},
                                  {&kSoundStates[3], SSDEFAULT, "SSDEFAULT"}};
}  // namespace
const ZEnumInfo g_SoundStateInfo = {&kSoundStates[4], "ESoundState", 4};
const ZEnumItem kDoorStates[] = {{nullptr, DS_OPEN, "DS_OPEN"}, {&kDoorStates[0], DS_CLOSED, "DS_CLOSED"},
                                 {&kDoorStates[1], DS_OPENING, "DS_OPENING"}, {&kDoorStates[2], DS_CLOSING, "DS_CLOSING"},
                                 {&kDoorStates[3], DS_WAITCLOSE, "DS_WAITCLOSE"},
                                 {&kDoorStates[4], DS_SHOTBOUNCE, "DS_SHOTBOUNCE"}};
const ZEnumInfo g_DoorStateInfo = {&kDoorStates[5], "EDoorState", 4};
namespace {
const ZEnumItem kDoorTypes[] = {{nullptr, DT_NORMAL, "DT_NORMAL"}, {&kDoorTypes[0], DT_MATPOSANIM, "DT_MATPOSANIM"},
                                {&kDoorTypes[1], DT_VERTANIM, "DT_VERTANIM"}};
const ZEnumInfo s_DoorTypeInfo = {&kDoorTypes[2], "EDoorType", 4};
const ZEnumItem kPenetrables[] = {{nullptr, PNOTHING, "PNOTHING"}, {&kPenetrables[0], PALL, "PALL"},
                                  {&kPenetrables[1], PUPGRADEDAMMO, "PUPGRADEDAMMO"}};
const ZEnumInfo s_PenetrableInfo = {&kPenetrables[2], "EPenetrableBy", 4};

// The initial state is only ever read: it sets the state, and writing it back yields closed.
struct SInitialStateOps {
    static void Load(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
    {
        int32_t state = IDS_CLOSED;
        stream.ExchangeEnum(stream.GetToken(node.m_pName), &state, 1, s_InitialStateInfo);
        RTP::PropertyOwner<D>(object).SetInitialState(state);
    }
    static void Save(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase&)
    {
        int32_t state = IDS_CLOSED;
        stream.ExchangeEnum(stream.GetToken(node.m_pName), &state, 1, s_InitialStateInfo);
    }
    static constexpr RTP::ZPropertyOps s_Ops = {&Load, &Save};
};

// A single bit can't be bound as a member, so a getter and setter pair is made for each bit;
// SetFlag leaves the other bits as they are.
template <uint16_t Bit>
void GetBit(D& door, bool& value)
{
    value = door.Flag(Bit);
}
template <uint16_t Bit>
void SetBit(D& door, const bool& value)
{
    door.SetFlag(Bit, value);
}
template <uint16_t Bit>
constexpr const RTP::ZPropertyOps* kBit = kAccessor<&GetBit<Bit>, &SetBit<Bit>>;

// In list order, linked from the last; 22 and 23 in save games only, the rest in scene data only.
const RTP::ZPropertyBase p24 = {nullptr, nullptr, kScene, kEnum<&D::m_ePenetrableBy, s_PenetrableInfo>};
const RTP::ZPropertyBase p23 = {&p24, nullptr, kSave, kMember<&D::m_pProtectors>};
const RTP::ZPropertyBase p22 = {&p23, nullptr, kSave, kMember<&D::m_pAction>};
const RTP::ZPropertyBase p21 = {&p22, nullptr, kScene, kMember<&D::m_fSoundOpenness>};
const RTP::ZPropertyBase p20 = {&p21, nullptr, kScene, kEnum<&D::m_eDoorType, s_DoorTypeInfo>};
const RTP::ZPropertyBase p19 = {&p20, nullptr, kScene, kEnum<&D::m_eEndSoundMode, g_SoundStateInfo>};
const RTP::ZPropertyBase p18 = {&p19, nullptr, kScene, kEnum<&D::m_eStartSoundMode, g_SoundStateInfo>};
const RTP::ZPropertyBase p17 = {&p18, nullptr, kScene, kMember<&D::m_rCloseSound2>};
const RTP::ZPropertyBase p16 = {&p17, nullptr, kScene, kMember<&D::m_rOpenSound2>};
const RTP::ZPropertyBase p15 = {&p16, nullptr, kScene, kMember<&D::m_rOpenedSound>};
const RTP::ZPropertyBase p14 = {&p15, nullptr, kScene, kMember<&D::m_rClosedSound>};
const RTP::ZPropertyBase p13 = {&p14, nullptr, kScene, kEnum<&D::m_eShotResponse, s_ShotResponseInfo>};
const RTP::ZPropertyBase p12 = {&p13, nullptr, kScene, kEnum<&D::m_eLockPickable, g_LockPickableInfo>};
const RTP::ZPropertyBase p11 = {&p12, nullptr, kScene, kMember<&D::m_sKeyItems>};
const RTP::ZPropertyBase p10 = {&p11, nullptr, kScene, kMember<&D::m_rCloseSound>};
const RTP::ZPropertyBase p9 = {&p10, nullptr, kScene, kMember<&D::m_rOpenSound>};
const RTP::ZPropertyBase p8 = {&p9, nullptr, kScene, kEnum<&D::m_eOpenDirection, s_DirectionInfo>};
const RTP::ZPropertyBase p7 = {&p8, nullptr, kScene, kMember<&D::m_bCloseGate>};
const RTP::ZPropertyBase p6 = {&p7, nullptr, kScene, kBit<D::kKeyHole>};
const RTP::ZPropertyBase p5 = {&p6, nullptr, kScene, kBit<D::kSyncSound>};
const RTP::ZPropertyBase p4 = {&p5, nullptr, kScene, kBit<D::kIgnoreBlockingObject>};
const RTP::ZPropertyBase p3 = {&p4, nullptr, kScene, kBit<D::kHideAction>};
// m_lFlags starts with kAutoClose set, so the bit is on unless scene data or a SetAutoClose
// message clears it.
const RTP::ZPropertyBase p2 = {&p3, nullptr, kScene, kBit<D::kAutoClose>};
// Head of the chain. A node takes the address of the next one, so p24 must be defined first and p1
// last; a new property needs its neighbour's link changed as well.
const RTP::ZPropertyBase p1 = {&p2, nullptr, kScene, &SInitialStateOps::s_Ops};

}  // namespace

const RTP::ZPropertyInfo CDoorBase::Info = {&p1, &ZBaseConRout::Info, "CDoorBase"};

CDoorBase::~CDoorBase()
{
    // A door deleted before it ran never ended: its part animations go with it.
    DeleteAnimations();
    // The table belongs to the door; deleting a null pointer does nothing, so a door without
    // protectors needs no test.
    delete m_pProtectors;
    m_pProtectors = nullptr;
}

// One level value is split in two: whether the door is open and whether it is locked. IDS_LOCKED
// gives DS_CLOSED with kLocked set, IDS_OPEN gives DS_OPEN with it clear, so level data can't ask
// for an open door that is locked.
void CDoorBase::SetInitialState(int32_t state)
{
    // The range test relies on IDS_CLOSED being the lowest and IDS_LOCKED the highest of the three
    // values.
    if (state < IDS_CLOSED || state > IDS_LOCKED) {
        SDL_Log("doors: %s: initial state %d unknown, the door starts closed", m_pGeom ? m_pGeom->m_pBaseGeom->DisplayName() : "<NONAME>",
                int(state));
        state = IDS_CLOSED;
    }
    m_eDoorState = state == IDS_OPEN ? DS_OPEN : DS_CLOSED;
    SetFlag(kLocked, state == IDS_LOCKED);
    m_fPercentOpen = 0.0f;
}
