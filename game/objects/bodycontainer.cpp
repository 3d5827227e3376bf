/*
 * Runs a container with an animated lid that can hold a body. Open and Close, or their messages,
 * start a lid movement; FrameUpdate carries it through opening, open and closing, and Shut ends it
 * and deals with the body. One clip serves both directions: m_fAnimTime runs down towards 0 for
 * opening and up from 0 for closing. AddBody stores the body and restarts the open time, after
 * which the lid closes by itself.
 */
#include "game/objects/bodycontainer.h"

#include "engine/actors/actor.h"
#include "engine/events/action.h"
#include "engine/events/checkvisible.h"
#include "engine/events/zmatposanim.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zgroup.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actordamage.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

namespace {

const ZRoutineRegistration<CBodyContainer> s_Registration("ZGEOM_BodyContainer", "BodyContainer", "ZGEOM", 32);

using RTP::kEnum;
using RTP::kMember;
using B = CBodyContainer;
constexpr unsigned kScene = RTP::kSceneStream;
constexpr unsigned kSave = RTP::kSaveStream;

// Each item links to the one before it, so the info below has to point at the last. An item added
// at the end moves that pointer along.
const ZEnumItem kStates[] = {{nullptr, STATE_OPEN, "STATE_OPEN"},
                             {&kStates[0], STATE_CLOSE, "STATE_CLOSE"},
                             {&kStates[1], STATE_OPENING, "STATE_OPENING"},
                             {&kStates[2], STATE_CLOSING, "STATE_CLOSING"}};
const ZEnumInfo s_StateInfo = {&kStates[3], "eBCState", 4};
const ZEnumItem kTypes[] = {{nullptr, BC_CRATE, "BC_CRATE"},
                            {&kTypes[0], BC_DUMPSTER, "BC_DUMPSTER"},
                            {&kTypes[1], BC_GARBAGETRUCK, "BC_GARBAGETRUCK"}};
const ZEnumInfo s_TypeInfo = {&kTypes[2], "eBCType", 4};

// In list order, linked from the last.
const RTP::ZPropertyBase s_BcOpenTime = {nullptr, nullptr, kSave, kMember<&B::m_fOpenTime>};
const RTP::ZPropertyBase s_BcKill = {&s_BcOpenTime, nullptr, kScene, kMember<&B::m_bKillBody>};
const RTP::ZPropertyBase s_BcInitial = {&s_BcKill, nullptr, kScene, kEnum<&B::m_eInitialState, s_StateInfo>};
const RTP::ZPropertyBase s_BcAnimTime = {&s_BcInitial, nullptr, kSave, kMember<&B::m_fAnimTime>};
const RTP::ZPropertyBase s_BcRequired = {&s_BcAnimTime, nullptr, kScene, kMember<&B::m_rRequiredGeom>};
const RTP::ZPropertyBase s_BcLid = {&s_BcRequired, nullptr, kScene, kMember<&B::m_rLid>};
const RTP::ZPropertyBase s_BcClosed = {&s_BcLid, nullptr, kScene, kMember<&B::m_ClosedSound>};
const RTP::ZPropertyBase s_BcClose = {&s_BcClosed, nullptr, kScene, kMember<&B::m_CloseSound>};
const RTP::ZPropertyBase s_BcOpened = {&s_BcClose, nullptr, kScene, kMember<&B::m_OpenedSound>};
const RTP::ZPropertyBase s_BcOpen = {&s_BcOpened, nullptr, kScene, kMember<&B::m_OpenSound>};
const RTP::ZPropertyBase s_BcBody = {&s_BcOpen, nullptr, kSave, kMember<&B::m_rBody>};
const RTP::ZPropertyBase s_BcAction = {&s_BcBody, nullptr, kSave, kMember<&B::m_pAction>};
const RTP::ZPropertyBase s_BcType = {&s_BcAction, nullptr, kScene, kEnum<&B::m_eType, s_TypeInfo>};
const RTP::ZPropertyBase s_BcState = {&s_BcType, nullptr, kSave, kEnum<&B::m_eState, s_StateInfo>};

float GameSeconds()
{
    return g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

// Cuts towards zero: 1.5 s gives 1536. A float beyond the int32_t range has no defined conversion,
// so times from a save are bounded in PostLoad before they get here.
int32_t Ticks(float seconds)
{
    return int32_t(seconds * 1024.0f);
}

float FrameStep()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

ZTK3GameData* GameData()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

}  // namespace

ZMessageResolver CBodyContainer::m_msgOpen("ContainerOpen");
ZMessageResolver CBodyContainer::m_msgClose("ContainerClose");
ZMessageResolver CBodyContainer::m_msgGetState("ContainerState");
const RTP::ZPropertyInfo CBodyContainer::Info = {&s_BcState, &ZBaseConRout::Info, "CBodyContainer"};

void CBodyContainer::Init2()
{
    m_pLid = m_rLid ? ZGEOM::RefToPtr(m_rLid) : nullptr;
    if (!m_pLid || !m_pGeom) {
        Remove();
        return;
    }
    // The keys come from the lid geom's own chunk data. A lid may have none, which is why Animate
    // and FrameUpdate test m_pChunkFile.
    m_LidAnim.Create(m_pLid->GetChunkData(ZMatPosAnim::kKeysChunk), TIMETYPE(0), false, 25.0f);
    m_fAnimTime = 0.0f;
    // Optional, unlike the lid: an unset ref is accepted, but one that is set and does not resolve
    // removes the routine.
    if (m_rRequiredGeom) {
        m_pRequiredGeom = ZGEOM::RefToPtr(m_rRequiredGeom);
        if (!m_pRequiredGeom) {
            Remove();
            return;
        }
    }
    m_pVictimMarker = nullptr;
    if (m_pGeom->IsA<ZGROUP>()) {
        for (ZBaseGeom* child = static_cast<ZGROUP*>(m_pGeom)->m_pFirstChild; child; child = child->Next()) {
            const char* name = child->m_pGeom && child->m_pGeom->GetName() ? child->m_pGeom->GetName() : "<NONAME>";
            if (child->m_pGeom && stristr(name, "Pos_Victim_End")) {
                m_pVictimMarker = child->m_pGeom;
                break;
            }
        }
    }
    if (m_pVictimMarker) {
        m_pVictimMarker->GetRootTM(m_mBodyEnd, m_vBodyEnd);
    } else {
        // Without a marker the end position is built from the container: first and third
        // coordinate from its root point, the second raised by two thirds of its size. A pos[1] of
        // 100 and a size of 90 give 160.
        float pos[3], point[3] = {}, size[3];
        m_pGeom->GetRootTM(m_mBodyEnd, pos);
        m_pGeom->GetRootPoint(point);
        m_pGeom->m_pBaseGeom->GetSize(size);
        m_vBodyEnd[0] = point[0];
        m_vBodyEnd[1] = pos[1] + size[1] * (2.0f / 3.0f);
        m_vBodyEnd[2] = point[2];
    }
    CheckSetInitialState();
}

// Poses the lid for its starting state without sound or frame updates. Time 0 is the open pose and
// ShutTime() the closed one; any state but STATE_CLOSE starts at 0.
void CBodyContainer::CheckSetInitialState()
{
    m_eState = m_eInitialState;
    float mat[9], pos[3];
    Animate(m_eState == STATE_CLOSE ? ShutTime() : 0.0f, mat, pos);
}

void CBodyContainer::PostInit2()
{
    // m_pAction is a save property, so an action already restored must not be added a second time.
    if (m_pAction || !m_pGeom)
        return;
    m_pAction = ZAction::AddAction(m_pGeom, "", "", AT_BODYCONTAINER, 0, 0, 100, 0);
}

// Poses the lid and hands back the answer of Run, which FrameUpdate uses to detect the end: 0
// finishes an opening, -1 a closing. Without keys the lid is left where it is.
float CBodyContainer::Animate(float seconds, float* mat, float* pos)
{
    const float answer = m_LidAnim.Run(TIMETYPE(Ticks(seconds)), mat, pos);
    if (m_pLid && m_LidAnim.m_pChunkFile)
        m_pLid->SetMatPos(mat, pos);
    return answer;
}

// A sound of 0 means silence. The sound is added to the parent group at the container's matrix and
// position, so a container whose parent is no group stays silent too.
void CBodyContainer::PlaySound(unsigned sound)
{
    ZGEOM* parent = m_pGeom ? m_pGeom->ParentGroup() : nullptr;
    if (sound == 0 || !parent || !parent->IsA<ZGROUP>())
        return;
    float mat[9], pos[3];
    m_pGeom->GetMatPos(mat, pos);
    static_cast<ZGROUP*>(parent)->AddSound3d(mat, pos, int(sound), 16, int(m_pGeom->GetRef()), 0);
}

bool CBodyContainer::Open()
{
    // A closing lid may be reversed; one that is open or opening refuses.
    if (m_eState != STATE_CLOSE && m_eState != STATE_CLOSING)
        return false;
    m_eState = STATE_OPENING;
    ActivateFrameUpdate(false);
    PlaySound(m_OpenSound);
    // Opening plays the clip backwards from the shut end. A lid caught while closing starts from
    // there as well.
    m_fAnimTime = ShutTime();
    return true;
}

// Does not check the state itself: Close, the close message and the timer in FrameUpdate each make
// sure of STATE_OPEN first.
void CBodyContainer::StartClosing()
{
    m_eState = STATE_CLOSING;
    m_fAnimTime = 0.0f;
    PlaySound(m_CloseSound);
    ActivateFrameUpdate(false);
}

bool CBodyContainer::Close()
{
    if (m_eState != STATE_OPEN)
        return false;
    StartClosing();
    return true;
}

void CBodyContainer::Shut()
{
    m_eState = STATE_CLOSE;
    PlaySound(m_ClosedSound);
    DeactivateFrameUpdate();
    ZGEOM* body = m_rBody ? ZGEOM::RefToPtr(m_rBody) : nullptr;
    // Without m_bKillBody the ref is kept, so the next opening finds the body again and the lid
    // closes by itself once more.
    if (!m_bKillBody || !body)
        return;
    body->Hide(true);
    // A body already dead is only hidden. A living ZTK3Actor is marked as not seeable before the
    // damage command goes out, so the flag is in place while the damage is handled.
    if (body->IsA<ZActor>() && !static_cast<ZActor*>(body)->IsDead()) {
        if (body->IsA<ZTK3Actor>())
            static_cast<ZTK3Actor*>(body)->SetMore2(ZTK3Actor::kMore2NotSeeable, true);
        SActorDamage damage{};
        damage.m_iDamage = 1000;
        ZTK3GameData* data = GameData();
        damage.m_rAttacker = data ? data->m_rTesker : 0;
        damage.m_pHitAnimName = "";
        damage.m_iKind = 16;
        damage.m_lHitFlags = 1;
        body->SendCommand(kMsgActorDamage, &damage, nullptr);
    }
    // With the ref cleared the container reports itself empty, and its next opening lasts until it
    // is closed or given another body.
    m_rBody = 0;
}

namespace {

// `seconds` within [0, kMaxSavedSeconds]; false when it had to be changed.
bool CutSavedSeconds(float& seconds)
{
    if (std::isfinite(seconds) && seconds >= 0.0f && seconds <= CBodyContainer::kMaxSavedSeconds)
        return true;
    // A finite value over the limit becomes the limit; negative values, NaN and both infinities
    // become 0. So -3 gives 0, and so does infinity.
    seconds = std::isfinite(seconds) && seconds > 0.0f ? CBodyContainer::kMaxSavedSeconds : 0.0f;
    return false;
}

}  // namespace

bool CBodyContainer::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    // Two separate calls on purpose: joined in the condition below, a bad first value would end
    // the evaluation and leave the second uncut.
    const bool animTime = CutSavedSeconds(m_fAnimTime);
    const bool openTime = CutSavedSeconds(m_fOpenTime);
    if (!animTime || !openTime)
        SDL_Log("body container: saved lid or open time out of range, cut to 0..%g s", double(kMaxSavedSeconds));
    return ok;
}

void CBodyContainer::FrameUpdate()
{
    float mat[9], pos[3];
    switch (m_eState) {
    case STATE_OPENING: {
        // The lid is posed before the time is stepped, so the answer belongs to the time before
        // the step.
        const float frame = Animate(m_fAnimTime, mat, pos);
        m_fAnimTime -= FrameStep();
        if (frame == 0.0f) {
            m_eState = STATE_OPEN;
            PlaySound(m_OpenedSound);
            m_fOpenTime = GameSeconds();
            // A body inside keeps the updates running, because STATE_OPEN needs them to time the
            // closing. An empty container stops here and stays open until Close or AddBody wakes
            // it.
            if (!(m_rBody && ZGEOM::RefToPtr(m_rBody)))
                DeactivateFrameUpdate();
        }
        break;
    }
    case STATE_OPEN:
        // With a delay of, say, 2 s and an open time of 20 s the limit is tick 22528, and closing
        // starts at the first later tick.
        if (g_pSysInterface && g_pSysInterface->m_FrameTime.secs > Ticks(m_fOpenTime + kCloseDelay)) {
            m_fOpenTime = 0.0f;
            StartClosing();
        }
        break;
    case STATE_CLOSING: {
        const float answer = Animate(m_fAnimTime, mat, pos);
        m_fAnimTime += FrameStep();
        // A lid without animation has nothing to play: it is shut at once.
        if (answer == -1.0f || !m_LidAnim.m_pChunkFile)
            Shut();
        break;
    }
    case STATE_CLOSE:
    default:
        break;
    }
}

void CBodyContainer::AddBody(ZActor* body)
{
    if (!body)
        return;
    // The marker dictates rotation and position; without one the body keeps its own rotation and
    // only its position changes.
    if (m_pVictimMarker) {
        body->SetActorRootTM(m_mBodyEnd, m_vBodyEnd);
    } else {
        float mat[9], pos[3];
        body->GetRootTM(mat, pos);
        body->SetActorRootTM(mat, m_vBodyEnd);
    }
    const bool dead = body->IsDead();
    if (body->IsA<ZTK3Actor>()) {
        auto* actor = static_cast<ZTK3Actor*>(body);
        actor->DisableDrag(false);
        actor->DisablePickupClothes();
        actor->SetMore2(ZTK3Actor::kMore2NoRagdoll | ZTK3Actor::kMore2Mute, true);
        ZTK3GameData* data = GameData();
        ZTK3LevelControl* level = data ? data->GetLevelControl() : nullptr;
        // Counts a body that is dead on arrival and not of type 3 or 6. A living one that Shut
        // kills later does not add to the figure here.
        if (level && actor->m_eCharacterType != 3 && actor->m_eCharacterType != 6 && dead)
            ++level->m_stats.bodies_hidden;
    }
    if (ZCheckVisible* visibility = ZCheckVisible::m_pCheckVisible)
        visibility->RemoveSeeableActor(body);
    m_rBody = body->GetRef();
    // Restarted here so that the delay counts from the moment the body goes in. The updates are
    // switched on because an empty open container has stopped them.
    m_fOpenTime = GameSeconds();
    ActivateFrameUpdate(false);
}

int CBodyContainer::Command(unsigned short id, void* data)
{
    // Refused first, so that it cannot match a resolver whose Id() is 0.
    if (id == 0)
        return 0;
    // Opening and closing are accepted under a fixed id as well as under the named message; the
    // answer 1 means that the movement has started.
    if (id == kMsgContainerOpen || id == m_msgOpen.Id())
        return Open() ? 1 : 0;
    if (id == kMsgContainerClose || id == m_msgClose.Id()) {
        if (m_eState != STATE_OPEN)
            return 0;
        StartClosing();
        return 1;
    }
    // The query writes into the caller's struct and still returns 0, and null data is passed over.
    // A body counts only while its ref resolves.
    if (id == m_msgGetState.Id()) {
        if (auto* state = static_cast<SContainerState*>(data)) {
            state->m_iHasBody = m_rBody && ZGEOM::RefToPtr(m_rBody) ? 1 : 0;
            state->m_iState = m_eState;
        }
    }
    return 0;
}
