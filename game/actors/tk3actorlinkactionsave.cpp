// The game actor's link actions by id, and their saved records. The actor is kept by ref,
// animations by animation ref; a value from a saved game that names nothing of the kind comes
// back as null (the actor: the one that made the action), and counts outside their range are
// brought back into it.
#include "game/actors/tk3actorlinkactions.h"

#include "engine/actors/handactions.h"
#include "engine/animphys/animmanager.h"
#include "engine/events/zmatposanim.h"
#include "engine/foundation/serializer.h"
#include "game/actors/tk3actor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A lid opens and closes within a couple of seconds of its keys; a minute is far beyond any.
constexpr float kMaxLidTime = 60.0f;

// Null travels as ref 0. When saving, the caller's pointer is read and left alone. When loading,
// it is always replaced, and ref 0 gives null without a lookup.
void ExchangeGeom(ISerializerStream& stream, bool saving, const char* name, ZGEOM*& geom)
{
    // Starting from 0 on a load keeps the pointer the field held before from having any say in the
    // result.
    uint32_t ref = saving && geom ? uint32_t(geom->GetRef()) : 0u;
    stream.Exchange(name, ref);
    if (!saving)
        geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
}

// Goes through a local ZGEOM pointer, so the caller's pointer changes only when the ref leads to a
// real ZTK3Actor; the IsA test must come before the cast. Otherwise the field keeps what it had:
// for m_pActor the actor given to the constructor, for a newly made warden action's m_pWarden
// null.
void ExchangeActor(ISerializerStream& stream, bool saving, const char* name, ZTK3Actor*& actor)
{
    ZGEOM* geom = actor;
    ExchangeGeom(stream, saving, name, geom);
    if (!saving && geom && geom->IsA<ZTK3Actor>())
        actor = static_cast<ZTK3Actor*>(geom);
}

// Needs no direction flag, because the pointer is set again from the ref after the exchange both
// ways. Refs of 0 and below stand for no animation: a header with ref -1 is exchanged as 0 and
// comes back as null.
void ExchangeAnim(ISerializerStream& stream, const char* name, Animation::Header*& animation)
{
    int32_t ref = animation ? animation->GetRef() : 0;
    if (ref < 0)
        ref = 0;
    stream.Exchange(name, ref);
    animation = ref > 0 ? Animation::Header::RefToPtr(ref) : nullptr;
}

// Positions and matrices from a saved game: anything not finite becomes 0.
void ExchangeFloats(ISerializerStream& stream, const char* name, float* values, unsigned count)
{
    // The exchange has to come before the check, since on a load the values to be checked arrive
    // with it.
    stream.ExchangeArray(name, values, count);
    for (unsigned i = 0; i < count; ++i) {
        if (!std::isfinite(values[i]))
            values[i] = 0.0f;
    }
}

// A single float goes through the array path as an array of one, which gives it the same finite
// check. Exchanging it as a plain float instead would skip that check and could change the saved
// record.
void ExchangeFloat(ISerializerStream& stream, const char* name, float& value)
{
    ExchangeFloats(stream, name, &value, 1);
}

// True only for the exact class: id and name must both match. A subclass that overrides Name but
// inherits SupportsLoadSave answers false here, so its extra fields are not silently lost by the
// inherited LoadSave.
bool Own(const ZLnkAction& action, uint32_t id, const char* name)
{
    const char* own = action.Name();
    return action.GetActionId() == id && own && std::strcmp(own, name) == 0;
}

// Both ends are allowed values, and low must not exceed high. With 0 and 2, a 7 becomes 2, a -1
// becomes 0 and a 2 stays.
int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

}  // namespace

// Arguments other than the actor are placeholders for LoadSave to overwrite. A new saved action
// needs a case here with the same id its SupportsLoadSave tests; without the case its id gives
// null.
ZLnkAction* TK3ActorCreateLnkAction(ZTK3Actor* actor, uint32_t id)
{
    switch (id) {
    case kTK3ActionPunch: return ZLnkAction::Create<ZTK3ActorPunch>(actor, false, nullptr, 0);
    case kTK3ActionPushed: return ZLnkAction::Create<ZTK3ActorActionPushed>(actor, nullptr);
    case kTK3ActionBite: return ZLnkAction::Create<ZTK3ActorBite>(actor, nullptr, nullptr, nullptr, 0.0f, 0.0f);
    case kTK3ActionMoveChair: return ZLnkAction::Create<ZTK3ActorMoveChair>(actor);
    case kTK3ActionStunGun: return ZLnkAction::Create<ZTK3ActorAttackWithStunGun>(actor);
    case kTK3ActionStrangleInElevator: return ZLnkAction::Create<ZTK3ActorStrangleInElevator>(actor);
    case kTK3ActionRepairUtilBox: return ZLnkAction::Create<ZTK3ActorRepairUtilBox>(actor);
    case kTK3ActionWardenRemovesAgent: return ZLnkAction::Create<ZTK3WardenRemovesCIAAgent>(actor);
    default: return nullptr;
    }
}

bool ZTK3ActorPunch::SupportsLoadSave() const
{
    return Own(*this, kTK3ActionPunch, "ZTK3ActorPunch");
}

void ZTK3ActorPunch::LoadSave(ISerializerStream& stream, bool saving)
{
    // The base record comes first, then the fields. Saving and loading share this one sequence, so
    // adding, removing or moving an exchange changes the layout of saved records; this holds for
    // the other LoadSave methods here too.
    ZLnkAction::LoadSave(stream, saving);
    ExchangeActor(stream, saving, "pActor", m_pActor);
    ExchangeAnim(stream, "m_pAnimPunch", m_pAnimPunch);
    stream.Exchange("m_bIsRight", m_bIsRight);
    stream.Exchange("m_iCallBackFrame", m_iCallBackFrame);
    // Only a loaded frame is brought into range: -5 becomes 0 and 40000 becomes 32767.
    if (!saving)
        m_iCallBackFrame = Clamp(m_iCallBackFrame, 0, 0x7FFF);
}

bool ZTK3ActorBite::SupportsLoadSave() const
{
    return Own(*this, kTK3ActionBite, "ZTK3ActorBite");
}

void ZTK3ActorBite::LoadSave(ISerializerStream& stream, bool saving)
{
    ZLnkAction::LoadSave(stream, saving);
    ExchangeActor(stream, saving, "pActor", m_pActor);
    ExchangeAnim(stream, "m_pAnimBite", m_pAnimBite);
    ExchangeFloat(stream, "m_fDamage", m_fDamage);
    ExchangeFloat(stream, "m_fCallbackFrame", m_fCallbackFrame);
    ExchangeFloats(stream, "m_vPos", m_vPos, 3);
    ExchangeFloats(stream, "m_mMat", m_mMat, 9);
    // Unlike the punch's frame, one outside the range goes to 0 and not to the nearest end: 40000
    // becomes 0, not 32767.
    if (!saving && !(m_fCallbackFrame >= 0.0f && m_fCallbackFrame <= 32767.0f))
        m_fCallbackFrame = 0.0f;
}

bool ZTK3ActorAttackWithStunGun::SupportsLoadSave() const
{
    return Own(*this, kTK3ActionStunGun, "ZTK3ActorAttackWithStunGun");
}

// The callback frame is not in the record, because it is the class constant kCallBackFrame.
void ZTK3ActorAttackWithStunGun::LoadSave(ISerializerStream& stream, bool saving)
{
    ZLnkAction::LoadSave(stream, saving);
    ExchangeActor(stream, saving, "pActor", m_pActor);
    ExchangeAnim(stream, "m_pAnim", m_pAnim);
    stream.Exchange("m_bHitTesker", m_bHitTesker);
}

bool ZTK3ActorMoveChair::SupportsLoadSave() const
{
    return Own(*this, kTK3ActionMoveChair, "ZTK3ActorMoveChair");
}

void ZTK3ActorMoveChair::LoadSave(ISerializerStream& stream, bool saving)
{
    ZLnkAction::LoadSave(stream, saving);
    ExchangeActor(stream, saving, "pGeom", m_pGeom);
    ExchangeAnim(stream, "m_pAnim", m_pAnim);
    ExchangeGeom(stream, saving, "m_pChair", m_pChair);
    // The chair is never the actor itself nor any other body.
    if (!saving && m_pChair && m_pChair->IsA<ZLNKOBJ>())
        m_pChair = nullptr;
    stream.Exchange("m_bReset", m_bReset);
    ExchangeFloats(stream, "m_vChairResetPos", m_vChairResetPos, 3);
    ExchangeFloats(stream, "m_vPosOffset", m_vPosOffset, 3);
}

bool ZTK3ActorActionPushed::SupportsLoadSave() const
{
    return Own(*this, kTK3ActionPushed, "ZTK3ActorActionPushed");
}

void ZTK3ActorActionPushed::LoadSave(ISerializerStream& stream, bool saving)
{
    ZLnkAction::LoadSave(stream, saving);
    ExchangeActor(stream, saving, "pActor", m_pActor);
    // Takes m_pActor, so it has to follow the exchange that settles which actor that is.
    SaveLnkActionActiveAnim(stream, saving, m_pActor, m_pActiveAnim);
    stream.Exchange("dir", m_iDir);
    ExchangeAnim(stream, "m_pAnimPushed", m_pAnimPushed);
    stream.Exchange("m_bSpecialAnim", m_bSpecialAnim);
    // Saved separately from the direction, since PlayFlags reads this flag and not m_iDir to
    // choose mirrored playing.
    stream.Exchange("m_bUseMirroredAnim", m_bUseMirroredAnim);
    stream.Exchange("m_bPushedFromHSMode", m_bPushedFromHSMode);
    stream.Exchange("m_iNrOfFrames", m_iNrOfFrames);
    stream.Exchange("m_bUnconsciousOnExit", m_bUnconsciousOnExit);
    stream.Exchange("m_AnimId", m_AnimId);
    ExchangeFloat(stream, "m_fAssailantAngle", m_fAssailantAngle);
    stream.Exchange("m_bFallFar", m_bFallFar);
    stream.Exchange("m_bHitRail", m_bHitRail);
    stream.Exchange("m_bStopCheckingForCollision", m_bStopCheckingForCollision);
    ExchangeAnim(stream, "m_pPushOverRailAnim", m_pPushOverRailAnim);
    ExchangeFloats(stream, "m_mPushOverRailMat", m_mPushOverRailMat, 9);
    ExchangeFloats(stream, "m_vPushOverRailPos", m_vPushOverRailPos, 3);
    ExchangeFloats(stream, "m_mColiBoxMat", m_mColiBoxMat, 9);
    ExchangeFloats(stream, "m_vColiBoxPos", m_vColiBoxPos, 3);
    ExchangeFloats(stream, "m_vColiBoxSize", m_vColiBoxSize, 3);
    // The direction must be one of the four enum values, so a loaded 9 becomes kBack (3) and a -1
    // becomes kLeft (0).
    if (!saving) {
        m_iDir = Clamp(m_iDir, kLeft, kBack);
        m_iNrOfFrames = Clamp(m_iNrOfFrames, 0, 0x7FFF);
    }
}

bool ZTK3ActorStrangleInElevator::SupportsLoadSave() const
{
    return Own(*this, kTK3ActionStrangleInElevator, "ZTK3ActorStrangleInElevator");
}

void ZTK3ActorStrangleInElevator::LoadSave(ISerializerStream& stream, bool saving)
{
    ZLnkAction::LoadSave(stream, saving);
    ExchangeActor(stream, saving, "pActor", m_pActor);
    // Both hands' items are exchanged under the same name, so their order tells them apart: left
    // first, then right.
    ExchangeGeom(stream, saving, "pItem", m_pLHItem);
    ExchangeGeom(stream, saving, "pItem", m_pRHItem);
    ExchangeGeom(stream, saving, "pGroup", m_pGroup);
    ExchangeAnim(stream, "m_pHeadAnim", m_pHeadAnim);
    ExchangeAnim(stream, "m_pFeetAnim", m_pFeetAnim);
    stream.Exchange("m_nCounter", m_nCounter);
    ExchangeFloat(stream, "m_fTimer", m_fTimer);
    ExchangeFloats(stream, "m_vFrom", m_vFrom, 3);
    ExchangeFloats(stream, "m_vTo", m_vTo, 3);
    ExchangeFloats(stream, "m_vLHItemPos", m_vLHItemPos, 3);
    ExchangeFloats(stream, "m_vRHItemPos", m_vRHItemPos, 3);
    ExchangeFloats(stream, "m_mLHItemMat", m_mLHItemMat, 9);
    ExchangeFloats(stream, "m_mRHItemMat", m_mRHItemMat, 9);
    stream.Exchange("m_bItemsDropped", m_bItemsDropped);
    ExchangeGeom(stream, saving, "m_pHatch", m_pHatch);
    if (!saving) {
        // Must be done before the timer is repaired, because the timer's replacement depends on
        // the counter.
        m_nCounter = Clamp(m_nCounter, 0, 2);
        // A timer beyond 2 is replaced to suit the counter: a loaded 5 becomes 2 with the counter
        // at 2, but -1, the field's starting value, with the counter at 0 or 1. Smaller values
        // stay as read.
        if (!std::isfinite(m_fTimer) || m_fTimer > 2.0f)
            m_fTimer = m_nCounter >= 2 ? 2.0f : -1.0f;
        // The flag is not in the record, so loading has to set it. Left false, the end of a loaded
        // action would neither kill the actor nor give back the camera and controls.
        m_bStarted = true;
    }
}

bool ZTK3ActorRepairUtilBox::SupportsLoadSave() const
{
    return Own(*this, kTK3ActionRepairUtilBox, "ZTK3ActorRepairUtilBox");
}

void ZTK3ActorRepairUtilBox::LoadSave(ISerializerStream& stream, bool saving)
{
    ZLnkAction::LoadSave(stream, saving);
    ExchangeActor(stream, saving, "pActor", m_pActor);
    SaveLnkActionActiveAnim(stream, saving, m_pActor, m_pActiveAnim);
    // The lid must be known before its animation is handled, since on a load the keys are fetched
    // from it.
    ExchangeGeom(stream, saving, "m_pUtilBoxLid", m_pUtilBoxLid);
    if (saving) {
        // The lid's animation has separate save and load calls on the output and input stream
        // types, so both casts rely on the saving flag agreeing with the kind of stream passed in.
        m_LidAnim.SaveObject(static_cast<IOutputSerializerStream&>(stream));
    } else {
        // The lid's keys come from the scene, not the save: the animation is built again first.
        m_LidAnim = ZRunMatPosAnim();
        if (m_pUtilBoxLid)
            m_LidAnim.Create(m_pUtilBoxLid->GetChunkData(ZMatPosAnim::kKeysChunk), TIMETYPE(), false, 25.0f);
        // Runs even when there is no lid and the animation was left empty: saving writes this part
        // unconditionally, and the fields after it are read from where it ends.
        m_LidAnim.LoadObject(static_cast<IInputSerializerStream&>(stream));
    }
    ExchangeAnim(stream, "m_pAnim", m_pAnim);
    ExchangeGeom(stream, saving, "m_pUtilBox", m_pUtilBox);
    stream.Exchange("m_bAntennaBox", m_bAntennaBox);
    stream.Exchange("m_nCounter", m_nCounter);
    ExchangeFloat(stream, "m_fAnimTime", m_fAnimTime);
    ExchangeFloat(stream, "m_fOpenLidTime", m_fOpenLidTime);
    ExchangeFloat(stream, "m_fCloseLidTime", m_fCloseLidTime);
    stream.Exchange("m_bLidOpen", m_bLidOpen);
    stream.Exchange("m_bEffectShot", m_bEffectShot);
    stream.Exchange("m_AnimId", m_AnimId);
    if (!saving) {
        m_nCounter = Clamp(m_nCounter, 0, 2);
        // The lid's times are seconds into its keys: a time that is not one takes the default, and
        // the running time stays between them (0 when it runs no more).
        if (!(m_fOpenLidTime >= 0.0f && m_fOpenLidTime <= kMaxLidTime))
            m_fOpenLidTime = 1.52f;
        if (!(m_fCloseLidTime >= 0.0f && m_fCloseLidTime <= kMaxLidTime))
            m_fCloseLidTime = 1.28f;
        // Checked last, because its upper limit comes from the two times just repaired. With the
        // defaults 1.52 and 1.28 the limit is 1.52: a time of 1.4 stays and 1.6 becomes 0.
        if (!(m_fAnimTime >= 0.0f && m_fAnimTime <= std::max(m_fOpenLidTime, m_fCloseLidTime)))
            m_fAnimTime = 0.0f;
        // The box and its lid are level objects, never bodies.
        if (m_pUtilBox && m_pUtilBox->IsA<ZLNKOBJ>())
            m_pUtilBox = nullptr;
        // Tested apart from the box, so losing one does not drop the other.
        if (m_pUtilBoxLid && m_pUtilBoxLid->IsA<ZLNKOBJ>())
            m_pUtilBoxLid = nullptr;
    }
}

bool ZTK3WardenRemovesCIAAgent::SupportsLoadSave() const
{
    return Own(*this, kTK3ActionWardenRemovesAgent, "ZTK3WardenRemovesCIAAgent");
}

void ZTK3WardenRemovesCIAAgent::LoadSave(ISerializerStream& stream, bool saving)
{
    ZLnkAction::LoadSave(stream, saving);
    // The warden and the agent share the name "pActor", so their order matters: warden first. When
    // the ref names no game actor, the agent falls back to the actor that made the action, while
    // the warden stays null.
    ExchangeActor(stream, saving, "pActor", m_pWarden);
    ExchangeActor(stream, saving, "pActor", m_pActor);
    ExchangeGeom(stream, saving, "m_pBed", m_pBed);
    ExchangeGeom(stream, saving, "m_pCellDoor", m_pCellDoor);
    ExchangeGeom(stream, saving, "m_pElevatorDoor", m_pElevatorDoor);
    ExchangeGeom(stream, saving, "m_pEvCamPos1", m_pEvCamPos1);
    ExchangeGeom(stream, saving, "m_pEvCamPos2", m_pEvCamPos2);
    stream.Exchange("m_nEvCamId", m_nEvCamId);
    ExchangeAnim(stream, "m_pRemoveAgent1", m_pRemoveAgent1);
    ExchangeAnim(stream, "m_pRemoveAgent2", m_pRemoveAgent2);
    ExchangeAnim(stream, "m_pCIAAnim1", m_pCIAAnim1);
    ExchangeAnim(stream, "m_pCIAAnim2", m_pCIAAnim2);
    ExchangeFloats(stream, "m_vPosWarden1", m_vPosWarden1, 3);
    ExchangeFloats(stream, "m_vPosWarden2", m_vPosWarden2, 3);
    ExchangeFloats(stream, "m_vPosCIA1", m_vPosCIA1, 3);
    ExchangeFloats(stream, "m_vPosCIA2", m_vPosCIA2, 3);
    stream.Exchange("m_nCounter", m_nCounter);
    if (!saving) {
        // Steps 0 to 4 are accepted, so a loaded 6 becomes 4. The flag m_bSwitching is not in the
        // record and keeps its starting value, false, in a newly made action.
        m_nCounter = Clamp(m_nCounter, 0, 4);
        if (m_pBed && m_pBed->IsA<ZLNKOBJ>())
            m_pBed = nullptr;
    }
}
