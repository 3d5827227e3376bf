/*
 * Answers small questions for the player's movement states: which walk blend fits the stance,
 * which collision box fits the space, when a queued sound is due, and where points and animation
 * frames lie. The dimension helper is the part that writes back to the player, setting status bits
 * when there is no room to grow. Its stance and the sound queue persist between calls, so both
 * depend on being called repeatedly as the game advances. The geometry helpers change the caller's
 * point in place and leave it alone when the owner or geom is missing.
 */
#include "game/player/movement/tk3movementbase.h"

#include "engine/animphys/animmanager.h"
#include "engine/animphys/collisionbox.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cstring>

float ZAnimMoveBlend::GetSpeed(float x) const
{
    const float slow = m_apDefs[0] ? m_apDefs[0]->m_fSpeed : 0.0f;
    // Without a fast definition the slow speed stands in, so the result no longer depends on x. x
    // isn't clamped: speeds 1 and 3 give 2 at x = 0.5, but 4 at x = 1.5.
    const float fast = m_apDefs[1] ? m_apDefs[1]->m_fSpeed : slow;
    return slow + (fast - slow) * x;
}

Animation::Header* ZAnimMoveBlend::CalcAnims(int index) const
{
    ZAnimVariationDefs* defs = Defs(index);
    return defs ? defs->m_pHeader : nullptr;
}

void ZAnimMoveBlend::GetCycleDirFromAnim(float* out, int index) const
{
    ZAnimVariationDefs* defs = Defs(index);
    for (int i = 0; i < 3; ++i)
        out[i] = defs ? defs->m_vDisplacement[i] : 0.0f;
}

ZAnimMoveBlend* ZMoveBlendTypeList::GetMove(ZTesker3* player) const
{
    if (!player)
        return m_apBlends[kNormal];
    // Tested before crouch-sneak, so a player who may not run gets the drag blend even while
    // crouch-sneaking.
    if (!player->IsRunAllowed())
        return m_apBlends[kDrag];
    if (player->IsCrouchSneakingMode(false))
        return m_apBlends[kCrouchSneak];
    return m_apBlends[kNormal];
}

// outPos and outSize are written only when this returns true; on false the caller must keep its
// current box.
bool ZChangeDimensionHelper::ChangeDimensions(ZTesker3* player, ZCollisionBox* box, float* outPos, float* outSize,
                                              const float* curPos, const float* curSize)
{
    m_bBlocked = 0;
    m_iForceRequest = 0;
    if (!player)
        return false;
    const bool crouching = player->IsCrouchingMode(false);
    const bool sneaking = player->IsSneakingMode(false);
    float size[3] = {40.0f, 100.0f, 40.0f};
    if (crouching)
        size[1] = 60.0f;
    else if (sneaking)
        size[1] = 82.0f;
    const int wanted = crouching ? kCrouching : sneaking ? kSneaking : kStanding;
    if (size[0] == curSize[0] && size[1] == curSize[1] && size[2] == curSize[2]) {
        m_eStance = wanted;
        return false;
    }
    // Moving the centre by the height difference keeps centre minus size constant, so the feet
    // stay put. Shrinking from 100 to 60 at y = 100 gives y = 60, and the lower edge stays at 0.
    const float pos[3] = {curPos[0], curPos[1] + (size[1] - curSize[1]), curPos[2]};
    if (!Collides(box, pos, size)) {
        m_eStance = wanted;
        std::memcpy(outPos, pos, sizeof pos);
        std::memcpy(outSize, size, sizeof size);
        return true;
    }
    if (size[1] >= curSize[1]) {
        // No room to grow: the stance stays until there is.
        m_bBlocked = 1;
        // m_eStance still holds the last stance that fitted, not the wanted one. A crouching
        // player at 60 who wants 100 under a low ceiling gets request 1 and his crouch bits set
        // again.
        if (m_eStance == kSneaking) {
            m_iForceRequest = 2;
            player->m_lStatus |= ZPlayer::kStatusSneaking;
            player->m_iStatus |= ZTesker3::kStatusSneakForced;
        } else if (m_eStance == kCrouching) {
            m_iForceRequest = 1;
            player->m_iStatus |= ZTesker3::kStatusCrouchForced | ZTesker3::kStatusCrouching;
        }
    }
    return false;
}

bool ZChangeDimensionHelper::Collides(ZCollisionBox* box, const float* pos, const float* size)
{
    float matrix[9];
    mreset(matrix);
    // A null box counts as no collision, so the new size is accepted.
    return box && box->CheckSphereCollision(matrix, pos, size) != 0;
}

bool ZTK3AnimationSoundEventTrigger::AddSoundEvent(float time, ZLNKWHANDS* body, uint32_t sound, uint32_t param)
{
    if (m_iCount >= kEvents) {
        SDL_Log("player: sound event %u dropped (%d pending)", sound, kEvents);
        return false;
    }
    // Latest first: before the first entry whose time is smaller.
    int at = 0;
    // Times run in descending order, keeping the earliest event last, where Update can remove it
    // without shifting. Adding 3 to 5, 3, 1 gives index 2, so among equal times the newest fires
    // first.
    while (at < m_iCount && !(m_afTimes[at] < time))
        ++at;
    // Shifts from the end backwards so that no entry is overwritten before it is copied.
    for (int i = m_iCount; i > at; --i) {
        m_aEvents[i] = m_aEvents[i - 1];
        m_afTimes[i] = m_afTimes[i - 1];
    }
    m_aEvents[at] = {sound, param, body};
    m_afTimes[at] = time;
    ++m_iCount;
    return true;
}

void ZTK3AnimationSoundEventTrigger::Update(float time)
{
    // The count test must come first, since an empty queue would index -1. Times are compared
    // directly, so this one must be on the same clock as those given to AddSoundEvent.
    if (m_iCount <= 0 || m_afTimes[m_iCount - 1] > time)
        return;
    --m_iCount;
    TriggerSoundEvent(m_aEvents[m_iCount]);
}

void ZTK3AnimationSoundEventTrigger::TriggerSoundEvent(const SSoundEvent& event)
{
    // The queue holds a plain pointer, so the body must stay alive until its event fires.
    if (event.m_pBody)
        event.m_pBody->PlaySpeech(int(event.m_lSound), int(event.m_lParam), true);
}

void ZTK3MovementBaseMove::GetGroundMovement(Animation::Header* header, const float* mat, const float* pos,
                                             float* newMat, float* newPos, float* delta, bool mirror)
{
    // m_fAnimPrc is scaled by the last frame's index: with 31 frames, 0.5 gives frame 15. A null
    // header or single frame gives 0.
    const float frames = header && header->m_sFrames > 1 ? float(header->m_sFrames - 1) : 0.0f;
    GetAnimGroundMovement(header, m_fAnimPrc * frames, mat, pos, newMat, newPos, delta, mirror);
}

ZTesker3* ZTK3MovementBaseMove::Tesker() const
{
    return m_pOwner && m_pOwner->IsA<ZTesker3>() ? static_cast<ZTesker3*>(m_pOwner) : nullptr;
}

namespace {

// Moves a point along the owner's up axis by its centre height, times `sign`.
void MoveByCenterHeight(ZPlayer* owner, float* point, float sign)
{
    if (!owner)
        return;
    float matrix[9], position[3];
    owner->GetRootMatPos(matrix, position);
    const float h = owner->GetCenterHeight() * sign;
    for (int i = 0; i < 3; ++i)
        point[i] += matrix[3 + i] * h;
}

}  // namespace

void ZTK3MovementBaseMove::AddCenterHeight(float* point)
{
    MoveByCenterHeight(m_pOwner, point, 1.0f);
}

void ZTK3MovementBaseMove::SubCenterHeight(float* point)
{
    MoveByCenterHeight(m_pOwner, point, -1.0f);
}

namespace {

// The frame of the animation's first meta key with this value; -1 without one.
int MetaFrame(Animation::Header* header, uint32_t value)
{
    if (!header || !Animation::manager)
        return -1;
    int cursor = 0;
    const uint32_t frame = Animation::manager->GetFrameFromMetaValue(header->m_lMetaKeyOffset, value, &cursor);
    // A negative cursor means the key wasn't found, and the returned frame is then ignored.
    return cursor < 0 ? -1 : int(frame);
}

int FramesBetween(Animation::Header* header, uint32_t to)
{
    if (!header)
        return 0;
    // With value 1 at frame 3 and the target at frame 15 the result is 12.
    return MetaFrame(header, to) - MetaFrame(header, 1);
}

}  // namespace

int ZTK3MovementBaseMove::GetContactFrame(Animation::Header* header)
{
    return FramesBetween(header, 5);
}

int ZTK3MovementBaseMove::GetJumpContactFrame(Animation::Header* header)
{
    return FramesBetween(header, 6);
}

void NearestPointToGeom(ZGEOM* geom, float* point)
{
    if (!geom || !geom->m_pBaseGeom)
        return;
    float centre[3], half[3];
    geom->GetCen(centre);
    geom->GetSize(half);
    // Each axis is clamped separately: with centre 10 and half size 4, 20 becomes 14 while 12
    // stays. A point already inside the box is therefore unchanged, not pushed to the surface.
    for (int i = 0; i < 3; ++i)
        point[i] = std::clamp(point[i], centre[i] - half[i], centre[i] + half[i]);
}

void ZTK3MovementBaseMove::GetNearestWorldPosToGeom(ZGEOM* geom, float* point)
{
    if (!geom || !geom->m_pBaseGeom)
        return;
    // The box is aligned to the geom's own axes, so the clamp is valid only between these two
    // conversions.
    geom->GetLocalPoint(point);
    NearestPointToGeom(geom, point);
    geom->GetRootPoint(point);
}

bool ZTK3MovementBaseMove::CheckColi(const float* start, const float* delta, ZGEOM** hit)
{
    // Cleared before any early return, so a miss never leaves an old geom with the caller.
    if (hit)
        *hit = nullptr;
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root)
        return false;
    COLI probe;
    for (int i = 0; i < 3; ++i) {
        probe.m_vStart[i] = start[i];
        // The segment is an offset from the start, not an end point.
        probe.m_vSegment[i] = delta[i];
    }
    if (!root->ChkLineColi(&probe, 0, 255, 0x200002, true, false))
        return false;
    if (hit)
        *hit = ZGEOM::RefToPtr(static_cast<unsigned long>(probe.m_rGeom));
    return true;
}
