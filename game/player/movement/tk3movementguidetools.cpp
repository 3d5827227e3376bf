// The guide tools: the class-wide active and previous guide (kept by ref as well), the walk tests
// (first moving frame after standing, walking towards a point), the next guide within reach, and
// attaching to a guide with an animation.
#include "game/player/movement/tk3movementguidetools.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/serializer.h"
#include "engine/scene/gamedata.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/movement/tk3guideframes.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "game/player/tesker3.h"

#include <cmath>
#include <cstring>

// These tools keep one active and one previous guide for the whole class, so every movement built
// on them sees the same pair. The refs decide: ActiveGuide and PreviousGuide look the ref up on
// each call and refresh the plain pointer from it. FindApproachedGuide and CheckMoveToNewGuide
// choose a guide from the player's guide list, the attach methods make a guide active, and
// ReleaseGuide moves it to previous. The last speed, which the walk tests compare against, is
// saved along with the refs or by itself.
ZTK3TeskerMovementGuide* ZTK3MovementGuideTools::m_pActiveGuide = nullptr;
ZTK3TeskerMovementGuide* ZTK3MovementGuideTools::m_pPreviousGuide = nullptr;
unsigned long ZTK3MovementGuideTools::s_rActiveGuide = 0;
unsigned long ZTK3MovementGuideTools::s_rPreviousGuide = 0;

namespace {

ZTK3TeskerMovementGuide* GuideOfRef(unsigned long ref)
{
    // Ref 0, a ref that no longer resolves and an object of another type all give null, so callers
    // have one case to handle.
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZTK3TeskerMovementGuide>() ? static_cast<ZTK3TeskerMovementGuide*>(geom) : nullptr;
}

unsigned long RefOfGuide(ZTK3TeskerMovementGuide* guide)
{
    return guide ? guide->GetRef() : 0;
}

bool GuideSaveStream(const ISerializerStream& stream)
{
    // Loading and saving share this test, so for other content neither touches the stream and the
    // two stay in step.
    return stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
}

}  // namespace

ZTK3MovementGuideTools::ZTK3MovementGuideTools()
{
    if (auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData); game && game->m_pTesker) {
        m_pPlayer = game->m_pTesker;
        m_rPlayer = m_pPlayer->GetRef();
    }
    // Constructing any object with these tools clears the pair for all of them, so none should be
    // created while the player is on a guide.
    m_pActiveGuide = m_pPreviousGuide = nullptr;
    s_rActiveGuide = s_rPreviousGuide = 0;
}

ZTesker3* ZTK3MovementGuideTools::Player() const
{
    ZGEOM* geom = m_rPlayer ? ZGEOM::RefToPtr(m_rPlayer) : nullptr;
    // The ref must still lead to the same object; otherwise callers get null, which they have to
    // check for.
    return geom && geom == m_pPlayer ? m_pPlayer : nullptr;
}

ZTK3TeskerMovementGuide* ZTK3MovementGuideTools::ActiveGuide()
{
    ZTK3TeskerMovementGuide* guide = GuideOfRef(s_rActiveGuide);
    m_pActiveGuide = guide;
    // Clearing a dead ref keeps it from being handed on as the previous guide or written to a
    // save.
    if (!guide)
        s_rActiveGuide = 0;
    return guide;
}

ZTK3TeskerMovementGuide* ZTK3MovementGuideTools::PreviousGuide()
{
    ZTK3TeskerMovementGuide* guide = GuideOfRef(s_rPreviousGuide);
    m_pPreviousGuide = guide;
    if (!guide)
        s_rPreviousGuide = 0;
    return guide;
}

void ZTK3MovementGuideTools::SetActiveGuide(ZTK3TeskerMovementGuide* guide)
{
    // ActiveGuide has to run before the ref is copied, since it zeroes the ref of a guide that is
    // gone; pointer and ref then agree. Going from guide A to B leaves A as previous, but setting
    // B again makes B both active and previous.
    m_pPreviousGuide = ActiveGuide();
    s_rPreviousGuide = s_rActiveGuide;
    m_pActiveGuide = guide;
    s_rActiveGuide = RefOfGuide(guide);
}

void ZTK3MovementGuideTools::ReleaseGuide()
{
    // A second release in a row finds no active guide and so empties the previous one too.
    m_pPreviousGuide = ActiveGuide();
    s_rPreviousGuide = s_rActiveGuide;
    m_pActiveGuide = nullptr;
    s_rActiveGuide = 0;
}

void ZTK3MovementGuideTools::StaticReset()
{
    m_pActiveGuide = m_pPreviousGuide = nullptr;
    s_rActiveGuide = s_rPreviousGuide = 0;
}

bool ZTK3MovementGuideTools::IsPlayerMovingStoodStill(ZTesker3*, const float* speed)
{
    const float* last = m_vTeskerLastSpeed;
    // Judged before the copy below overwrites the old speed. As each call stores the speed, a
    // second call in the same frame compares the speed with itself. FindApproachedGuide writes the
    // same field, so the order of the two matters.
    const bool wasMoving = last[0] * last[0] + last[1] * last[1] + last[2] * last[2] > kStill;
    std::memcpy(m_vTeskerLastSpeed, speed, sizeof m_vTeskerLastSpeed);
    if (wasMoving)
        return false;
    // Height is left out here, so moving straight up or down does not count as starting to walk.
    return speed[0] * speed[0] + speed[2] * speed[2] >= kStill;
}

bool ZTK3MovementGuideTools::IsPlayerMovingTowardsGuide(const float* point, float minCosine, bool ignoreView)
{
    ZTesker3* player = Player();
    if (!player || !player->GetGroundContact())
        return false;
    const float* v = player->CenterSpeed();
    if (std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) < kStill)
        return false;
    // In first person or scope mode the player can move without looking that way, so the speed
    // must also agree with the camera's z row.
    if (!ignoreView && (player->IsFirstPersonCamera() || player->IsInScopeMode())) {
        ZGEOM* camera = player->GetCamera();
        if (camera) {
            float m[9];
            mreset(m);  // its own frame, carried to the root
            camera->GetRootMat(m);
            // Rows stored in reverse: the first is z.
            if (m[0] * v[0] + m[1] * v[1] + m[2] * v[2] < kViewCosine)
                return false;
        }
    }
    float root[3];
    GuideFrames::RootPoint(player, root);
    float d[3] = {point[0] - root[0], 0.0f, point[2] - root[2]};
    const float len = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    // Standing exactly over the point leaves no direction to walk in, and the division below would
    // be by zero.
    if (!(len > 0.0f))
        return false;
    d[0] /= len;
    d[2] /= len;
    return d[0] * v[0] + d[2] * v[2] >= minCosine;
}

ZTK3TeskerMovementGuide* ZTK3MovementGuideTools::FindApproachedGuide(int type, float reach, const float* speed,
                                                                    float* nearest)
{
    ZTesker3* player = Player();
    if (!player || !player->IsMovementGuideAllowed())
        return nullptr;
    // A speed passed in serves only the stillness test and the stored last speed; the direction
    // test further down reads the player's own centre speed.
    const float* v = speed ? speed : player->CenterSpeed();
    std::memcpy(m_vTeskerLastSpeed, v, sizeof m_vTeskerLastSpeed);
    if (v[0] * v[0] + v[2] * v[2] < kStill)
        return nullptr;
    if (player->IsReloadingOnProgress() || player->IsDoingItemActions())
        return nullptr;
    float root[3];
    GuideFrames::RootPoint(player, root);
    // The nearest point is read and rewritten below, so the caller must pass a real array. It may
    // have been written even when null is returned.
    ZTK3TeskerMovementGuide* guide = player->m_GuideList.GetNearbyGuide(root, type, reach, 0.0f, nearest, nullptr);
    if (!guide || !IsPlayerMovingTowardsGuide(nearest, 0.70710677f, false))
        return nullptr;
    // A box or obstacle guide lies on the top face, its bounds a thin skin about it: the nearest
    // point of the bounds to feet below lies under the face by the skin. Heights count from the
    // face itself, the middle of the skin (the frame's origin is its top).
    if (guide->IsXZGuide()) {
        // With a half height of 2 the skin runs from 0 down to -4 in the guide's frame, and the
        // point is set to -2, keeping its x and z.
        float half[3];
        guide->GetSize(half);
        guide->WorldToGuidePos(nearest);
        nearest[1] = -half[1];
        guide->GuideToWorldPos(nearest);
    }
    return guide;
}

ZTK3TeskerMovementGuide* ZTK3MovementGuideTools::CheckMoveToNewGuide(const float* localOffset, float maxDist)
{
    ZTesker3* player = Player();
    if (!player)
        return nullptr;
    float point[3] = {localOffset[0], localOffset[1], localOffset[2]};
    float m[9], p[3];
    player->GetRootMatPos(m, p);
    // Rows stored in reverse: x, y, z rows are m+6, m+3, m+0.
    float world[3];
    // The offset is given along the player's own axes: (0, 0, 10) lands 10 along the z row from
    // the root.
    for (int i = 0; i < 3; ++i)
        world[i] = p[i] + point[0] * m[6 + i] + point[1] * m[3 + i] + point[2] * m[i];
    // The active guide is excluded, or the search could return the one the player is already on.
    ZTK3TeskerMovementGuide* guide =
        player->m_GuideList.GetNearbyGuide(world, ZTK3TeskerMovementGuide::eAnyGuide, maxDist, 0.0f, nullptr,
                                           ActiveGuide());
    if (!guide)
        return nullptr;
    // From here on the array holds the point in the guide's frame. Only the nearest guide is
    // tried: if the point is not valid on it, the answer is null even when another guide is within
    // reach.
    guide->WorldToGuidePos(world);
    return guide->IsLocalGuidePosValid(world, 5.0f) ? guide : nullptr;
}

void ZTK3MovementGuideTools::AttachToGuidePlayAnim(ZTK3TeskerMovementGuide* guide, Animation::Header* anim,
                                                   float* matOut, float* posOut, const float* matIn,
                                                   const float* posIn)
{
    if (ZTesker3* player = Player(); player && anim)
        player->ActivateAnim(anim, 1u);
    // The guide becomes active even without an animation or player. The matrix and position go out
    // as they came in, so attaching itself does not move the body.
    SetActiveGuide(guide);
    std::memcpy(matOut, matIn, 9 * sizeof(float));
    std::memcpy(posOut, posIn, 3 * sizeof(float));
}

void ZTK3MovementGuideTools::AttachToGuidePlayAnimMatPos(ZTK3TeskerMovementGuide* guide, Animation::Header* anim,
                                                         float* matOut, float* posOut, const float* matIn,
                                                         const float* posIn, const float* targetMat,
                                                         const float* targetPos)
{
    // The animation must be started before it is given a destination. The target falls on its last
    // frame: 31 frames give 30.
    AttachToGuidePlayAnim(guide, anim, matOut, posOut, matIn, posIn);
    if (ZTesker3* player = Player(); player && anim)
        player->SetActiveAnimDestination(targetMat, targetPos, float(anim->m_sFrames) - 1.0f);
}

void ZTK3MovementGuideTools::InitGuideEnter()
{
    if (ZTesker3* player = Player())
        player->SetMovePoolWeight(2.0f);
}

void ZTK3MovementGuideTools::LoadObject(IInputSerializerStream& stream)
{
    if (!GuideSaveStream(stream))
        return;
    unsigned long active = 0, previous = 0;
    stream.Exchange("m_pActiveGuide", active);
    stream.Exchange("m_pPreviousGuide", previous);
    stream.ExchangeArray("m_vTeskerLastSpeed", m_vTeskerLastSpeed, 3);
    // Refs alone: the objects they name may still be replaced by a later part of the load.
    s_rActiveGuide = active;
    // Code that reads the plain pointers directly sees null until ActiveGuide or PreviousGuide
    // resolves the refs.
    s_rPreviousGuide = previous;
    m_pActiveGuide = m_pPreviousGuide = nullptr;
    // An infinite value would pass for movement in the next walk test, and one that is not a
    // number would fail every comparison.
    for (float& f : m_vTeskerLastSpeed)
        if (!std::isfinite(f))
            f = 0.0f;
}

void ZTK3MovementGuideTools::SaveObject(IOutputSerializerStream& stream)
{
    if (!GuideSaveStream(stream))
        return;
    // Resolving first means that a guide deleted since is saved as 0. The order of the fields
    // matches LoadObject.
    unsigned long active = RefOfGuide(ActiveGuide()), previous = RefOfGuide(PreviousGuide());
    stream.Exchange("m_pActiveGuide", active);
    stream.Exchange("m_pPreviousGuide", previous);
    stream.ExchangeArray("m_vTeskerLastSpeed", m_vTeskerLastSpeed, 3);
}

void ZTK3MovementGuideTools::LoadLastSpeed(IInputSerializerStream& stream)
{
    if (!GuideSaveStream(stream))
        return;
    // Restores the speed alone and leaves the class-wide guides as they are; SaveLastSpeed is its
    // counterpart.
    stream.ExchangeArray("m_vTeskerLastSpeed", m_vTeskerLastSpeed, 3);
    for (float& f : m_vTeskerLastSpeed)
        if (!std::isfinite(f))
            f = 0.0f;
}

void ZTK3MovementGuideTools::SaveLastSpeed(IOutputSerializerStream& stream)
{
    if (!GuideSaveStream(stream))
        return;
    stream.ExchangeArray("m_vTeskerLastSpeed", m_vTeskerLastSpeed, 3);
}
