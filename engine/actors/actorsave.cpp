// The actor in a saved game: flags, boid, navigation nodes, state, path or program queue, path
// values, move set, the animations and the script upper-body animation, in this fixed order.
#include "engine/actors/actor.h"

#include "engine/actors/actorboid.h"
#include "engine/actors/entitytracker.h"
#include "engine/actors/humanboid.h"
#include "engine/actors/locomotionstate.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/serializer.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

void ExchangeByte(ISerializerStream& stream, const char* name, int8_t& value)
{
    char byte = char(value);
    stream.Exchange(name, byte);
    value = int8_t(byte);
}

void ExchangeBit(ISerializerStream& stream, const char* name, uint32_t& mask, uint32_t bit)
{
    bool on = (mask & bit) != 0;
    stream.Exchange(name, on);
    mask = on ? (mask | bit) : (mask & ~bit);
}

void ExchangeAnim(ISerializerStream& stream, const char* name, Animation::Header*& header)
{
    int index = header ? Animation::ToIndex(header) : -1;
    stream.Exchange(name, index);
    if (!stream.IsSaving())
        header = Animation::FromIndex(index);
}

// A loaded path goes on from its saved queue entry and next vertex: the program in control takes
// it over as it would have from the entry before, and a run of the path re-aims the boid.
void ResumePath(ZActor& actor)
{
    if (!actor.HasPath() || actor.m_iQuePos < 0 || actor.m_iQuePos >= actor.m_iProgramQueSize) {
        if (actor.HasPath())
            SDL_Log("actors: %s: saved queue entry %d outside the path's queue, the path starts over",
                    actor.m_pBaseGeom->DisplayName(), int(actor.m_iQuePos));
        actor.m_iQuePos = actor.m_iProgramQueSize > 0 && actor.HasPath() ? 0 : -1;
        actor.m_iNextPathTarget = 0;
    }
    if (actor.m_iNextPathTarget < 0 || actor.m_iNextPathTarget >= actor.m_Path.Size())
        actor.m_iNextPathTarget = 0;
    const int at = actor.m_iQuePos;
    if (at < 0)
        return;
    actor.m_Action0 = actor.m_ProgramQue[at].m_Program;
    actor.m_Action1 = at + 1 < actor.m_iProgramQueSize ? actor.m_ProgramQue[at + 1].m_Program : int8_t(-1);
    const int16_t next = actor.m_iNextPathTarget;
    if (Locomotion::ZState* control = Locomotion::ZStates::Get(actor.m_Action0)) {
        actor.m_iQuePos = int16_t(at - 1);
        control->TakeControl(&actor, true);
        actor.m_iQuePos = int16_t(at);
    }
    actor.m_iNextPathTarget = next;
    if (actor.m_Action0 == Locomotion::ZStates::kFollowPath)
        Locomotion::ZFollowPath::SetBoidTargets(&actor, at);
}

bool Failed(ISerializerStream& stream)
{
    return !stream.IsSaving() && static_cast<IInputSerializerStream&>(stream).IsFailed();
}

}  // namespace

void ZActor::LoadSave(ISerializerStream& stream, bool save)
{
    const bool saving = stream.IsSaving();
    ZLNKWHANDS::LoadSave(stream, save);
    float rootMatrix[9], rootPosition[3];
    GetActorRootTM(rootMatrix, rootPosition);
    ZEntityTracker* tracker = g_pEngineData ? g_pEngineData->m_pEntityTracker : nullptr;
    PF4::ZInterface* navigation = GetPathFinder4();
    if (!saving)
        ClearReservation();

    stream.Exchange("m_Mask1", m_Mask1);
    stream.Exchange("m_Mask2", m_Mask2);
    ActorBoidLoadSave(m_pBoid, stream, saving);

    bool reserved = m_ReservationNode.m_Location.m_iComponent != -1;
    stream.Exchange("Reservation_Registered", reserved);
    if (reserved) {
        PF4::ZLocation location = m_ReservationNode.m_Location;
        location.LoadSave(stream);
        if (!saving && navigation) {
            m_ReservationNode.m_lType = tracker ? tracker->m_alMetaIds[2] : m_ReservationNode.m_lType;
            navigation->AddNode(&m_ReservationNode, location);
        }
    }
    PF4::ZLocation entity = m_EntityNode.m_Location;
    entity.LoadSave(stream);
    if (!saving && navigation) {
        navigation->RemoveNode(&m_EntityNode);
        navigation->AddNode(&m_EntityNode, entity);
    }

    ExchangeByte(stream, "m_ActorState", m_ActorState);
    if (!saving && (m_ActorState < ACTORSTATE_DEAD || m_ActorState > ACTORSTATE_SLEEPING)) {
        SDL_Log("actors: %s: saved actor state %d out of range, awake instead", m_pBaseGeom->DisplayName(),
                int(m_ActorState));
        m_ActorState = ACTORSTATE_AWAKE;
    }
    stream.Exchange("m_iPathfinderDoorKeyMask", m_iPathfinderDoorKeyMask);
    stream.Exchange("m_ContactNormal", m_ContactNormal);
    stream.Exchange("m_lShootIntoGroundFlag", m_lShootIntoGroundFlag);

    if (!saving) {
        if (navigation && m_Path.m_pBuffer)
            navigation->FreePath(&m_Path);
        m_Path = PF4::ZPath();
        m_Path.m_pInterface = navigation;
    }
    bool pathIsValid = m_Path.Size() > 0;
    stream.Exchange("pathIsValid", pathIsValid);
    if (pathIsValid) {
        m_Path.LoadSave(stream, saving);
        ExchangeByte(stream, "m_iEndAction", m_iEndAction);
        if (!saving)
            PreparePath();
        stream.Exchange("m_iQuePos", m_iQuePos);
        stream.Exchange("m_iNextPathTarget", m_iNextPathTarget);
        ExchangeBit(stream, "m_bPathNotifyMsgSent", m_Mask1, kMaskNotifySent);
        ExchangeBit(stream, "m_bPathDoneMsgSent", m_Mask1, kMaskDoneSent);
        ExchangeBit(stream, "m_bCancelPathWhenPossible", m_Mask1, kMaskCancelWhenPossible);
        if (!saving)
            ResumePath(*this);
    } else {
        ExchangeByte(stream, "m_Action0", m_Action0);
        ExchangeByte(stream, "m_Action1", m_Action1);
        stream.Exchange("m_iQuePos", m_iQuePos);
        int16_t count = m_iProgramQueSize;
        stream.Exchange("m_iProgramQueSize", count);
        if (!saving && (count < 0 || count > kProgramQueue))
            SDL_Log("actors: %s: saved program queue of %d entries, at most %d kept", m_pBaseGeom->DisplayName(),
                    int(count), kProgramQueue);
        // Every saved entry is read, so the stream stays in step; those beyond the queue are dropped.
        for (int i = 0; i < count && !Failed(stream); ++i) {
            SProgramEntry scratch;
            SProgramEntry& entry = i < kProgramQueue ? m_ProgramQue[i] : scratch;
            stream.Exchange("m_StartIndex", entry.m_StartIndex);
            stream.Exchange("m_EndIndex", entry.m_EndIndex);
            ExchangeByte(stream, "m_Program", entry.m_Program);
            ExchangeByte(stream, "m_PathAction", entry.m_PathAction);
        }
        if (!saving) {
            m_iProgramQueSize = int16_t(count < 0 ? 0 : (count > kProgramQueue ? kProgramQueue : count));
            if (m_iQuePos < -1 || m_iQuePos >= m_iProgramQueSize)
                m_iQuePos = -1;
        }
    }

    stream.Exchange("m_vEndDir", m_vEndDir);
    stream.Exchange("m_vEndPos", m_vEndPos);
    stream.Exchange("m_fEndDist", m_fEndDist);
    stream.Exchange("m_fPathNotify", m_fPathNotify);
    stream.Exchange("m_fPathNotifyNext", m_fPathNotifyNext);
    stream.Exchange("m_lPathDoneFlag", m_lPathDoneFlag);
    stream.Exchange("m_ePathCancelReason", m_ePathCancelReason);
    stream.Exchange("m_fMoveSpeedMultiplier", m_fMoveSpeedMultiplier);
    ActorBoidSubTargetLoadSave(m_pBoid, stream, saving);

    ExchangeByte(stream, "m_MoveSetNr", m_MoveSetNr);
    ExchangeByte(stream, "m_PreferredState", m_PreferredState);
    ExchangeByte(stream, "m_LastPreferredState", m_LastPreferredState);
    stream.Exchange("m_VariationSeed", m_VariationSeed);
    stream.Exchange("m_VariationMask", m_VariationMask);

    // A loaded move set is measured anew (the current row forgotten first, so the tables are
    // rebuilt), keeping the saved variation; a row the game has not filled stays as saved. The
    // selection would also reset the boid's speed limit to the set's speed, and the boids step
    // before the locomotion writes it again, so the limit loaded with the boid is kept.
    if (!saving && m_MoveSetNr != -1 && ZMoveSets::Get(m_MoveSetNr)) {
        const int row = m_MoveSetNr;
        const float limit = m_pBoid ? m_pBoid->m_fMaxSpeed : 0.0f;
        m_MoveSetNr = -1;
        SetMoveSet(row, m_PreferredState, true);
        if (m_pBoid)
            m_pBoid->m_fMaxSpeed = limit;
    }
    LoadSaveAnimations(stream, saving);
    ExchangeAnim(stream, "m_pScriptUBAnimToPlay", m_pScriptUBAnimToPlay);
    if (m_pScriptUBAnimToPlay && !IsUpperBody(m_pScriptUBAnimToPlay))
        m_pScriptUBAnimToPlay = nullptr;
    stream.Exchange("m_fScriptUBAnimToPlayPrct", m_fScriptUBAnimToPlayPrct);
    stream.Exchange("m_nCurrentScriptUBAnimID", m_nCurrentScriptUBAnimID);
    stream.Exchange("m_fScriptUBAnimPitch", m_fScriptUBAnimPitch);
    ExchangeAnim(stream, "m_pAnimUBHoldRifle", m_pAnimUBHoldRifle);
    uint32_t headTarget = uint32_t(m_rHeadTarget);
    stream.Exchange("m_rHeadTarget", headTarget);
    m_rHeadTarget = headTarget;

    if (!saving) {
        if (m_lPathDoneFlag != PATH_DONE_NONE && m_lPathDoneFlag != PATH_DONE_FINISHED &&
            m_lPathDoneFlag != PATH_DONE_CANCELED && m_lPathDoneFlag != PATH_DONE_ERROR) {
            SDL_Log("actors: %s: saved path done flag %d unknown, none instead", m_pBaseGeom->DisplayName(),
                    int(m_lPathDoneFlag));
            m_lPathDoneFlag = PATH_DONE_NONE;
        }
        CheckForProgramSwitch();
        // Set again only when the load moved it: a root set to what it already is still goes
        // through the groups' transforms, and a body carried in a turned group would come back
        // from them a rounding off its saved place.
        float loadedMatrix[9], loadedPosition[3];
        GetActorRootTM(loadedMatrix, loadedPosition);
        if (std::memcmp(loadedMatrix, rootMatrix, sizeof rootMatrix) != 0 ||
            std::memcmp(loadedPosition, rootPosition, sizeof rootPosition) != 0)
            SetActorRootTM(rootMatrix, rootPosition);
    }
    m_pBaseGeom->SetControl(ZBaseGeom::kControlLightChanged | ZBaseGeom::kControlLightPending, 0);
}
