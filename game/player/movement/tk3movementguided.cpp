// The guide state (no running along a guide spline) and the guide-to-position state: one animation
// carries the body onto its target, and a saved game keeps the animation by its layer.
#include "game/player/movement/tk3movementguided.h"

#include "engine/animphys/activeanimation.h"
#include "engine/foundation/serializer.h"
#include "game/player/tesker3.h"

#include <cstring>

ZTK3MovementGuide::ZTK3MovementGuide(ZPlayer* owner) : ZMovementGuide(owner, ZTesker3::kMoveGuide) {}

bool ZTK3MovementGuide::WantControl(const float* mat, const float* pos, const float* speed)
{
    m_bWantControl = ZMovementGuide::WantControl(mat, pos, speed);
    return m_bWantControl;
}

bool ZTK3MovementGuide::Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    // No running on a guide spline.
    if (m_pOwner)
        m_pOwner->m_lStatus &= ~uint32_t(ZPlayer::kStatusRunning);
    return ZMovementGuide::Move(mat, pos, newMat, newPos, speed);
}

ZTK3MovementGuideToMatPos::ZTK3MovementGuideToMatPos(ZPlayer* owner)
    : ZMovementBase(owner, ZTesker3::kMoveGuideToMatPos)
{
}

ZTesker3* ZTK3MovementGuideToMatPos::Tesker() const
{
    return m_pOwner && m_pOwner->IsA<ZTesker3>() ? static_cast<ZTesker3*>(m_pOwner) : nullptr;
}

int ZTK3MovementGuideToMatPos::GuideAnimLayer() const
{
    ZTesker3* player = Tesker();
    if (!player || !m_pGuideAnim)
        return -1;
    for (int l = 0; l < ZLNKOBJ::kLayers; ++l)
        if (player->m_AnimModel.m_aLayers[l].header == m_pGuideAnim)
            return l;
    return -1;
}

void ZTK3MovementGuideToMatPos::LoadSave(ISerializerStream& stream, bool saving)
{
    ZMovementBase::LoadSave(stream, saving);
    stream.Exchange("m_bGuideActive", m_bGuideActive);
    stream.Exchange("m_bUseSphereColi", m_bUseSphereColi);
    stream.ExchangeArray("m_mTo", m_mTo, 9);
    stream.ExchangeArray("m_vTo", m_vTo, 3);
    stream.Exchange("m_bPosReached", m_bPosReached);
    int layer = saving ? GuideAnimLayer() : -1;
    int n = layer;
    stream.Exchange("GuideAnim", layer);
    // Read and left: the layer above says it all.
    stream.Exchange("n", n);
    if (saving)
        return;
    ZTesker3* player = Tesker();
    // A layer outside the four, or one playing nothing, is no animation.
    m_pGuideAnim = player && layer >= 0 && layer < ZLNKOBJ::kLayers ? player->m_AnimModel.m_aLayers[layer].header
                                                                     : nullptr;
}

bool ZTK3MovementGuideToMatPos::GuideToMatPos(const float* mat, const float* pos, Animation::Header* anim,
                                              float frames)
{
    m_bGuideActive = true;
    std::memcpy(m_mTo, mat, sizeof m_mTo);
    std::memcpy(m_vTo, pos, sizeof m_vTo);
    m_pGuideAnim = anim;
    m_bPosReached = false;
    if (frames <= 0.0f)
        frames = anim ? float(anim->m_sFrames) - 1.0f : 0.0f;
    ZTesker3* player = Tesker();
    Animation::ActiveAnimation* layer =
        player && anim ? player->ActivateAnimSegment(anim, 0x1021u, 0.0f, frames, 1.0f) : nullptr;
    if (!layer) {
        m_bPosReached = true;
        m_bGuideActive = false;
        return false;
    }
    // The target lies where the segment ends: one frame sooner would let the last frame's root
    // motion carry the body past it.
    player->SetActiveAnimDestination(m_mTo, m_vTo, frames);
    return true;
}

void ZTK3MovementGuideToMatPos::RemoveControl()
{
    m_bGuideActive = false;
    m_bPosReached = true;
}

bool ZTK3MovementGuideToMatPos::Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    GetActiveAnimMovement(mat, pos, newMat, newPos);
    for (int i = 0; i < 3; ++i)
        speed[i] = newPos[i] - pos[i];
    if (m_bUseSphereColi)
        CheckCollision(mat, pos, newMat, newPos, speed);
    return true;
}

void ZTK3MovementGuideToMatPos::AnimEnd(Animation::ActiveAnimation* layer)
{
    if (layer && m_pGuideAnim && layer->header == m_pGuideAnim)
        m_bGuideActive = false;
}
