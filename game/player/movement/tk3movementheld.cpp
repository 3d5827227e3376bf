// The dead player following his ragdoll (a moving average over three frames), and the player held
// during a cut sequence or a dialogue.
#include "game/player/movement/tk3movementheld.h"

#include "engine/animphys/bonemodifier.h"
#include "engine/scene/geomproperty.h"
#include "game/player/movement/tk3guideframes.h"
#include "game/player/tesker3.h"

#include <cstring>

namespace {

using Dead = ZTK3MovementDead;
using RTP::kMember;
using RTP::kSaveStream;

// The entries link tail first, because each takes the address of the one after it, and Info points
// at the head, s_Dead1.
const RTP::ZPropertyBase s_Dead3 = {nullptr, nullptr, kSaveStream, kMember<&Dead::m_iSmoothing>};
const RTP::ZPropertyBase s_Dead2 = {&s_Dead3, nullptr, kSaveStream, kMember<&Dead::m_vPrevious2>};
const RTP::ZPropertyBase s_Dead1 = {&s_Dead2, nullptr, kSaveStream, kMember<&Dead::m_vPrevious1>};

// The outcome for a body that must not move at all: placement copied, speed zero, and no gravity
// or collision, since the base's Move is not called.
void HeldStay(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    std::memcpy(newMat, mat, 9 * sizeof(float));
    std::memcpy(newPos, pos, 3 * sizeof(float));
    speed[0] = speed[1] = speed[2] = 0.0f;
}

ZTesker3* HeldTesker(ZPlayer* owner)
{
    return owner && owner->IsA<ZTesker3>() ? static_cast<ZTesker3*>(owner) : nullptr;
}

}  // namespace

const RTP::ZPropertyInfo ZTK3MovementDead::Info = {&s_Dead1, &ZMovementBase::Info, "ZTK3MovementDead"};

ZTK3MovementDead::ZTK3MovementDead(ZPlayer* owner) : ZMovementBase(owner, ZTesker3::kMoveDead) {}

ZTesker3* ZTK3MovementDead::Player() const
{
    return HeldTesker(m_pOwner);
}

bool ZTK3MovementDead::WantControl(const float*, const float*, const float*)
{
    ZTesker3* player = Player();
    return player && player->IsDead();
}

void ZTK3MovementDead::GotControl()
{
    if (ZTesker3* player = Player())
        player->SetMovePoolWeight(2.0f);
}

// On false the outputs are not usable: pos may have been handed to the bone query already and mat
// is not filled. Move therefore passes its own locals, not its output arguments.
bool ZTK3MovementDead::RagdollMatPos(float* mat, float* pos)
{
    ZTesker3* player = Player();
    if (!player || !player->m_pBoneModify || !player->m_pBoneModify->IsRagdoll())
        return false;
    float pelvis[9];
    if (!player->GetIKBoneMatPos(player->PelvisBoneIndex(), pelvis, pos))
        return false;
    // Upright, facing where the pelvis faces.
    if (!GuideFrames::FacingMatrix(mat, pelvis))
        std::memcpy(mat, pelvis, sizeof pelvis);
    // Lifts the pelvis point along the world's up axis; a centre height of 90 adds 45.
    pos[1] += player->GetCenterHeight() * 0.5f;
    return true;
}

bool ZTK3MovementDead::Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    float m[9], p[3];
    // Without a ragdoll the averaging history is left untouched as well.
    if (!RagdollMatPos(m, p)) {
        HeldStay(mat, pos, newMat, newPos, speed);
        return true;
    }
    // The speed given to the base is the whole offset from the current position to the ragdoll's,
    // not an input speed.
    for (int i = 0; i < 3; ++i)
        speed[i] = p[i] - pos[i];
    // The base's position step from where the pelvis leads: gravity and collision still apply.
    float stepped[3];
    ZMovementBase::Move(m, p, newMat, stepped, speed);
    // A moving average over this frame and up to two before it.
    if (m_iSmoothing < 0 || m_iSmoothing > 2)
        m_iSmoothing = 0;
    // With two positions held, a new 9 after 6 and 3 gives (9 + 6 + 3) / 3 = 6. With none held the
    // new position is used as it is, so the first frame does not average in zeros.
    for (int i = 0; i < 3; ++i) {
        float sum = stepped[i];
        if (m_iSmoothing >= 1)
            sum += m_vPrevious1[i];
        if (m_iSmoothing >= 2)
            sum += m_vPrevious2[i];
        newPos[i] = sum / float(m_iSmoothing + 1);
    }
    // The older slot must be filled first, or both would end up with the new position. What is
    // kept is the unaveraged step, so the smoothing does not feed on its own result.
    std::memcpy(m_vPrevious2, m_vPrevious1, sizeof m_vPrevious2);
    std::memcpy(m_vPrevious1, stepped, sizeof m_vPrevious1);
    if (m_iSmoothing < 2)
        ++m_iSmoothing;
    return true;
}

ZTK3MovementCutsequence::ZTK3MovementCutsequence(ZPlayer* owner) : ZMovementBase(owner, ZTesker3::kMoveCutsequence) {}

bool ZTK3MovementCutsequence::WantControl(const float*, const float*, const float*)
{
    ZTesker3* player = HeldTesker(m_pOwner);
    // A dialogue inside a cut sequence is left to ZTK3MovementDialog, so the two states do not
    // both ask for control.
    return player && player->IsInCutsequence() && !player->GetDialog();
}

bool ZTK3MovementCutsequence::Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    // No input speed of its own: gravity and collision still apply.
    speed[0] = speed[2] = 0.0f;
    return ZMovementBase::Move(mat, pos, newMat, newPos, speed);
}

ZTK3MovementDialog::ZTK3MovementDialog(ZPlayer* owner) : ZMovementStand(owner, ZTesker3::kMoveDialog) {}

bool ZTK3MovementDialog::WantControl(const float*, const float*, const float*)
{
    ZTesker3* player = HeldTesker(m_pOwner);
    return player && player->GetDialog();
}

bool ZTK3MovementDialog::Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    // Unlike the cut sequence this skips the base's step, so the player hangs exactly where the
    // dialogue found him.
    HeldStay(mat, pos, newMat, newPos, speed);
    return true;
}
