// Animations of a game actor that may take over the player's camera: one that carries the
// camera bone makes the positional camera follow it until it ends. A segment that does not
// start still answers a waiting script with "lnkanimend" 0.
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/script/scriptc.h"
#include "game/actors/tk3actor.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"

namespace {

ZTK3Camera* PlayerCamera()
{
    ZTesker3* player = TK3Player();
    return player ? player->m_pCameraController : nullptr;
}

}  // namespace

Animation::ActiveAnimation* ZTK3Actor::ActivateAnimSegmentWithCameraBone(Animation::Header* header, int flags,
                                                                         float start, float end, float speed)
{
    Animation::ActiveAnimation* layer = ActivateAnimSegment(header, unsigned(flags), start, end, speed);
    ZTK3Camera* camera = PlayerCamera();
    if (layer && header && camera && header->HasBone(Animation::manager, kCameraBone))
        camera->SetAndActivatePositionalCameraFollowCameraBone(this, uint32_t(layer->SequenceId));
    return layer;
}

int ZTK3Actor::PlayAnimSegmentWithCameraBone(int animIndex, unsigned flags, float start, float end, float speed)
{
    return PlayAnimSegmentWithCameraBone(Animation::FromIndex(animIndex), flags, start, end, speed);
}

int ZTK3Actor::PlayAnimSegmentWithCameraBone(Animation::Header* header, unsigned flags, float start, float end,
                                             float speed)
{
    Animation::ActiveAnimation* layer =
        header ? ActivateAnimSegmentWithCameraBone(header, int(flags), start, end, speed) : nullptr;
    if (layer)
        return layer->SequenceId;
    int32_t none = 0;
    ScriptSendCommand(this, kMsgLnkAnimEnd, &none);
    return 0;
}

void ZTK3Actor::AnimEnd(Animation::ActiveAnimation* animation, uint32_t n)
{
    ZActor::AnimEnd(animation, n);
    ZTK3Camera* camera = PlayerCamera();
    if (animation && camera && camera->GetFollowedAnimationId() != 0 &&
        camera->GetFollowedAnimationId() == uint32_t(animation->SequenceId) &&
        camera->m_rCameraBoneActor == GetRef()) {
        camera->m_lCameraBoneAnimValue = 0;
        camera->PopCameraMode(0);
    }
}
