// The game actor and the door it uses: once the door program has taken control for a door, the
// actor's frame tells the door each second that it is near (keeping it open) while the door
// lies ahead within 300 or behind within 50, and forgets it once passed; every end, change or
// failure of the path forgets it too.
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actorlocomotion.h"

#include "engine/actors/humanboid.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zgroup.h"
#include "game/objects/doorrecords.h"
#include "game/player/tesker3.h"

#include <cmath>
#include <cstring>

namespace {

// Holds the actor's tie to its door after TakeControl and cuts it when the door is passed or the
// path ends. UpdateDoorUse renews the registration while the door is near; the path callbacks and
// ResetDoorUse drop it at once. Both ways end in Forget, which clears the door state shared with
// the door program. m_LastDoorPing also records whether the door knows of the actor: at 0 no
// unregister message is sent.
constexpr int32_t kPingTicks = 1024;
constexpr float kAheadReach = 300.0f;
constexpr float kBehindReach = 50.0f;

int32_t Now()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

// Must send the message before the geom pointer is cleared, as the pointer is the address.
// Clearing the paused seconds gives the next door a full ten seconds of waiting.
void Forget(ZTK3Actor* actor, bool tell)
{
    if (tell && actor->m_CurrentDoorGeom)
        actor->SendCommand(actor->m_CurrentDoorGeom, ZTK3Actor::s_msgUnregisterNearbyUser.Id(), actor);
    actor->m_CurrentDoorGeom = nullptr;
    actor->m_LastDoorPing = 0;
    actor->m_LastDirectPathQuery = 0;
    actor->m_HasPausedSecs = 0.0f;
    std::memset(actor->m_DoorNormal, 0, sizeof actor->m_DoorNormal);
    // The two top bits outlive the door; the other six are cleared before the unknown status is
    // or-ed in.
    actor->m_lDoorLoadSaveMask = uint8_t((actor->m_lDoorLoadSaveMask & 0xC0) |
                                         (Locomotion::ZUseDoor::kStatusUnknown << Locomotion::ZUseDoor::kStatusShift));
    // A boid still pausing for this door is released, since no later call would have a door to
    // judge the pause by.
    if (actor->m_pBoid && actor->m_pBoid->m_fPauseMovementAtDistance >= 0.0f)
        actor->m_pBoid->m_fPauseMovementAtDistance = -1.0f;
}

}  // namespace

void ZTK3Actor::UpdateDoorUse()
{
    if (HasPath()) {
        // Before control is taken the approach belongs to TakeControl, which does its own pinging.
        if (!(m_lDoorLoadSaveMask & Locomotion::ZUseDoor::kInControl))
            return;
        if (!m_CurrentDoorGeom) {
            Forget(this, false);
            return;
        }
        float matrix[9], root[3], target[3];
        GetActorRootTM(matrix, root);
        // The actor faces along the negative first row of its root matrix.
        const float forward[3] = {-matrix[0], -matrix[1], -matrix[2]};
        const int entry = m_iQuePos;
        const int vertex = entry >= 0 && entry < m_iProgramQueSize ? m_ProgramQue[entry].m_StartIndex : 0;
        if (vertex < m_Path.Size()) {
            m_Path.GetPosition(vertex, target);
            const float v[3] = {target[0] - root[0], target[1] - root[1], target[2] - root[2]};
            const float length = vlen(v);
            const float ahead = forward[0] * v[0] + forward[1] * v[1] + forward[2] * v[2];
            // A door vertex 200 ahead or 40 behind keeps the tie; one 310 ahead or 60 behind falls
            // through to Forget. Just behind still counts, so the door is held while the actor
            // clears it.
            if (length <= kAheadReach && !(ahead < 0.0f && length > kBehindReach)) {
                const int32_t now = Now();
                if (now - m_LastDoorPing >= kPingTicks) {
                    SDoorUserInfo info{};
                    info.m_pUser = this;
                    info.m_lFlags = uint8_t(
                        ((m_lDoorLoadSaveMask & Locomotion::ZUseDoor::kThroughAlongNormal) ? SDoorUserInfo::kDirection
                                                                                           : 0) |
                        SDoorUserInfo::kKeepDoorOpen);
                    SendCommand(m_CurrentDoorGeom, s_msgRegisterNearbyUser.Id(), &info);
                    m_LastDoorPing = now;
                }
                // Leaves even when no ping was due, because the door is still in use.
                return;
            }
        }
    }
    Forget(this, m_CurrentDoorGeom && m_LastDoorPing >= 1);
}

// Can be called with no door: then no message goes out and only the fields are reset.
void ZTK3Actor::ResetDoorUse()
{
    Forget(this, m_CurrentDoorGeom && m_LastDoorPing > 0);
}

void ZTK3Actor::OnPathFinished(int value)
{
    ZActor::OnPathFinished(value);
    ResetDoorUse();
}

void ZTK3Actor::OnPathCanceled(int reason)
{
    ZActor::OnPathCanceled(reason);
    ResetDoorUse();
}

void ZTK3Actor::OnPathCanceledLockedDoor(int value)
{
    ZActor::OnPathCanceledLockedDoor(value);
    ResetDoorUse();
}

void ZTK3Actor::OnPathError(int error)
{
    ZActor::OnPathError(error);
    ResetDoorUse();
}

// TakeControl searches a path for its door only while m_CurrentDoorGeom is null, so the old door
// must go before the new path is walked.
void ZTK3Actor::OnNewPath()
{
    ZActor::OnNewPath();
    ResetDoorUse();
}

// Works in the door's own frame, measured from its centre. Either side of the door counts as
// behind, and height is not tested. The ref is not written, and out is written only when the
// answer is true.
bool ZTK3Actor::IsTeskerHidingBehindNextDoor(unsigned long& /*ref*/, float* out)
{
    ZGEOM* door = m_CurrentDoorGeom;
    ZTesker3* player = TK3Player();
    if (!door || !player || !out)
        return false;
    float centre[3], at[3] = {};
    door->m_pBaseGeom->GetCen(centre);
    door->GetRootPoint(centre);
    player->GetRootPoint(at);
    float d[3] = {at[0] - centre[0], at[1] - centre[1], at[2] - centre[2]};
    door->GetLocalVect(d);
    float size[3];
    door->m_pBaseGeom->GetSize(size);
    // A group door's width runs along its z axis and the reach of 200 along x; another door has
    // its width along x and a reach of 100 along z.
    const float x = std::fabs(size[0]), z = std::fabs(size[2]);
    const bool behind = door->IsA<ZGROUP>() ? std::fabs(d[2]) < z && std::fabs(d[0]) < 200.0f
                                            : std::fabs(d[0]) < x && std::fabs(d[2]) < 100.0f;
    if (!behind)
        return false;
    auto sign = [](float v) { return v < 0.0f ? -1.0f : v > 0.0f ? 1.0f : 0.0f; };
    // Picks the corner on the player's side. With sizes x 60 and z 10 and the player at local x
    // -20, z 80, it is (-60, 0, 10), then turned back and moved to the centre.
    float corner[3] = {sign(d[0]) * x, 0.0f, sign(d[2]) * z};
    door->GetRootVect(corner);
    for (int i = 0; i < 3; ++i)
        out[i] = corner[i] + centre[i];
    return true;
}
