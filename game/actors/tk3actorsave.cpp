// The game actor in scene data and saved games: its property list (61 entries after the
// ZActor's, scene and save kinds as marked) and the named record that follows the property list
// in saved games. Pointers to scene objects travel as their refs, animations as their ids.
#include "game/actors/tk3actor.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/serializer.h"
#include "engine/objects/particleemitter.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"
#include "game/actors/tk3tkas.h"
#include "game/player/items/tk3itemweapon.h"

#include <SDL3/SDL_log.h>

namespace {

using RTP::kAccessor;
using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using A = ZTK3Actor;

// kMember takes a plain member pointer and cannot reach a field inside an array element, so each
// need gets its own accessor pair, with the index fixed at compile time.
template <int N>
void GetNeedValue(A& a, float& out)
{
    out = a.m_aNeeds[N].m_fValue;
}
template <int N>
void SetNeedValue(A& a, const float& in)
{
    a.m_aNeeds[N].m_fValue = in;
}
template <int N>
void GetNeedRate(A& a, float& out)
{
    out = a.m_aNeeds[N].m_fRate;
}
template <int N>
void SetNeedRate(A& a, const float& in)
{
    a.m_aNeeds[N].m_fRate = in;
}
template <int N>
constexpr auto kNeedValue = kAccessor<GetNeedValue<N>, SetNeedValue<N>>;
template <int N>
constexpr auto kNeedRate = kAccessor<GetNeedRate<N>, SetNeedRate<N>>;

// Hitpoints in scene data go through the actor's override functions, while saved games carry
// m_fHitpoints directly as an entry of its own.
void GetHitpoints(A& a, uint32_t& out)
{
    a.GetOverrideHitpoints(out);
}
void SetHitpoints(A& a, const uint32_t& in)
{
    a.SetOverrideHitpoints(in);
}

// An animation by its id in the animation manager (-1 none).
template <Animation::Header* A::*Member>
void GetAnimId(A& a, int& out)
{
    out = a.*Member ? Animation::ToIndex(a.*Member) : -1;
}
template <Animation::Header* A::*Member>
void SetAnimId(A& a, const int& in)
{
    a.*Member = Animation::FromIndex(in);
}
template <Animation::Header* A::*Member>
constexpr auto kAnimId = kAccessor<GetAnimId<Member>, SetAnimId<Member>>;

// A signed byte as one character.
template <int8_t A::*Member>
void GetByte(A& a, char& out)
{
    out = char(a.*Member);
}
template <int8_t A::*Member>
void SetByte(A& a, const char& in)
{
    a.*Member = int8_t(in);
}
template <int8_t A::*Member>
constexpr auto kByte = kAccessor<GetByte<Member>, SetByte<Member>>;

constexpr unsigned kBoth = kSceneStream | kSaveStream;

// The list is written from its tail because each entry holds the address of the next, which must
// already be declared. The order that counts is the chain from p1 to p61; a new entry has to be
// linked in by changing its neighbour's pointer as well.
const RTP::ZPropertyBase p61 = {nullptr, nullptr, kSaveStream, kMember<&A::m_fLastDragToggle>};
const RTP::ZPropertyBase p60 = {&p61, nullptr, kSaveStream, kMember<&A::m_fLastClothesToggle>};
const RTP::ZPropertyBase p59 = {&p60, nullptr, kSaveStream, kMember<&A::m_nMeshVariants>};
const RTP::ZPropertyBase p58 = {&p59, nullptr, kSaveStream, kMember<&A::m_rParentBeforeElevator>};
const RTP::ZPropertyBase p57 = {&p58, nullptr, kSaveStream, kMember<&A::m_rInElevator>};
const RTP::ZPropertyBase p56 = {&p57, nullptr, kSaveStream, kMember<&A::m_bUBHoldAnimsEnabled>};
const RTP::ZPropertyBase p55 = {&p56, nullptr, kSaveStream, kMember<&A::m_bBlinkingDisabled>};
const RTP::ZPropertyBase p54 = {&p55, nullptr, kSaveStream, kMember<&A::m_fLastSpeechTime>};
// The table of mouth emitters travels as its entries, not as the table's address.
const RTP::ZPropertyBase p53 = {&p54, nullptr, kSaveStream, kMember<&A::m_pMouthEmitters>};
const RTP::ZPropertyBase p52 = {&p53, nullptr, kSaveStream, kMember<&A::m_pBreathEmitter>};
const RTP::ZPropertyBase p51 = {&p52, nullptr, kSaveStream, kMember<&A::m_fLeftScreenTime>};
const RTP::ZPropertyBase p50 = {&p51, nullptr, kSaveStream, kMember<&A::m_bWasOnScreen>};
const RTP::ZPropertyBase p49 = {&p50, nullptr, kSaveStream, kMember<&A::m_vFurniturePos>};
const RTP::ZPropertyBase p48 = {&p49, nullptr, kSaveStream, kMember<&A::m_qFurnitureRot>};
const RTP::ZPropertyBase p47 = {&p48, nullptr, kSaveStream, kMember<&A::m_pFurniture>};
const RTP::ZPropertyBase p46 = {&p47, nullptr, kSaveStream, kMember<&A::m_fMoodTime>};
const RTP::ZPropertyBase p45 = {&p46, nullptr, kSaveStream, kMember<&A::m_eMood>};
const RTP::ZPropertyBase p44 = {&p45, nullptr, kSaveStream, kMember<&A::m_pCurrentRoom>};
// This index and the count in the next entry are needed by LoadSave, which reads that many body
// records. They have to arrive with the property list, before the record.
const RTP::ZPropertyBase p43 = {&p44, nullptr, kSaveStream, kMember<&A::m_iNextBody>};
const RTP::ZPropertyBase p42 = {&p43, nullptr, kSaveStream, kMember<&A::m_nKnownBodies>};
const RTP::ZPropertyBase p41 = {&p42, nullptr, kSaveStream, kMember<&A::m_fFactor>};
const RTP::ZPropertyBase p40 = {&p41, nullptr, kSaveStream, kAnimId<&A::m_pPushedAnim>};
const RTP::ZPropertyBase p39 = {&p40, nullptr, kSaveStream, kAnimId<&A::m_pScriptUBAnim>};
// Present in scene data only, so a saved game does not carry it.
const RTP::ZPropertyBase p38 = {&p39, nullptr, kSceneStream, kMember<&A::m_rActorProperties>};
const RTP::ZPropertyBase p37 = {&p38, nullptr, kSaveStream, kMember<&A::m_tPlayerSneakingSeen>};
const RTP::ZPropertyBase p36 = {&p37, nullptr, kSaveStream, kMember<&A::m_tFriskIntrusion>};
const RTP::ZPropertyBase p35 = {&p36, nullptr, kSaveStream, kMember<&A::m_tPlayerRunningSeen>};
const RTP::ZPropertyBase p34 = {&p35, nullptr, kSaveStream, kMember<&A::m_tPlayerSeen>};
const RTP::ZPropertyBase p33 = {&p34, nullptr, kSaveStream, kMember<&A::m_fHitForce>};
const RTP::ZPropertyBase p32 = {&p33, nullptr, kSaveStream, kMember<&A::m_vHitDir>};
const RTP::ZPropertyBase p31 = {&p32, nullptr, kSaveStream, kMember<&A::m_vHitPos>};
// The four needs take eight entries, a value and then a rate for each, from need 0 at p23 to need
// 3 here.
const RTP::ZPropertyBase p30 = {&p31, nullptr, kSaveStream, kNeedRate<3>};
const RTP::ZPropertyBase p29 = {&p30, nullptr, kSaveStream, kNeedValue<3>};
const RTP::ZPropertyBase p28 = {&p29, nullptr, kSaveStream, kNeedRate<2>};
const RTP::ZPropertyBase p27 = {&p28, nullptr, kSaveStream, kNeedValue<2>};
const RTP::ZPropertyBase p26 = {&p27, nullptr, kSaveStream, kNeedRate<1>};
const RTP::ZPropertyBase p25 = {&p26, nullptr, kSaveStream, kNeedValue<1>};
const RTP::ZPropertyBase p24 = {&p25, nullptr, kSaveStream, kNeedRate<0>};
const RTP::ZPropertyBase p23 = {&p24, nullptr, kSaveStream, kNeedValue<0>};
const RTP::ZPropertyBase p22 = {&p23, nullptr, kSaveStream, kMember<&A::m_iBodyBagMesh>};
const RTP::ZPropertyBase p21 = {&p22, nullptr, kSaveStream, kMember<&A::m_iBodyBagVariant>};
const RTP::ZPropertyBase p20 = {&p21, nullptr, kSaveStream, kMember<&A::m_pSuspectedSuit>};
const RTP::ZPropertyBase p19 = {&p20, nullptr, kSaveStream, kMember<&A::m_fAlertFOV>};
const RTP::ZPropertyBase p18 = {&p19, nullptr, kSaveStream, kMember<&A::m_fAlertVisionRange>};
const RTP::ZPropertyBase p17 = {&p18, nullptr, kSaveStream, kMember<&A::m_fRelaxedFOV>};
const RTP::ZPropertyBase p16 = {&p17, nullptr, kSaveStream, kMember<&A::m_fRelaxedVisionRange>};
const RTP::ZPropertyBase p15 = {&p16, nullptr, kSaveStream, kMember<&A::m_bTensionDecay>};
const RTP::ZPropertyBase p14 = {&p15, nullptr, kSaveStream, kMember<&A::m_fTension>};
// Scene data sets hitpoints through the override here; the save-only entries on either side of the
// chain carry tension and the current hitpoints.
const RTP::ZPropertyBase p13 = {&p14, nullptr, kSceneStream, kAccessor<GetHitpoints, SetHitpoints>};
const RTP::ZPropertyBase p12 = {&p13, nullptr, kSaveStream, kMember<&A::m_fHitpoints>};
const RTP::ZPropertyBase p11 = {&p12, nullptr, kSaveStream, kMember<&A::m_fMaxHitpoints>};
const RTP::ZPropertyBase p10 = {&p11, nullptr, kSaveStream, kByte<&A::m_iDragParticle>};
const RTP::ZPropertyBase p9 = {&p10, nullptr, kSaveStream, kByte<&A::m_iDraggerHandBone>};
const RTP::ZPropertyBase p8 = {&p9, nullptr, kSaveStream, kMember<&A::m_pDragger>};
const RTP::ZPropertyBase p7 = {&p8, nullptr, kSaveStream, kMember<&A::m_rDraggedBody>};
const RTP::ZPropertyBase p6 = {&p7, nullptr, kSaveStream, kMember<&A::m_rLastDamageWeapon>};
const RTP::ZPropertyBase p5 = {&p6, nullptr, kSaveStream, kMember<&A::m_bInWaterBox>};
const RTP::ZPropertyBase p4 = {&p5, nullptr, kSaveStream, kMember<&A::m_bOutside>};
const RTP::ZPropertyBase p3 = {&p4, nullptr, kSaveStream, kMember<&A::m_rWeaponTemplate>};
const RTP::ZPropertyBase p2 = {&p3, nullptr, kSaveStream, kMember<&A::m_rWeapon>};
// Head of the chain and the only entry marked for both kinds of stream.
const RTP::ZPropertyBase p1 = {&p2, nullptr, kBoth, kMember<&A::m_rTeskerAs>};

// An enumeration as one character.
void ExchangeEnumChar(ISerializerStream& stream, const char* name, uint32_t& value)
{
    char c = char(value);
    stream.Exchange(name, c);
    if (!stream.IsSaving())
        value = uint32_t(uint8_t(c));
}

// A pointer to a scene object of class T by its ref; a ref to another class reads as none.
template <class T>
void ExchangePointer(ISerializerStream& stream, const char* name, T*& pointer)
{
    // The converter works on this local base-class pointer, so the caller's pointer changes only
    // on loading, after the class has been checked. On saving it is left as it was.
    ZGEOM* geom = pointer;
    ISerializerStream::ZREFConverter<ZGEOM> converter(geom);
    stream.ExchangeREF(stream.GetToken(name), converter);
    if (!stream.IsSaving())
        pointer = geom ? dynamic_cast<T*>(geom) : nullptr;
}

// The ref is always stored as 32 bits, since unsigned long is 4 bytes on some platforms and 8 on
// others. The assignment runs in both directions, so saving also cuts the ref to its low 32 bits.
void ExchangeRef(ISerializerStream& stream, const char* name, unsigned long& ref)
{
    uint32_t word = uint32_t(ref);
    stream.Exchange(name, word);
    ref = word;
}

bool Failed(ISerializerStream& stream)
{
    // The direction is tested first because the cast is valid only for an input stream; a saving
    // stream therefore never counts as failed.
    return !stream.IsSaving() && static_cast<IInputSerializerStream&>(stream).IsFailed();
}

}  // namespace

// Ties the chain to the one of ZActor, whose properties are thereby part of this class's.
const RTP::ZPropertyInfo ZTK3Actor::Info = {&p1, &ZActor::Info, "ZTK3Actor"};

// Serves both directions, as do the other LoadSave functions here: Exchange writes when the stream
// is saving and reads when it is loading. One body for both keeps names and order the same on the
// two sides.
void ZDecaying::LoadSave(ISerializerStream& stream)
{
    stream.Exchange("value", value);
    stream.Exchange("m_fTime", m_fTime);
    stream.Exchange("m_fMax", m_fMax);
    stream.Exchange("m_fMin", m_fMin);
}

void SBodyInfo::LoadSave(ISerializerStream& stream)
{
    // The body may come back as null if its ref no longer fits. The other fields are read all the
    // same, so the stream stays in step.
    ExchangePointer(stream, "pBody", pBody);
    stream.Exchange("oldPos", oldPos);
    stream.Exchange("bNude", bNude);
}

void sUseElevatorInfo::LoadSave(ISerializerStream& stream)
{
    ExchangeRef(stream, "rFrom", rFrom);
    ExchangeRef(stream, "rTo", rTo);
    ExchangeRef(stream, "rElevator", rElevator);
    ExchangeEnumChar(stream, "eAEState", eAEState);
    stream.Exchange("vLinkEndPos", vLinkEndPos);
    // The request writes its own fields in the middle of this record, so moving this call would
    // change the layout of the saved data.
    tRequest.LoadSave(stream);
    stream.Exchange("nCellIdx", nCellIdx);
    stream.Exchange("bMoving", bMoving);
}

bool ZTK3Actor::PostLoad(ISerializerStream& stream)
{
    ZLNKOBJ::PostLoad(stream);
    // Set on every load, so loading plain scene data also clears a flag left from an earlier saved
    // game. Only saved games hold the named record, hence the test before LoadSave.
    m_bIsLoadingSavegame = stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
    if (m_bIsLoadingSavegame)
        LoadSave(stream);
    return true;
}

void ZTK3Actor::PostSave(ISerializerStream& stream)
{
    if (stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME)
        LoadSave(stream);
}

void ZTK3Actor::LoadSave(ISerializerStream& stream)
{
    const bool saving = stream.IsSaving();
    ExchangeEnumChar(stream, "m_eCharacterType", m_eCharacterType);
    m_Decaying.LoadSave(stream);
    // The mask travels as a signed short, and going back through uint16_t keeps its top bit from
    // spreading: 0x8001 becomes -32767 and returns as 0x8001. Bits above the sixteenth are
    // dropped, on saving too.
    short tracking = short(m_lLoadSaveMask);
    stream.Exchange("LoadSaveMask", tracking);
    m_lLoadSaveMask = uint16_t(tracking);
    ExchangeEnumChar(stream, "m_eBodyPosition", m_eBodyPosition);
    ExchangeEnumChar(stream, "m_eSittingDetails", m_eSittingDetails);
    // The same detour through a signed type, but at 32 bits, so no flag is lost.
    int flags = int(m_lMFlagsLoadSaveMask);
    stream.Exchange("MFlagsLoadSaveMask", flags);
    m_lMFlagsLoadSaveMask = uint32_t(flags);
    ExchangeEnumChar(stream, "m_eActorSpecies", m_eActorSpecies);

    // The body count came with the property list; a damaged one is held to the ring's size so
    // the records read and the memory agree.
    if (!saving && (m_nKnownBodies > kMaxKnownBodies || m_iNextBody >= kMaxKnownBodies)) {
        SDL_Log("actors: %s: saved body memory of %d entries (next %d) out of range, clamped",
                m_pBaseGeom->DisplayName(), int(m_nKnownBodies), int(m_iNextBody));
        if (m_nKnownBodies > kMaxKnownBodies)
            m_nKnownBodies = kMaxKnownBodies;
        // The next index names a slot, so its largest legal value is one below the size, whereas
        // the count may equal the size.
        if (m_iNextBody >= kMaxKnownBodies)
            m_iNextBody = kMaxKnownBodies - 1;
    }
    // Limited again here because the check above runs only on loading, and this loop must stay
    // inside the array when saving as well.
    const int bodies = m_nKnownBodies < kMaxKnownBodies ? m_nKnownBodies : kMaxKnownBodies;
    // A stream that fails partway stops the loop, so the remaining records keep what they held
    // instead of being read from a broken stream.
    for (int i = 0; i < bodies && !Failed(stream); ++i)
        m_aKnownBodies[i].LoadSave(stream);

    ExchangeEnumChar(stream, "m_eLastPushedLevel", m_eLastPushedLevel);
    m_UseElevatorInfo.LoadSave(stream);
    // Packed in both directions, so that the word has a defined value before the exchange. Only
    // loading unpacks it, which leaves the actor's flags untouched by a save.
    unsigned word = PackLoadSaveMask2();
    stream.Exchange("loadSaveMask2", word);
    if (!saving)
        UnpackLoadSaveMask2(word);
    ExchangePointer(stream, "m_CurrentDoorGeom", m_CurrentDoorGeom);
    stream.Exchange("m_LastDoorPing", m_LastDoorPing);
    stream.Exchange("m_LastDirectPathQuery", m_LastDirectPathQuery);
    stream.Exchange("m_HasPausedSecs", m_HasPausedSecs);
    stream.Exchange("m_DoorNormal", m_DoorNormal);
    // The third mask in this record. Its stored name differs from LoadSaveMask and loadSaveMask2
    // only slightly, but each belongs to a separate field and they must not be swapped.
    stream.Exchange("m_LoadSaveMask", m_lDoorLoadSaveMask);
    // Comes last, when the dragger and dragged body from the property list and everything in this
    // record have been read.
    if (!saving)
        CheckLoadedDrag();
}
