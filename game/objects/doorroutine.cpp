// The door routine: requests, the states of a swing, the automatic close, the parts and the boxes
// the parts sweep.
#include "game/objects/door.h"

#include "engine/actors/actor.h"
#include "engine/actors/player.h"
#include "engine/events/action.h"
#include "engine/events/zmatposanim.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "game/objects/doorparts.h"
#include "game/objects/doortrace.h"
#include "game/player/tesker3.h"
#include "host/input/actionmanager.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <initializer_list>

namespace {

ZMessageResolver s_msgPickLockStop("MSG_PICKLOCKSTOP");
ZMessageResolver s_msgDoorClosed("MSG_DOORCLOSED");
ZMessageResolver s_msgOperateDoor("OperateDoor");

constexpr int32_t kFiveSeconds = 5120;

// Seconds as ticks, held inside the tick range.
int32_t Ticks(float seconds)
{
    const double ticks = double(seconds) * 1024.0;
    // Written as a negation so that NaN also ends here; casting it, or a value outside the range,
    // to int32_t would be undefined.
    if (!(ticks > -2147483648.0))
        return INT32_MIN;
    return ticks < 2147483647.0 ? int32_t(ticks) : INT32_MAX;
}

bool IsPlayer(const ZGEOM* geom)
{
    return geom && geom->IsA<ZTesker3>();
}

}  // namespace

int32_t CDoorBase::Now()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

float CDoorBase::FrameSeconds()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

ZGEOM* CDoorBase::Player()
{
    return g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
}

CDoorAnim* CDoorBase::PartAnim(int i) const
{
    // An entry holds the part's ref first and, in the word after it, the animation pointer that
    // AddDoorPart stored. That pointer is null for a part without animation, so it must be tested
    // before use.
    const REF* entry = m_Parts.GetRefPtrNr(i);
    return entry ? reinterpret_cast<CDoorAnim*>(static_cast<uintptr_t>(entry[1])) : nullptr;
}

// The part list owns the animations and holds the pointers to them, so they are deleted before it
// is cleared. Deleting a null one does nothing.
void CDoorBase::DeleteAnimations()
{
    for (int i = 0; i < m_Parts.Count(); ++i)
        delete PartAnim(i);
    m_Parts.Clear();
}

ZBaseGeom* CDoorBase::FindColiObject(ZGEOM* part)
{
    if (!part)
        return nullptr;
    if (!part->IsA<ZGROUP>())
        return part->m_pBaseGeom;
    constexpr uint32_t kColi = 0x20;
    ZBaseGeom* best = nullptr;
    // Starts below zero so that a flat child with volume 0 can still be chosen. The first of equal
    // volumes wins.
    float bestVolume = -1.0f;
    for (ZBaseGeom* c = static_cast<ZGROUP*>(part)->m_pFirstChild; c; c = c->Next()) {
        if (!(c->m_lControl & kColi))
            continue;
        float size[3];
        c->GetSize(size);
        const float volume = size[0] * size[1] * size[2];
        if (volume > bestVolume) {
            best = c;
            bestVolume = volume;
        }
    }
    // The other children give up their collision bit, apart from those with "glas" or "shatter" in
    // their names, so the chosen child stands for the part. The change is made on the geoms
    // themselves and outlasts this call.
    for (ZBaseGeom* c = static_cast<ZGROUP*>(part)->m_pFirstChild; c; c = c->Next()) {
        if (c == best || !(c->m_lControl & kColi))
            continue;
        const char* name = c->DisplayName();
        if (!SDL_strcasestr(name, "glas") && !SDL_strcasestr(name, "shatter"))
            c->m_lControl &= ~kColi;
    }
    return best;
}

void CDoorBase::AddDoorPart(EDoorType type, unsigned long partRef)
{
    ZGEOM* part = ZGEOM::RefToPtr(partRef);
    ZGEOM* host = GetBaseGeom();
    if (!part || !host)
        return;
    CDoorAnim* anim = nullptr;
    ZBaseGeom* coli = FindColiObject(part);
    CHUNKFILE* keys = type == DT_MATPOSANIM ? part->GetChunkData(ZMatPosAnim::kKeysChunk) : nullptr;
    // A DT_MATPOSANIM part without a keys chunk falls back to swinging. DT_VERTANIM gets no
    // animation, but the part is still listed.
    if (keys) {
        anim = new CMatPosDoorAnim(part, coli, keys);
    } else if (type == DT_NORMAL || type == DT_MATPOSANIM) {
        float axis[3] = {RefAxis()[0], RefAxis()[1], RefAxis()[2]};
        host->GetRootVect(axis);
        part->GetLocalVect(axis);
        anim = new CSwingDoorAnim(part, coli, axis);
    }
    REF* extra = m_Parts.Add(partRef);
    if (!extra) {
        delete anim;
        return;
    }
    *extra = static_cast<REF>(reinterpret_cast<uintptr_t>(anim));
    if (!anim)
        return;
    const float time = anim->GetAnimationTime();
    // The slowest part sets the pace, as all parts share one openness: parts of 0.6 s and 1.2 s
    // give 1.2 s, and 2.4 s for the slow opening. A larger time already in m_fOpenTime stays.
    if (time > m_fOpenTime)
        m_fOpenTime = time;
    m_fNormalOpenTime = m_fOpenTime;
    m_fSlowOpenTime = 2.0f * m_fOpenTime;
}

void CDoor::CreateAnimations(EDoorType type)
{
    if (m_pGeom)
        AddDoorPart(type, m_pGeom->GetRef());
}

void CMultiDoor::CreateAnimations(EDoorType type)
{
    if (!m_pGeom || !m_pGeom->IsA<ZGROUP>())
        return;
    for (ZBaseGeom* c = static_cast<ZGROUP*>(m_pGeom)->m_pFirstChild; c; c = c->Next())
        if (c->m_pGeom)
            AddDoorPart(type, c->m_pGeom->GetRef());
}

void CDoorBase::Init()
{
    ZOpeningBase::Init();
    if (m_eDoorType != DT_NORMAL && m_eDoorType != DT_MATPOSANIM)
        SDL_Log("doors: %s: door type %d has no part animation, the door stays as it is",
                m_pGeom ? m_pGeom->m_pBaseGeom->DisplayName() : "<NONAME>", int(m_eDoorType));
    CreateAnimations(m_eDoorType);
    // Measured before a door that starts open is swung, so that the stored frame of the host is
    // the closed one.
    CalcSizes();
    if (m_eDoorState == DS_OPEN) {
        // FrameUpdate closes by p − step, and step takes its sign from this direction, so it must
        // match the +1 side the door is put on.
        m_lOpenedDirection = 1;
        SetPercentOpen(1.0f);
    }
}

void CDoorBase::Init2()
{
    ZOpeningBase::Init2();
    if (m_eDoorState != DS_OPEN) {
        CloseGates(m_fSoundOpenness);
        AdjustOpenness(0.0f, m_fSoundOpenness);
    } else {
        AdjustOpenness(1.0f, m_fSoundOpenness);
    }
    // To the world with the host's frame as it stood when they were measured: a single door
    // that starts open has turned its host since.
    for (float* centre : {m_vBoxCentrePos, m_vBoxCentreNeg}) {
        float world[3];
        vmmul(world, centre, m_mInitRootMat);
        for (int k = 0; k < 3; ++k)
            centre[k] = world[k] + m_vInitRootPos[k];
    }
    if (m_eDoorState != DS_OPEN && m_eDoorState != DS_CLOSED)
        ActivateFrameUpdate(false);
}

void CDoorBase::PostInit2()
{
    ZGEOM* host = GetBaseGeom();
    if (!host)
        return;
    if (!m_pAction && !Flag(kHideAction)) {
        if (auto* existing = dynamic_cast<ZAction*>(host->FindEvent("Action")))
            m_pAction = existing->FindAction(nullptr, nullptr, AT_OPERATEDOOR, 0);
        if (!m_pAction)
            m_pAction = ZAction::AddAction(host, "AllLevels/Actions/OperateDoor", "AllLevels/Actions/OperateDoor",
                                           AT_OPERATEDOOR, s_msgOperateDoor.Id(), 0, 400, 0);
    }
    host->SetMoving(true);
}

void CDoorBase::End()
{
    DeleteAnimations();
}

// Poses the parts at openness p, takes the bounds of their corners in the host's frame, then puts
// the old openness back. SetPercentOpen also passes both changes to a linked door.
void CDoorBase::CalcBox(float p, float* centre, float* half)
{
    ZGEOM* host = GetBaseGeom();
    float lo[3] = {1e38f, 1e38f, 1e38f}, hi[3] = {-1e38f, -1e38f, -1e38f};
    // The host's frame as it stands before the parts are posed: a single door's host is its part.
    float hostMat[9], hostPos[3];
    host->GetMatPos(hostMat, hostPos);
    const float kept = m_fPercentOpen;
    SetPercentOpen(p);
    ZGEOM* hostParent = host->ParentGroup();
    for (int i = 0; i < m_Parts.Count(); ++i) {
        ZGEOM* part = ZGEOM::RefToPtr(m_Parts.GetRefNr(i));
        if (!part)
            continue;
        // A part's bounds are in its own frame: turning it moves only their corners.
        float c[3], s[3];
        part->GetCen(c);
        part->GetSize(s);
        for (int corner = 0; corner < 8; ++corner) {
            float q[3] = {c[0] + ((corner & 1) ? s[0] : -s[0]), c[1] + ((corner & 2) ? s[1] : -s[1]),
                          c[2] + ((corner & 4) ? s[2] : -s[2])};
            part->GetRootPoint(q);
            if (hostParent)
                hostParent->GetLocalPoint(q);
            for (int k = 0; k < 3; ++k)
                q[k] -= hostPos[k];
            vmtmul(q, hostMat);
            vmin(lo, q);
            vmax(hi, q);
        }
    }
    SetPercentOpen(kept);
    if (lo[0] > hi[0]) {
        // No part: an empty box at the host.
        for (int k = 0; k < 3; ++k)
            centre[k] = half[k] = 0.0f;
        return;
    }
    for (int k = 0; k < 3; ++k) {
        centre[k] = (hi[k] + lo[k]) * 0.5f;
        half[k] = std::fabs(hi[k] - lo[k]) * 0.5f;
    }
}

void CDoorBase::CalcSizes()
{
    ZGEOM* host = GetBaseGeom();
    if (!host)
        return;
    // The host's own frame in the world.
    float mat[9];
    mreset(mat);
    m_vInitRootPos[0] = m_vInitRootPos[1] = m_vInitRootPos[2] = 0.0f;
    host->GetRootMatPos(mat, m_vInitRootPos);
    mcpy(m_mInitRootMat, mat);
    float c0[3], h0[3], cp[3], hp[3], cn[3], hn[3];
    CalcBox(0.0f, c0, h0);
    CalcBox(1.0f, cp, hp);
    CalcBox(-1.0f, cn, hn);
    for (int k = 0; k < 3; ++k) {
        // Joins the closed box with the open one of either side. If the leaf spans −5..5 closed
        // and −5..100 open along an axis, the centre is 47.5 and the half size 52.5. The half size
        // comes from the positive side only; the negative side gets just its own centre.
        const float loP = std::fmin(c0[k] - h0[k], cp[k] - hp[k]), hiP = std::fmax(c0[k] + h0[k], cp[k] + hp[k]);
        const float loN = std::fmin(c0[k] - h0[k], cn[k] - hn[k]), hiN = std::fmax(c0[k] + h0[k], cn[k] + hn[k]);
        m_vBoxCentrePos[k] = (loP + hiP) * 0.5f;
        m_vBoxHalfSize[k] = (hiP - loP) * 0.5f;
        m_vBoxCentreNeg[k] = (loN + hiN) * 0.5f;
    }
}

void CDoorBase::SetPercentOpen(float x)
{
    m_fPercentOpen = x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
    if (m_rLinkedDoor)
        LinkedDoorPercentage(m_fPercentOpen);
    for (int i = 0; i < m_Parts.Count(); ++i)
        if (CDoorAnim* anim = PartAnim(i))
            anim->Animate(m_fPercentOpen);
}

// The player opens at the normal time only when running; walking and sneaking are slow, and
// sneaking is tested first and noted in its own flag. Anyone else, and a null requester, gets the
// normal time.
void CDoorBase::SetupVariableArcordingToTesker(ZGEOM* requester)
{
    bool slow = false, sneaking = false;
    if (IsPlayer(requester)) {
        ZPlayer* player = static_cast<ZPlayer*>(requester);
        // Running, or holding the run input while the controls are the player's: the normal time.
        const bool running = player->IsRunning() || (player->ControlsEnabled() && g_RunModi.Digital());
        if (player->IsSneaking())
            slow = sneaking = true;
        else if (!running)
            slow = true;
    }
    m_fOpenTime = slow ? m_fSlowOpenTime : m_fNormalOpenTime;
    SetFlag(kOpenSlow, slow);
    SetFlag(kTeskerSneaking, sneaking);
}

void CDoorBase::SetPause(float seconds)
{
    m_fPauseEnd = float(Now()) / 1024.0f + seconds;
}

bool CDoorBase::KeepDoorOpen() const
{
    // A user who no longer exists keeps nothing open.
    for (const SNearbyUser& user : m_aUsers)
        if (user.m_rActor && user.m_bKeepDoorOpen && ZGEOM::RefToPtr(user.m_rActor))
            return true;
    return false;
}

bool CDoorBase::CanClose(ZGEOM* asker)
{
    if (KeepDoorOpen())
        return false;
    ZBaseGeom* blocker = BlockingObject(0);
    // The asker does not count as an obstacle to his own request.
    return !blocker || (asker && blocker == asker->m_pBaseGeom);
}

bool CDoorBase::RequestOpen(ZGEOM* requester)
{
    ZGEOM* host = GetBaseGeom();
    if (!host)
        return false;
    if (Flag(kBeingLockpicked))
        if (ZGEOM* player = Player())
            player->SendCommand(s_msgPickLockStop.Id(), nullptr, host);
    float at[3] = {0.0f, 0.0f, 0.0f};
    if (requester)
        requester->GetWorldPosition(at);
    host->GetLocalPoint(at);
    float centre[3];
    host->GetCen(centre);
    const float* n = RefAxis();
    const float s = n[0] * (centre[0] - at[0]) + n[1] * (centre[1] - at[1]) + n[2] * (centre[2] - at[2]);
    if (Flag(kOpenedByShot)) {
        SetFlag(kOpenedByShot, false);
        // Half the normal time is also the mark by which FrameUpdate knows a shot opening and adds
        // the rebound, so the two expressions must stay the same.
        m_fOpenTime = m_fNormalOpenTime * 0.5f;
    } else {
        SetupVariableArcordingToTesker(requester);
    }
    int d = 1;
    switch (m_eDoorState) {
    case DS_WAITCLOSE:
        // Already open: asking again just restarts the five seconds.
        m_fPauseEnd = float(int64_t(Now()) + kFiveSeconds) / 1024.0f;
        return true;
    case DS_CLOSING:
        // A closing door goes back to the side it is still on; the other sign would carry it
        // through the closed position.
        d = m_fPercentOpen < 0.0f ? -1 : 1;
        break;
    case DS_CLOSED:
        switch (m_eOpenDirection) {
        case _OUT: d = -1; break;
        case _IN: d = 1; break;
        // s > 0: the requester stands on the axis' negative side. Away from him is +1.
        case TOWARDS: d = s < 0.0f ? 1 : -1; break;
        default: d = s >= 0.0f ? 1 : -1; break;
        }
        // Swaps sides only when the chosen one is blocked and the other free. _IN and _OUT are
        // fixed and do not swap.
        if ((m_eOpenDirection == TOWARDS || m_eOpenDirection == AWAY) && BlockingObject(d) && !BlockingObject(-d))
            d = -d;
        break;
    default:
        return true;
    }
    SetFlag(kTeskerOperator, IsPlayer(requester));
    m_lOpenedDirection = int8_t(d);
    m_eDoorState = DS_OPENING;
    DoorTrace(m_pGeom, m_eDoorState);
    m_eSoundState = SSOPEN;
    ActivateFrameUpdate(false);
    OpenGates();
    if (m_pProtectors && m_pProtectors->Count() > 0) {
        NotifyProtectors(requester);
        return m_eDoorState != DS_OPENING;
    }
    return true;
}

bool CDoorBase::RequestClose(ZGEOM* requester)
{
    if (KeepDoorOpen())
        return false;
    ZBaseGeom* blocker = BlockingObject(0);
    if (blocker && (!requester || blocker != requester->m_pBaseGeom))
        return false;
    m_fPauseEnd = 0.0f;
    SetupVariableArcordingToTesker(requester);
    // A door in DS_SHOTBOUNCE is refused too and has to finish its rebound first.
    if (m_eDoorState != DS_OPEN && m_eDoorState != DS_OPENING && m_eDoorState != DS_WAITCLOSE)
        return false;
    m_eDoorState = DS_CLOSING;
    DoorTrace(m_pGeom, m_eDoorState);
    m_eSoundState = SSCLOSE;
    // FrameUpdate does nothing until the pause ends, so a pending pause would hold the closing
    // back.
    m_fPauseEnd = 0.0f;
    ActivateFrameUpdate(false);
    return true;
}

// Unlike RequestOpen, takes the side as given, without looking for obstacles or telling the
// protectors, and keeps the m_fOpenTime already set. A direction of 0 counts as +1.
void CDoorBase::Open(int direction)
{
    if (m_eDoorState == DS_OPEN || m_eDoorState == DS_OPENING)
        return;
    m_lOpenedDirection = int8_t(direction < 0 ? -1 : 1);
    m_eDoorState = DS_OPENING;
    DoorTrace(m_pGeom, m_eDoorState);
    m_eSoundState = SSOPEN;
    ActivateFrameUpdate(false);
    OpenGates();
}

// Checks neither blockers nor users; FrameUpdate does that before it calls this.
void CDoorBase::Close()
{
    if (m_eDoorState == DS_CLOSED || m_eDoorState == DS_CLOSING)
        return;
    m_eDoorState = DS_CLOSING;
    DoorTrace(m_pGeom, m_eDoorState);
    m_eSoundState = SSCLOSE;
    m_fPauseEnd = 0.0f;
    ActivateFrameUpdate(false);
}

void CDoorBase::OnOpened()
{
    PlayEndSound(m_rOpenedSound);
    if (Flag(kAutoClose)) {
        // The automatic close runs at the normal time, even after a slow opening.
        m_fOpenTime = m_fNormalOpenTime;
        m_eDoorState = DS_WAITCLOSE;
        DoorTrace(m_pGeom, m_eDoorState);
        m_fPauseEnd = float(int64_t(Now()) + kFiveSeconds) / 1024.0f;
    } else {
        m_eDoorState = DS_OPEN;
        DoorTrace(m_pGeom, m_eDoorState);
        // DS_WAITCLOSE keeps the frame update, which must notice the end of the wait; a door left
        // open needs none.
        DeactivateFrameUpdate();
    }
}

void CDoorBase::OnClosed()
{
    // Set before the readers are told, so that a reader that asks back finds the door closed.
    m_eDoorState = DS_CLOSED;
    DoorTrace(m_pGeom, m_eDoorState);
    DeactivateFrameUpdate();
    ZGEOM* host = GetBaseGeom();
    for (uint64_t reader : {m_rKeycardReader1, m_rKeycardReader2})
        if (ZGEOM* geom = reader ? ZGEOM::RefToPtr(reader) : nullptr)
            geom->SendCommand(s_msgDoorClosed.Id(), nullptr, host);
    PlayEndSound(m_rClosedSound);
    CloseGates(m_fSoundOpenness);
    AdjustOpenness(0.0f, m_fSoundOpenness);
}

void CDoorBase::ForceCloseDoorFast()
{
    // Goes round SetPercentOpen and CheckAnimate: the linked door is not told and the player does
    // not hold the leaf back.
    m_fPercentOpen = 0.0f;
    for (int i = 0; i < m_Parts.Count(); ++i)
        if (CDoorAnim* anim = PartAnim(i))
            anim->Animate(0.0f);
    OnClosed();
    AdjustOpenness(0.0f, m_fSoundOpenness);
}

void CDoorBase::FrameUpdate()
{
    const int32_t now = Now();
    if (now < Ticks(m_fPauseEnd))
        return;
    CheckForNearbyUserTimeouts();
    const float p = m_fPercentOpen;
    // The step has the sign of the opened side: 0.03 s of a 0.6 s opening is 0.05, or −0.05 on the
    // negative side. An open time of 0 gives no movement rather than a division by zero.
    const float step = m_fOpenTime > 0.0f ? FrameSeconds() * float(m_lOpenedDirection) / m_fOpenTime : 0.0f;
    float t = p;
    bool arrived = false;
    switch (m_eDoorState) {
    case DS_OPENING:
        t = p + step;
        if ((step < 0.0f && t <= -1.0f) || (step > 0.0f && t >= 1.0f)) {
            t = step < 0.0f ? -1.0f : 1.0f;
            arrived = true;
        }
        break;
    case DS_CLOSING:
        t = p - step;
        // A product of 0 or less means the step reached or crossed the closed position: p 0.02 and
        // step 0.05 give t −0.03, which becomes exactly 0. The test for closed below relies on
        // that exact value.
        if (p * t <= 0.0f)
            t = 0.0f;
        break;
    case DS_WAITCLOSE:
        if (BlockingObject(0) || KeepDoorOpen())
            m_fPauseEnd = float(int64_t(now) + kFiveSeconds) / 1024.0f;
        else
            Close();
        break;
    case DS_SHOTBOUNCE:
        // For a quarter of a second the door swings back, then it opens to the end again.
        if (now < Ticks(m_fSwingStartTime + 0.25f)) {
            t = p - step;
        } else {
            t = p + step;
            if ((step < 0.0f && t <= -1.0f) || (step > 0.0f && t >= 1.0f)) {
                t = step < 0.0f ? -1.0f : 1.0f;
                arrived = true;
            }
        }
        break;
    default:
        DeactivateFrameUpdate();
        break;
    }
    if (arrived) {
        // Half the normal time marks a shot opening. A DT_NORMAL door then rebounds at the slow
        // time; other openings end in OnOpened.
        if (m_eDoorState == DS_OPENING && m_fOpenTime == m_fNormalOpenTime * 0.5f && m_eDoorType == DT_NORMAL) {
            m_eDoorState = DS_SHOTBOUNCE;
            DoorTrace(m_pGeom, m_eDoorState);
            m_fOpenTime = m_fSlowOpenTime;
            m_fSwingStartTime = float(now) / 1024.0f;
        } else {
            if (m_eDoorState == DS_SHOTBOUNCE && t > 0.0f)
                m_fSwingStartTime = 0.0f;
            OnOpened();
        }
    }
    for (int i = 0; i < m_Parts.Count(); ++i)
        if (CDoorAnim* anim = PartAnim(i)) {
            const float a = anim->CheckAnimate(m_fPercentOpen, t);
            // A part may shorten the step but not lengthen it, and the next one is tested with
            // what is left: a target of 0.6 cut to 0.55 by the first part is 0.55 for the second.
            // The parts so end at the same openness.
            t = p < t ? std::fmin(t, a) : std::fmax(t, a);
        }
    SetPercentOpen(t);
    // A close held up by the player keeps its state and tries again next frame.
    if (t == 0.0f && m_eDoorState == DS_CLOSING)
        OnClosed();
    const bool between = m_fPercentOpen != 1.0f && m_fPercentOpen != 0.0f;
    // The close sound waits until the openness is down to 0.8, the open sound plays in the first
    // 0.2; SSDEFAULT then keeps either from starting again in the same swing.
    if (m_eSoundState == SSCLOSE && std::fabs(t) <= 0.8f && between) {
        CloseSound();
        m_eSoundState = SSDEFAULT;
    } else if (m_eSoundState == SSOPEN && std::fabs(t) <= 0.2f && between) {
        OpenSound();
        m_eSoundState = SSDEFAULT;
    }
    if (between && m_fPercentOpen == p) {
        StopAndForget(m_rFirstSound);
        StopAndForget(m_rSecondSound);
    }
    AdjustOpenness(m_fPercentOpen, m_fSoundOpenness);
}
