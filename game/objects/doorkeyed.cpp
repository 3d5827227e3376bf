// A door part that plays its keyed animation: openness 0 is the first frame, ±1 the last.
#include "game/objects/doorparts.h"

#include "engine/foundation/timetype.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kControlPartMoved = 0x1000000;
constexpr float kFramesPerSecond = 25.0f;

}  // namespace

CMatPosDoorAnim::CMatPosDoorAnim(ZGEOM* part, ZBaseGeom* coli, CHUNKFILE* keys) : CDoorAnim(part, coli)
{
    part->SetMoving(true);
    m_Anim.Create(keys, TIMETYPE(0), false, kFramesPerSecond);
    // The placement: the part's transform in its parent's frame.
    float placedMat[9], placedPos[3];
    part->GetMatPos(placedMat, placedPos);
    float m0[9], p0[3];
    m_Anim.Run(TIMETYPE(0), m0, p0, -1.0f);
    float placedT[9];
    tmat(placedT, placedMat);
    // The base is built so that the first key gives back the placement: M0 · (placedᵀ · M0)ᵀ is M0
    // · M0ᵀ · placed, and M0 · M0ᵀ cancels because M0 is a rotation. The position offset below
    // cancels P0 in the same way.
    mmmul(m_mBase, placedT, m0);
    vmtmul(m_vBase, p0, m_mBase);
    for (int i = 0; i < 3; ++i)
        m_vBase[i] -= placedPos[i];
}

int32_t CMatPosDoorAnim::Ticks(float openness) const
{
    // 1/8192 s is an eighth of a tick, enough to keep full openness off the end time. With an end
    // time of 25 frames, openness 1 gives 1023.875 and so tick 1023; openness 0 gives −0.125,
    // which the cast truncates to 0.
    const float seconds = std::fabs(openness) / kFramesPerSecond * m_Anim.GetAnimEndTime() - 1.0f / 8192.0f;
    return int32_t(seconds * 1024.0f);
}

void CMatPosDoorAnim::GetMatPosForTime(float* mat, float* pos, float openness)
{
    float keyMat[9], keyPos[3];
    m_Anim.Run(TIMETYPE(Ticks(openness)), keyMat, keyPos, -1.0f);
    mmtmul(mat, keyMat, m_mBase);
    vmtmul(pos, keyPos, m_mBase);
    for (int i = 0; i < 3; ++i)
        pos[i] -= m_vBase[i];
}

void CMatPosDoorAnim::Animate(float openness)
{
    float mat[9], pos[3];
    GetMatPosForTime(mat, pos, openness);
    m_pPart->SetMatPos(mat, pos);
    m_pPart->m_pBaseGeom->m_lControl |= kControlPartMoved;
}

float CMatPosDoorAnim::CheckAnimate(float from, float to)
{
    float oldMat[9], oldPos[3], newMat[9], newPos[3];
    GetMatPosForTime(oldMat, oldPos, from);
    GetMatPosForTime(newMat, newPos, to);
    const float f = CheckMovement(oldMat, oldPos, newMat, newPos);
    // The poses that CheckMovement pulls back are dropped here; only the share counts. From 0.2 to
    // 0.4 with a share of 0.5 the part reaches 0.3.
    return f < 1.0f ? from + (to - from) * f : to;
}
