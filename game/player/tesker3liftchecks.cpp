// The context rules of a lift's hatch: climbing up through it, and the strangle of a standing
// victim in the lift from under it.
#include "game/player/tesker3.h"

#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "game/actors/tk3actor.h"

#include <cmath>

namespace {

// Decides from positions alone whether the player can climb a lift's hatch, and whether he can
// strangle someone standing in the lift from below it. Both tests need the hatch above the
// player's centre. The climb test then works in the hatch's own space, while the strangle test
// checks distance and facing before searching a box around the hatch, and leaves the actor it
// picks in a member for the caller.
constexpr float kHatchMargin = 30.0f;
constexpr float kStrangleReach = 150.0f;
constexpr float kStrangleCosine = 0.5f;        // 60 degrees
constexpr int kStrangleVictimBone = 7;
constexpr float kStandingBoneHeight = 120.0f;
constexpr int kStrangleCandidates = 64;
constexpr float kHatchTiny = 1.0f / 8192.0f;

// The cosine of the horizontal angle between a and b; 1 when either has no horizontal length.
float HatchHorizontalCosine(const float* a, const float* b)
{
    const float la = std::sqrt(a[0] * a[0] + a[2] * a[2]), lb = std::sqrt(b[0] * b[0] + b[2] * b[2]);
    if (la < kHatchTiny || lb < kHatchTiny)
        return 1.0f;
    return (a[0] * b[0] + a[2] * b[2]) / (la * lb);
}

}  // namespace

bool ZTesker3::CanTeskerClimbHatch(ZGEOM* hatch)
{
    if (!hatch || !IsInElevator())
        return false;
    float hm[9], hp[3], m[9], centre[3], size[3];
    hatch->GetRootTM(hm, hp);
    GetRootCenter(m, centre);
    if (hp[1] <= centre[1])
        return false;
    hatch->GetSize(size);
    // In the hatch's space a turned lift needs no special case. The size is compared as a half
    // extent: 40 lets the centre lie up to 70 units off along that axis.
    hatch->GetLocalPoint(centre);
    return std::fabs(centre[0]) <= size[0] + kHatchMargin && std::fabs(centre[2]) <= size[2] + kHatchMargin;
}

bool ZTesker3::CanTeskerStrangleInElevator(ZGEOM* hatch)
{
    // Cleared before any early return, so a failed test never leaves an earlier victim behind.
    m_pElevatorStrangleVictim = nullptr;
    ZGEOM* lift = m_rElevator ? ZGEOM::RefToPtr(m_rElevator) : nullptr;
    if (!hatch || !lift || GetItemType(GetRHandItem()) != kFiberWire)
        return false;
    float hm[9], hp[3], m[9], centre[3];
    hatch->GetRootTM(hm, hp);
    GetRootCenter(m, centre);
    if (hp[1] <= centre[1])
        return false;
    const float toHatch[3] = {hp[0] - centre[0], hp[1] - centre[1], hp[2] - centre[2]};
    if (std::sqrt(toHatch[0] * toHatch[0] + toHatch[1] * toHatch[1] + toHatch[2] * toHatch[2]) > kStrangleReach)
        return false;
    float pm[9], pp[3];
    GetRootMatPos(pm, pp);
    const float facing[3] = {-pm[0], 0.0f, -pm[2]};
    // Straight under the hatch there is no horizontal direction; the helper then answers 1 and any
    // facing passes.
    if (HatchHorizontalCosine(facing, toHatch) < kStrangleCosine)
        return false;
    // The hatch's box, 30 wider each way and twice the lift's height, holds the victim.
    float hatchSize[3], liftSize[3], hatchCentre[3];
    hatch->GetSize(hatchSize);
    lift->GetSize(liftSize);
    hatch->GetCen(hatchCentre);
    hatch->Zvmmul(hatchCentre);
    for (int k = 0; k < 3; ++k)
        hatchCentre[k] += hp[k];
    const float half[3] = {hatchSize[0] + kHatchMargin, 2.0f * liftSize[1], hatchSize[2] + kHatchMargin};
    ZBaseGeom* found[kStrangleCandidates] = {};
    const int count = ZTK3Actor::GetListOfActorsWithinBox(found, found + kStrangleCandidates, hatchCentre, hm, half);
    for (int i = 0; i < count; ++i) {
        ZGEOM* geom = found[i] ? found[i]->m_pGeom : nullptr;
        if (!geom || !geom->IsA<ZTK3Actor>())
            continue;
        auto* actor = static_cast<ZTK3Actor*>(geom);
        // The box can reach past the lift, so the actor must also be registered in the same lift
        // as the player.
        if (!actor->IsAwake() || actor->m_rInElevator.m_rRef != m_rElevator)
            continue;
        float bm[9], bone[3], am[9], root[3];
        if (!actor->GetBoneMatPos(bm, bone, kStrangleVictimBone))
            continue;
        actor->GetRootTM(am, root);
        // Bone height over the root tells the posture: bone at 130 and root at 5 give 125 and
        // pass, a difference of 80 does not. The first match wins, not the nearest.
        if (std::fabs(bone[1] - root[1]) >= kStandingBoneHeight) {
            m_pElevatorStrangleVictim = actor;
            return true;
        }
    }
    return false;
}
