// The walking and running mode.
#include "engine/actors/movementwalk.h"

#include "engine/actors/player.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/geomproperty.h"

#include <cmath>

namespace {

// Turns the owner's status bits into a movement vector, a rotation and a matching animation, and
// advances that animation by the ground covered. CalcNewSpeed makes the choice and leaves it in
// m_pActiveDefs, which GetActiveAnim reads later in the same step, so the order matters. Move
// clears the choice beforehand. The cycle position m_fAnimPrc is driven by distance and not by
// time, which keeps the feet in step with the body at varying speeds.
constexpr float kFiveDegrees = 0.08726645f;

// Without a system interface the time stands at 0, so a hold time once set does not run out.
int32_t GameTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

// Saved with the game, so a hold that is running at the save goes on after loading. The list
// continues with the base class's members through Info.
const RTP::ZPropertyBase s_HoldTime = {nullptr, nullptr, RTP::kSaveStream,
                                       RTP::kMember<&ZMovementBaseMove::m_lControlHoldTime>};

}  // namespace

const RTP::ZPropertyInfo ZMovementBaseMove::Info = {&s_HoldTime, &ZMovementBase::Info, "ZMovementBaseMove"};

ZMovementBaseMove::ZMovementBaseMove(ZPlayer* owner, unsigned typeId) : ZMovementBase(owner, typeId)
{
    const float right[3] = {70.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        m_aDefs[kSideStepRight].m_vDisplacement[i] = right[i];
        m_aDefs[kSideStepLeft].m_vDisplacement[i] = -right[i];
    }
    m_aDefs[kSideStepRight].m_fSpeed = 6.0f;
    m_aDefs[kSideStepLeft].m_fSpeed = 6.0f;

    // The sets receive addresses of slots inside this object, and the slots get their animations
    // later in GetAnims.
    m_NormalMoveset.Add(&m_aDefs[kWalkForward], ZAnimVariationMoveset::kForward);
    m_NormalMoveset.Add(&m_aDefs[kWalkBackwards], ZAnimVariationMoveset::kBackwards);
    m_NormalMoveset.Add(&m_aDefs[kWalkLeft], ZAnimVariationMoveset::kLeft);
    m_NormalMoveset.Add(&m_aDefs[kWalkRight], ZAnimVariationMoveset::kRight);
    m_DragMoveset.Add(&m_aDefs[kDragForward], ZAnimVariationMoveset::kForward);
    m_DragMoveset.Add(&m_aDefs[kDragBackward], ZAnimVariationMoveset::kBackwards);
    m_DragMoveset.Add(&m_aDefs[kDragLeft], ZAnimVariationMoveset::kLeft);
    m_DragMoveset.Add(&m_aDefs[kDragRight], ZAnimVariationMoveset::kRight);
    m_SneakMoveset.Add(&m_aDefs[kSneakForward], ZAnimVariationMoveset::kForward);
    m_SneakMoveset.Add(&m_aDefs[kSneakBackwards], ZAnimVariationMoveset::kBackwards);
    m_SneakMoveset.Add(&m_aDefs[kSneakLeft], ZAnimVariationMoveset::kLeft);
    m_SneakMoveset.Add(&m_aDefs[kSneakRight], ZAnimVariationMoveset::kRight);
}

void ZMovementBaseMove::GetAnims()
{
    static const struct {
        int slot;
        const char* name;
    } kNames[] = {
        {kRunForward, "/Movement/Run/Forward"},     {kRunLeft, "/Movement/Run/Left"},
        {kRunRight, "/Movement/Run/Right"},         {kRunBackwards, "/Movement/Run/Backwards"},
        {kRunStop, "/Movement/Run/Stop"},           {kWalkForward, "/Movement/Walk/Forward"},
        {kWalkBackwards, "/Movement/Walk/Backwards"}, {kWalkLeft, "/Movement/Walk/Left"},
        {kWalkRight, "/Movement/Walk/Right"},       {kDragForward, "/Drag/Forward"},
        {kDragBackward, "/Drag/Backward"},          {kDragLeft, "/Drag/Left"},
        {kDragRight, "/Drag/Right"},
    };
    for (const auto& entry : kNames)
        m_aDefs[entry.slot].SetAnimHandle(m_pOwner, FindAnimHandle(entry.name));
}

// The mask 0x7B covers status bits 0 to 6 except bit 2. A request at tick 1000 stores 1102, so
// control is still wanted at tick 1101 and given up at 1102 unless a new request moves the limit.
bool ZMovementBaseMove::WantControl(const float*, const float*, const float*)
{
    const uint32_t status = m_pOwner ? m_pOwner->GetStatus() : 0;
    if (status & 0x7Bu) {
        m_lControlHoldTime = GameTicks() + kHoldTicks;
        return true;
    }
    return GameTicks() < m_lControlHoldTime;
}

bool ZMovementBaseMove::Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    // Drops the previous choice, so GetActiveAnim reports no animation unless CalcNewSpeed picks
    // one again.
    m_pActiveDefs = nullptr;
    return ZMovementBase::Move(mat, pos, newMat, newPos, speed);
}

// Dragging has priority over sneaking, and a dialog suppresses the sneak set, as in the standing
// mode.
ZAnimVariationMoveset* ZMovementBaseMove::GetActiveWalkDefsList()
{
    const uint32_t status = m_pOwner ? m_pOwner->GetStatus() : 0;
    if (status & ZPlayer::kStatusDragging)
        return &m_DragMoveset;
    if ((status & ZPlayer::kStatusSneaking) && !(m_pOwner && m_pOwner->GetDialog()))
        return &m_SneakMoveset;
    return &m_NormalMoveset;
}

// Directions add up in move, while the animation is the last one assigned: turns give way to side
// steps, those to left or right, and those to walking or running. The vector's length is set at
// the end, so the sums here need no scaling.
void ZMovementBaseMove::CalcNewSpeed(const float* mat, const float*, float* move, float* rotation)
{
    const uint32_t status = m_pOwner ? m_pOwner->GetStatus() : 0;
    const float* xRow = mat + 6;
    const float* zRow = mat;
    move[0] = move[1] = move[2] = 0.0f;
    rotation[0] = rotation[1] = rotation[2] = 0.0f;
    ZAnimVariationDefs* active = nullptr;
    if (status & ZPlayer::kStatusTurnNegative) {
        rotation[1] = -1.0f;
        active = &m_aDefs[kTurnOne];
    }
    if (status & ZPlayer::kStatusTurnPositive) {
        rotation[1] = 1.0f;
        active = &m_aDefs[kTurnTwo];
    }
    const float reverse = (status & ZPlayer::kStatusSideStepReverse) ? -1.0f : 1.0f;
    if (status & ZPlayer::kStatusSideStepPlus) {
        if (status & ZPlayer::kStatusSideStepMove) {
            active = &m_aDefs[kSideStepRight];
            vaddscalar(move, xRow, reverse);
        } else {
            active = &m_aDefs[kSideStepOne];
        }
    }
    // With both side steps moving, the two vectors cancel and the animation of this one stays.
    if (status & ZPlayer::kStatusSideStepMinus) {
        if (status & ZPlayer::kStatusSideStepMove) {
            active = &m_aDefs[kSideStepLeft];
            vaddscalar(move, xRow, -reverse);
        } else {
            active = &m_aDefs[kSideStepTwo];
        }
    }
    ZAnimVariationMoveset* list = GetActiveWalkDefsList();
    // Left wins when both bits are set. The body's left is the positive x row and forward is the
    // negative z row.
    if (status & ZPlayer::kStatusLeft) {
        active = list->GetAnimVariationDefFromType(ZAnimVariationMoveset::kLeft);
        vaddscalar(move, xRow, 1.0f);
    } else if (status & ZPlayer::kStatusRight) {
        active = list->GetAnimVariationDefFromType(ZAnimVariationMoveset::kRight);
        vaddscalar(move, xRow, -1.0f);
    }
    const bool backwards = (status & ZPlayer::kStatusBackwards) != 0;
    // Walking wins over running. It takes its animation from the drag, sneak or normal set,
    // whereas running uses its own slots whatever the set. The rotation is scaled in the three
    // branches alike, so it ends as 0 or plus or minus five degrees in radians.
    if (status & ZPlayer::kStatusWalking) {
        rotation[1] *= kFiveDegrees;
        active = list->GetAnimVariationDefFromType(backwards ? ZAnimVariationMoveset::kBackwards
                                                             : ZAnimVariationMoveset::kForward);
        vaddscalar(move, zRow, backwards ? 1.0f : -1.0f);
    } else if (status & ZPlayer::kStatusRunning) {
        rotation[1] *= kFiveDegrees;
        if (backwards)
            active = &m_aDefs[kRunBackwards];
        else if (status & ZPlayer::kStatusLeft)
            active = &m_aDefs[kRunLeft];
        else if (status & ZPlayer::kStatusRight)
            active = &m_aDefs[kRunRight];
        else
            active = &m_aDefs[kRunForward];
        vaddscalar(move, zRow, backwards ? 1.0f : -1.0f);
    } else {
        rotation[1] *= kFiveDegrees;
    }
    m_pActiveDefs = active;
    // Forward and left together have length 1.41 before this; setting the length keeps a diagonal
    // as fast as a straight step. Without an animation the length is 1.
    vsetlen(move, active ? active->m_fSpeed : 1.0f);
}

float ZMovementBaseMove::GetActiveAnim(Animation::Header** out, const float* mat, const float* pos,
                                       const float* newMat, const float* newPos, int&)
{
    // m_fAnimPrc is left alone here, so the cycle resumes where it stopped.
    if (!m_pActiveDefs) {
        if (out)
            *out = nullptr;
        return 0.0f;
    }
    Animation::Header* header = m_pActiveDefs->m_pHeader;
    if (out)
        *out = header;
    return CalcMovementAnimPrc(header, m_pActiveDefs->m_vDisplacement, mat, pos, newMat, newPos);
}

float ZMovementBaseMove::CalcMovementAnimPrc(Animation::Header*, const float* displacement, const float*,
                                             const float* pos, const float* newMat, const float* newPos)
{
    const float cycle = std::sqrt(displacement[0] * displacement[0] + displacement[2] * displacement[2]);
    // A displacement without horizontal length cannot measure a cycle, and dividing by it is
    // avoided.
    if (cycle == 0.0f)
        return m_fAnimPrc;
    float travelled[3] = {newPos[0] - pos[0], newPos[1] - pos[1], newPos[2] - pos[2]};
    // Brought into the body's frame so that dropping y removes the height change, which must not
    // advance the steps. The length has no sign, so moving backwards advances the cycle too.
    vmtmul(travelled, newMat);
    travelled[1] = 0.0f;
    const float fraction = vlen(travelled) / cycle;
    // Gets the end before wrapping: from 0.75, a travel of 35 on a cycle of 70 passes 0.75 and
    // 1.25, while the stored position becomes 0.25.
    CheckGroundContact(m_fAnimPrc, m_fAnimPrc + fraction);
    float prc = std::fmod(m_fAnimPrc + fraction, 1.0f);
    // fmod keeps the sign of its argument, so a negative position is shifted back into the range
    // from 0 to 1.
    if (prc < 0.0f)
        prc += 1.0f;
    m_fAnimPrc = prc;
    return m_fAnimPrc;
}
