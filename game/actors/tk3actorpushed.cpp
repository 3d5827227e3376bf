// A game actor being pushed: the side it was pushed from, whether it will fall far (a drop of
// more than 40 or a rail to go over), whether its body would end in a wall, the trip or step-back
// animation, and how it ends (hurt, unconscious, ragdoll or back to its script).
#include "game/actors/tk3actorlinkactions.h"

#include "engine/actors/handactions.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animcallbackids.h"
#include "engine/animphys/animmanager.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/collisionbox.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "engine/script/scriptc.h"
#include "game/actors/tk3actor.h"
#include "game/player/tesker3.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Height above the actor's root at which the fall probes start.
constexpr float kRaise = 140.0f;
constexpr float kSideReach = 200.0f;
constexpr float kFrontReach = 230.0f;
// Distance from the landing spot at which Update switches to the over-rail animation.
constexpr float kRailLand = 30.0f;
constexpr unsigned kWorldMask = 32;
constexpr int kWorldFlags = 0x200002;
constexpr float kUp[3] = {0.0f, 1.0f, 0.0f};

// One buffer serves every lock, which works because SLockedBox takes no box while another is
// locked.
char s_aStripBuffer[ZTK3ActorActionPushed::kStripBuffer];

// The collision box, locked for one test and always given back.
class SLockedBox {
public:
    SLockedBox()
    {
        m_pBase = ZCollisionBase::s_pCollisionBase;
        // With no collision base, or a box already locked, m_pBox stays null and Touches answers
        // false. A nested SLockedBox would thus miss real walls, so keep each one's scope short.
        if (m_pBase && !m_pBase->IsCollisionBoxLocked())
            m_pBox = m_pBase->LockCollisionBox(s_aStripBuffer, sizeof s_aStripBuffer);
    }
    ~SLockedBox()
    {
        if (m_pBox)
            m_pBase->UnlockCollisionBox(m_pBox);
    }
    SLockedBox(const SLockedBox&) = delete;
    SLockedBox& operator=(const SLockedBox&) = delete;
    // Whether the box touches the strips gathered in the region.
    bool Touches(const float* regionMat, const float* regionPos, const float* regionSize, const float* matrix,
                 const float* position, const float* size)
    {
        if (!m_pBox)
            return false;
        // The region must be set and its strips gathered before the check, which tests against
        // those strips.
        m_pBox->SetBox(regionMat, regionPos, regionSize);
        m_pBox->GetStrips(kWorldMask);
        return m_pBox->CheckBoxCollision(matrix, position, size) != 0;
    }

private:
    ZCollisionBase* m_pBase = nullptr;
    ZCollisionBox* m_pBox = nullptr;
};

// The world's nearest hit of start..start+segment; the hit geom when there is one.
bool CastWorld(const float* start, const float* segment, COLI& query)
{
    // Without an engine root the cast reports no hit, which the callers treat as open space.
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    std::memset(&query, 0, sizeof query);
    std::memcpy(query.m_vStart, start, sizeof query.m_vStart);
    std::memcpy(query.m_vSegment, segment, sizeof query.m_vSegment);
    query.m_fFraction = 1.0f;
    return root && root->ChkLineColi(&query, 0, kWorldMask, kWorldFlags, true, true);
}

float Frame(Animation::Header* animation, uint32_t key)
{
    // A negative result becomes frame 0, so an animation without the key plays from its start.
    const float frame = GetMetaFrameNr(animation, key);
    return frame < 0.0f ? 0.0f : frame;
}

void ClearLastHit(ZTK3Actor* actor)
{
    // Both callers do this just before sending the unconscious message, so no old hit position,
    // direction or force is left on the actor by then.
    std::memset(actor->m_vHitPos, 0, sizeof actor->m_vHitPos);
    std::memset(actor->m_vHitDir, 0, sizeof actor->m_vHitDir);
    actor->m_fHitForce = 0.0f;
}

}  // namespace

// A preset marks the push as special, which forces a trip animation and an unconscious ending.
// Execute still looks up the header to play by direction.
ZTK3ActorActionPushed::ZTK3ActorActionPushed(ZTK3Actor* actor, Animation::Header* preset)
    : ZLnkAction(kTK3ActionPushed), m_pActor(actor), m_pAnimPushed(preset), m_bSpecialAnim(preset != nullptr)
{
}

// Expects degrees within -180..180: 30 is front, 180 back, 90 left mirrored and -90 left. Exactly
// 45 or 135 belongs to the sides.
int32_t ZTK3ActorActionPushed::DirectionFromAngle(float angle, bool& mirrored)
{
    mirrored = false;
    if (std::fabs(angle) < 45.0f)
        return kFront;
    if (std::fabs(angle) > 135.0f)
        return kBack;
    if (angle >= 45.0f && angle <= 135.0f) {
        mirrored = true;
        return kLeftMirrored;
    }
    return kLeft;
}

int32_t ZTK3ActorActionPushed::DeterminePushedFromDirection(ZGEOM* assailant)
{
    // With no assailant the angle is 0, which makes the direction front.
    m_fAssailantAngle = assailant && m_pActor ? m_pActor->GetAngleToObject(assailant) : 0.0f;
    bool mirrored = false;
    const int32_t direction = DirectionFromAngle(m_fAssailantAngle, mirrored);
    if (mirrored)
        m_bUseMirroredAnim = true;
    return direction;
}

bool ZTK3ActorActionPushed::StartAnim(Animation::Header* animation, float start, float end)
{
    m_pActiveAnim = m_pActor->ActivateAnimSegment(animation, PlayFlags(), start, end, 1.0f);
    if (!m_pActiveAnim)
        return false;
    // Update and Terminate find the animation again by this id, so they notice when it has ended
    // instead of relying on the stored pointer.
    m_AnimId = m_pActiveAnim->SequenceId;
    return true;
}

Animation::Header* ZTK3ActorActionPushed::SelectPushedAnimation(int32_t direction, bool falling) const
{
    const char* name = nullptr;
    // Special pushes trip whether or not the actor falls far, and a push from the back has no
    // step-back variant. Both left directions share one name, as the mirroring is kept in
    // m_bUseMirroredAnim.
    if (m_bSpecialAnim)
        name = direction == kFront ? "/Push/Trip_Front" : direction == kBack ? "/Push/Trip_Back" : "/Push/Trip_Left";
    else if (direction == kFront)
        name = falling ? "/Push/Trip_Front" : "/Push/StepBack_Front";
    else if (direction == kBack)
        name = "/Push/Trip_Back";
    else
        name = falling ? "/Push/Trip_Left" : "/Push/StepBack_Left";
    return m_pActor ? m_pActor->GetAnimHeaderFromHandleName(name) : nullptr;
}

bool ZTK3ActorActionPushed::Execute()
{
    if (!m_pActor)
        return false;
    // Out of a human shield the side is fixed, so the angle to the player is not consulted.
    m_iDir = m_bPushedFromHSMode ? int32_t(kBack) : DeterminePushedFromDirection(TK3Player());
    // Must precede the collision test: it fills the region matrix, position and size that
    // IsCollidingWithBackground gathers its strips from.
    m_bFallFar = IsGoingToFallFar(m_iDir);
    if (IsCollidingWithBackground()) {
        if (m_bSpecialAnim) {
            ClearLastHit(m_pActor);
            ScriptSendCommand(m_pActor, kTK3MsgActorUnconscious, nullptr);
        }
        // Terminate reads this flag to choose the ragdoll, so a push that never started must not
        // leave it set.
        m_bFallFar = false;
        return false;
    }
    if (m_bFallFar) {
        m_pActor->SetMore2(ZTK3Actor::kMore2SkipHipOut, true);
        ScriptSendCommand(m_pActor, kTK3MsgActorPushedFalling, nullptr);
    } else {
        ScriptSendCommand(m_pActor, kTK3MsgActorPushed, nullptr);
    }
    m_pAnimPushed = SelectPushedAnimation(m_iDir, m_bFallFar);
    if (!m_pAnimPushed)
        return true;
    // Index of the last frame: 30 frames give 29.
    m_iNrOfFrames = m_pAnimPushed->m_sFrames - 1;
    m_pActor->StopAllAnims(false);
    if (!StartAnim(m_pAnimPushed, Frame(m_pAnimPushed, m_bSpecialAnim ? 1u : 14u), float(m_iNrOfFrames)))
        return false;
    if (m_bPushedFromHSMode && !m_bSpecialAnim) {
        if (ZTesker3* player = TK3Player()) {
            // The player's camera geom is not kept by the player yet: the player's own forward
            // axis stands in for it.
            float matrix[9], position[3], ahead[3];
            player->GetRootTM(matrix, position);
            // The matrix's first row is the z axis and forward is -z, hence the negation. Clearing
            // y keeps the target level, and normalising restores the length so that it lies 40
            // units ahead of the player.
            vneg(ahead, matrix);
            ahead[1] = 0.0f;
            vnorm(ahead);
            vaddscalar(position, ahead, 40.0f);
            m_pActor->SetActiveAnimDestination(matrix, position, 2.0f);
        }
    }
    PlayTargetPushedSound();
    if (m_bFallFar || m_iDir == kBack || m_bSpecialAnim) {
        float frame = Frame(m_pAnimPushed, 5u);
        // On stairs the callback comes three frames earlier; the check on 3 keeps the frame from
        // going negative.
        if (m_bSpecialAnim && frame >= 3.0f && m_pActor->IsOnStairs())
            frame -= 3.0f;
        if (m_pActiveAnim)
            m_pActiveAnim->AddCallBack(frame, AnimCallBack(&ZIKLNKOBJ::CallBackLnkActionBone), 1, 0, 0);
    }
    return true;
}

void ZTK3ActorActionPushed::PlayTargetPushedSound()
{
    if (!m_pActor)
        return;
    m_pActor->StopSpeech(false);
    if (m_bFallFar)
        m_pActor->PlaySpeech(0, 4, false);
    else
        m_pActor->PlaySpeech(34, 20, false);
}

// Probes the path in three steps: a box at upper body height for a wall, a rising line for a rail,
// and a line down beyond the reach for missing ground. It also leaves the region and the rail data
// that later steps use.
bool ZTK3ActorActionPushed::IsGoingToFallFar(int32_t direction)
{
    m_bHitRail = false;
    if (!m_pActor)
        return false;
    float matrix[9], root[3];
    m_pActor->GetActorRootTM(matrix, root);
    // Rows z, y, x: the actor faces along -z; +x is its right.
    float offset[3];
    // The offset is the way the body travels: 230 ahead for front, 230 behind for back, 200 to the
    // side for the rest.
    switch (direction) {
    case kLeft: vscalar(offset, matrix + 6, -kSideReach); break;
    case kLeftMirrored: vscalar(offset, matrix + 6, kSideReach); break;
    case kFront: vscalar(offset, matrix, -kFrontReach); break;
    default: vscalar(offset, matrix, kFrontReach); break;
    }
    offset[1] = 0.0f;
    const float start[3] = {root[0], root[1] + kRaise, root[2]};
    const float test[3] = {start[0] + offset[0], start[1] + offset[1], start[2] + offset[2]};
    float half[3];
    // Box sizes are half extents, so the centre sits halfway. A reach of 230 gives a centre 115
    // out and a half length of 115, covering 0 to 230.
    vscalar(half, offset, 0.5f);
    const float length = vlen(half);
    createmat(m_mColiBoxMat, half, kUp);
    float middle[3];
    vaddscalar(middle, start, half, 1.0f);
    std::memcpy(m_vColiBoxPos, middle, sizeof middle);
    // Lowered by 40 with a half height of 100, the region spans 0 to 200 above the root. It is
    // larger than the probe because IsCollidingWithBackground tests the whole body in it later.
    m_vColiBoxPos[1] -= 40.0f;
    m_vColiBoxSize[0] = 30.0f;
    m_vColiBoxSize[1] = 100.0f;
    m_vColiBoxSize[2] = length;
    {
        // The braces end the lock before SetupPushedOverRailAnimation needs its own; held longer,
        // that second box would get no lock and find nothing.
        SLockedBox box;
        const float probe[3] = {30.0f, 35.0f, length};
        // Something between 105 and 175 above the root blocks the way, so there is no far fall.
        if (box.Touches(m_mColiBoxMat, m_vColiBoxPos, m_vColiBoxSize, m_mColiBoxMat, middle, probe))
            return false;
    }
    // The line starts 60 above the root and rises to 140 at the full reach, so it can meet a rail
    // that passes below the box probe.
    const float low[3] = {start[0], start[1] - 80.0f, start[2]};
    float segment[3];
    for (int i = 0; i < 3; ++i)
        segment[i] = test[i] - low[i];
    COLI query;
    if (CastWorld(low, segment, query)) {
        ZGEOM* hitGeom = ZGEOM::RefToPtr(static_cast<unsigned long>(query.m_rGeom));
        const char* name = hitGeom ? hitGeom->GetName() : nullptr;
        if (name && striwcmp(name, "*Rail*") == 0) {
            float e1[3], e2[3], normal[3];
            for (int i = 0; i < 3; ++i) {
                e1[i] = query.m_Triangle[6 + i] - query.m_Triangle[i];
                e2[i] = query.m_Triangle[3 + i] - query.m_Triangle[i];
            }
            vcross(normal, e1, e2);
            // The edges are in the hit geom's own space, so their normal is turned by that geom
            // before it is compared with world positions.
            hitGeom->GetRootVect(normal);
            vnorm(normal);
            float toActor[3];
            for (int i = 0; i < 3; ++i)
                toActor[i] = root[i] - query.m_vHit[i];
            // The triangle's winding may point the normal either way. It must face the actor,
            // because the landing spot is placed against it, on the far side of the rail.
            if (normal[0] * toActor[0] + normal[1] * toActor[1] + normal[2] * toActor[2] < 0.0f)
                vneg(normal);
            SetupPushedOverRailAnimation(query.m_vHit, normal, direction);
            // A rail with no room behind it gives false, without trying the drop test.
            return m_bHitRail;
        }
    }
    // No rail met (nothing, or a low wall or ledge that is no rail): a fall of more than 40
    // below the actor's level beyond the reach is a fall far.
    COLI down;
    // The line starts 140 above the root and so ends 40 below it: ground 30 lower is hit, ground
    // 50 lower is missed.
    const float drop[3] = {0.0f, -180.0f, 0.0f};
    return !CastWorld(test, drop, down);
}

// Checks that there is room behind the rail, then stores the place and animation that Update
// switches to. It needs m_mColiBoxMat, which IsGoingToFallFar fills first.
void ZTK3ActorActionPushed::SetupPushedOverRailAnimation(const float* position, const float* normal, int32_t direction)
{
    m_bHitRail = false;
    float matrix[9], root[3];
    m_pActor->GetActorRootTM(matrix, root);
    float along[3];
    for (int i = 0; i < 3; ++i)
        along[i] = position[i] - root[i];
    along[1] = 0.0f;
    vnorm(along);
    float beyond[3];
    vaddscalar(beyond, position, along, 50.0f);
    {
        SLockedBox box;
        const float size[3] = {15.0f, 50.0f, 15.0f};
        // Region and tested box are the same here. If they touch anything, m_bHitRail stays false
        // and the push is not treated as a far fall.
        if (box.Touches(m_mColiBoxMat, beyond, size, m_mColiBoxMat, beyond, size))
            return;
    }
    float toActor[3] = {root[0] - position[0], 0.0f, root[2] - position[2]};
    vnorm(toActor);
    float from[3];
    // One unit back toward the actor, so the line down finds the ground on the near side of the
    // rail and not the drop behind it.
    vaddscalar(from, position, toActor, 1.0f);
    const float drop[3] = {0.0f, -100.0f, 0.0f};
    COLI ground;
    // If no ground lies within 100 below the hit, the actor's own root height is used.
    const float groundY = CastWorld(from, drop, ground) ? ground.m_vHit[1] : root[1];
    std::memcpy(m_mPushOverRailMat, matrix, sizeof m_mPushOverRailMat);
    float across[3] = {-normal[0], 0.0f, -normal[2]};
    vnorm(across);
    // With the rail hit at x = 100 and a normal of (-1, 0, 0), across is (1, 0, 0) and the spot
    // lies at x = 125.
    m_vPushOverRailPos[0] = position[0] + across[0] * 25.0f;
    m_vPushOverRailPos[1] = groundY;
    m_vPushOverRailPos[2] = position[2] + across[2] * 25.0f;
    const char* name = direction == kFront  ? "/Push/Front_Off_Rail"
                       : direction == kBack ? "/Push/Back_Off_Rail"
                                            : "/Push/Left_Off_Rail";
    m_pPushOverRailAnim = m_pActor->GetAnimHeaderFromHandleName(name);
    // Set even when the animation was not found; Update checks the pointer before it starts it.
    m_bHitRail = true;
}

// Builds a box around the body from pelvis to head in its current pose, so it follows the actor as
// the animation tips it over. Fails when either bone is missing.
bool ZTK3ActorActionPushed::CalcBoxMatPosSize(float* matrix, float* position, float* size)
{
    if (!m_pActor)
        return false;
    const int a = m_pActor->GetBoneNrFromId(ZIKLNKOBJ::kPelvisId);
    const int b = m_pActor->GetBoneNrFromId(ZIKLNKOBJ::kHeadId);
    float ma[9], pa[3], mb[9], pb[3];
    if (a < 0 || b < 0 || !m_pActor->GetBoneMatPos(ma, pa, a) || !m_pActor->GetBoneMatPos(mb, pb, b))
        return false;
    float half[3];
    for (int i = 0; i < 3; ++i) {
        half[i] = (pb[i] - pa[i]) * 0.5f;
        position[i] = pa[i] + half[i];
    }
    // Up is the row of the first bone's matrix that lies least along the body.
    const float* up = ma;
    // Starts above any possible cosine, so the first row is accepted whenever the body has a
    // length. An up axis close to the body's own line would leave createmat little to build a side
    // axis from.
    float least = 2.0f;
    const float length = vlen(half);
    for (int row = 0; row < 3 && length > 0.0f; ++row) {
        const float* r = ma + 3 * row;
        const float along = std::fabs(r[0] * half[0] + r[1] * half[1] + r[2] * half[2]) / (length * (vlen(r) + 1e-6f));
        if (along < least) {
            least = along;
            up = r;
        }
    }
    createmat(matrix, half, up);
    // At least 15 wide, or as wide as the larger of the two bones' first two sizes.
    float wide = 15.0f;
    for (int bone : {a, b}) {
        if (const float* s = m_pActor->GetBoneSize(bone))
            wide = std::max({wide, s[0], s[1]});
    }
    size[0] = size[1] = wide;
    // Pelvis and head 60 apart give 30 + 20 = 50, and 70 on stairs.
    size[2] = vlen(half) + 20.0f + (m_pActor->IsOnStairs() ? 20.0f : 0.0f);
    return true;
}

bool ZTK3ActorActionPushed::IsCollidingWithBackground()
{
    float matrix[9], position[3], size[3];
    // A body box that cannot be built counts as no collision, so the push carries on.
    if (!CalcBoxMatPosSize(matrix, position, size))
        return false;
    return IsCollidingWithBackground(matrix, position, size);
}

bool ZTK3ActorActionPushed::IsCollidingWithBackground(const float* matrix, const float* position, const float* size)
{
    SLockedBox box;
    // Only strips in the region along the push path are gathered, so a wall outside it goes
    // unnoticed.
    return box.Touches(m_mColiBoxMat, m_vColiBoxPos, m_vColiBoxSize, matrix, position, size);
}

bool ZTK3ActorActionPushed::Update()
{
    // The normal end of the action: the animation has played out or was stopped by something else.
    if (!m_pActor || !m_pActor->GetActiveAnimation(m_AnimId))
        return false;
    if (!m_bStopCheckingForCollision) {
        float matrix[9], root[3];
        m_pActor->GetActorRootTM(matrix, root);
        if (!m_bFallFar) {
            float ground[3] = {root[0], root[1], root[2]};
            m_pActor->ShootIntoGround(ground, true, false);
            // Follows any drop the ground probe reports, but ignores a rise of 30 or more, so the
            // actor is not lifted onto an obstacle.
            if (ground[1] - root[1] < 30.0f)
                m_pActor->SetActorRootTM(matrix, ground);
        }
        m_bUnconsciousOnExit = IsCollidingWithBackground();
        // Without a rail, touching the background ends the push at once and Terminate sees
        // m_bUnconsciousOnExit.
        if (!m_bHitRail)
            return !m_bUnconsciousOnExit;
        // On the way to a rail, either a collision or coming within 30 of the landing spot starts
        // the over-rail part.
        if (!m_bUnconsciousOnExit && vdist(root, m_vPushOverRailPos) >= kRailLand)
            return true;
        m_bStopCheckingForCollision = true;
        if (m_pPushOverRailAnim) {
            const float last = float(std::max(0, m_pPushOverRailAnim->m_sFrames - 1));
            // StartAnim replaces m_AnimId, so from here on the action lasts as long as the
            // over-rail animation.
            if (StartAnim(m_pPushOverRailAnim, 0.0f, last))
                m_pActor->SetActiveAnimDestination(m_mPushOverRailMat, m_vPushOverRailPos, 8.0f);
        }
        // The body was bound to touch something near the rail, so that contact must not count as a
        // knock-out.
        m_bUnconsciousOnExit = false;
    }
    // Also reached after CallBack has stopped the checks: a special push ends here, and Terminate
    // makes the actor unconscious.
    if (m_bStopCheckingForCollision && m_bSpecialAnim) {
        m_bUnconsciousOnExit = true;
        m_iDir = kBack;
        return false;
    }
    return true;
}

bool ZTK3ActorActionPushed::CallBack()
{
    // For special pushes and backward ones without a far fall, the first call ends the collision
    // checks, so an ordinary backward trip can then play out. Later calls, and other pushes,
    // answer true only for a far fall over a rail.
    if ((m_bSpecialAnim || (m_iDir == kBack && !m_bFallFar)) && !m_bStopCheckingForCollision) {
        m_bStopCheckingForCollision = true;
        return true;
    }
    return m_bFallFar && m_bHitRail;
}

void ZTK3ActorActionPushed::Terminate()
{
    if (!m_pActor)
        return;
    // Tested before the far fall, so a backward push that hit the background ends as hurt or
    // unconscious, even if it was also a far fall.
    if ((m_bUnconsciousOnExit && m_iDir == kBack) || m_bSpecialAnim) {
        Animation::ActiveAnimation* layer = m_pActor->GetActiveAnimation(m_AnimId);
        // Read before StopAllAnims, while the layer can still be found. With no layer the push
        // counts as not past frame 11.
        const bool pastEleven = layer && layer->Frame > 11.0f;
        m_pActor->StopAllAnims(false);
        // The milder ending needs an ordinary push stopped by frame 11, no elevator, and at least
        // 5 hitpoints, more than the 4 damage dealt below.
        if (!m_bSpecialAnim && !pastEleven && m_pActor->GetHitpoints() >= 5.0f && !m_pActor->IsInElevator()) {
            // Stand up where it is, turned toward where it was going.
            float matrix[9], position[3];
            m_pActor->GetActorRootTM(matrix, position);
            m_pActor->MoveToMatPos(matrix, position);
            m_pActor->TakeDamage(4.0f);
            const char* hurt = "/CloseCombat/Pacify_Ambient_01";
            // The data is the address of a local pointer, valid only until this block ends.
            ScriptSendCommand(m_pActor, kTK3MsgActorHurt, &hurt);
        } else {
            ClearLastHit(m_pActor);
            ScriptSendCommand(m_pActor, kTK3MsgActorUnconscious, nullptr);
        }
    } else if (m_bFallFar) {
        // The animations are left running here, unlike in the other endings, because the ragdoll
        // takes over in the next frame.
        m_pActor->ActivateRagdollNextFrame();
    } else {
        m_pActor->StopAllAnims(false);
        // The push ended without a knock-out or a far fall, so the actor's script carries on.
        ScriptSendCommand(m_pActor, kTK3MsgResumeScript, nullptr);
    }
}
