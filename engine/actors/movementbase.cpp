// The movement mode's shared behaviour: animation choices, clocks, and the step from speed to a
// new matrix and position.
#include "engine/actors/movementbase.h"

#include "engine/actors/lnkobj.h"
#include "engine/actors/player.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/matdesc.h"

#include <cmath>
#include <cstring>

// Turns a mode's wanted speed and rotation into a new matrix and position, and works out the
// travel figures of its animations. Move computes the step first and then hands old and new
// placement to the collision check. A derived mode supplies its motion through CalcNewSpeed.
// Speeds count per tick of a sixtieth of a second, while animations advance 25 frames a second.
int ZMovementBase::m_MaterialProperty_Sound = 0;

namespace {

float SystemFrameTime()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

}  // namespace

void ZAnimVariationDefs::SetAnimHandle(ZLNKOBJ* lnkobj, ZAnimVariationHandle handle)
{
    m_Handle = handle;
    m_pHeader = nullptr;
    if (!NoAnim() && lnkobj) {
        ZAnimVariationHandle low;
        // The lookup uses the low 15 bits only, so 0x8005 is looked up as 5, while m_Handle keeps
        // the full value.
        low.m_iHandle = int16_t(uint16_t(handle.m_iHandle) & 0x7FFF);
        m_pHeader = lnkobj->GetAnimHeaderFromVariation(low);
    }
    SetAnimProperties();
}

// Clears the figures first, so a missing header leaves no stale speed. The factor 2.4 is ticks per
// frame, 60 / 25: 26 frames span 25, which is 60 ticks, so a travel of 120 gives a speed of 2.
void ZAnimVariationDefs::SetAnimProperties()
{
    m_fSpeed = 0.0f;
    m_iFrameSpan = 0;
    m_vDisplacement[0] = m_vDisplacement[1] = m_vDisplacement[2] = 0.0f;
    if (!m_pHeader)
        return;
    m_iFrameSpan = m_pHeader->m_sFrames - 1;
    std::memcpy(m_vDisplacement, m_pHeader->m_vTravel, sizeof m_vDisplacement);
    // A one-frame animation has no span to spread its displacement over: it stands.
    if (m_iFrameSpan > 0)
        m_fSpeed = vlen(m_vDisplacement) / (float(m_iFrameSpan) * 2.4f);
}

// Steps the cycle fraction by one frame time and wraps it: 26 frames, 0.98 and 0.04 s give 1.02,
// returned as 0.02. One-frame animations return 0, which also avoids dividing by zero.
float ZAnimVariationDefs::GetFramePrc(float prc) const
{
    if (!m_pHeader || m_pHeader->m_sFrames <= 1)
        return 0.0f;
    return std::fmod(prc + SystemFrameTime() * 25.0f / float(m_pHeader->m_sFrames - 1), 1.0f);
}

Animation::Header* ZAnimVariationDefs::GetActiveAnimHeader(ZLNKOBJ* lnkobj, float prc)
{
    if (NoAnim())
        return m_pHeader;
    // The header is kept while the next step stays inside the cycle. On a wrap the fraction falls,
    // as from 0.98 to 0.02, and the handle is looked up again; a zero frame time also leads there.
    if (m_pHeader && m_pHeader->m_sFrames > 1 && GetFramePrc(prc) > prc)
        return m_pHeader;
    m_pHeader = nullptr;
    if (lnkobj) {
        ZAnimVariationHandle low;
        low.m_iHandle = int16_t(uint16_t(m_Handle.m_iHandle) & 0x7FFF);
        m_pHeader = lnkobj->GetAnimHeaderFromVariation(low);
    }
    SetAnimProperties();
    return m_pHeader;
}

ZMovementBase::ZMovementBase(ZPlayer* owner, unsigned typeId) : m_pOwner(owner), m_lTypeId(typeId)
{
    const BS_Runtime::ZMaterialDescriptionDB* descriptions = BS_Runtime::ZMaterialDescriptionDB::m_Instance;
    m_MaterialProperty_Sound = descriptions ? descriptions->GetPropertyId("ContactSound") : 0;
}

float ZMovementBase::FrameTime() const
{
    // Zero stands for no override, so an override cannot force a time of zero.
    if (m_fFrameTimeOverride != 0.0f)
        return m_fFrameTimeOverride;
    return g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

float ZMovementBase::DeltaTime() const
{
    if (m_fDeltaTimeOverride != 0.0f)
        return m_fDeltaTimeOverride;
    return SystemFrameTime();
}

ZAnimVariationHandle ZMovementBase::FindAnimHandle(const char* name) const
{
    ZAnimVariationHandle handle;
    if (!m_pOwner || !m_pOwner->GetAnimVariationHandle(handle, name))
        handle.m_iHandle = -1;
    return handle;
}

Animation::Header* ZMovementBase::GetAnimHeaderFromVariation(ZAnimVariationHandle handle)
{
    return m_pOwner ? m_pOwner->GetAnimHeaderFromVariation(handle) : nullptr;
}

float ZMovementBase::GetActiveAnim(Animation::Header** out, const float*, const float*, const float*, const float*,
                                   int&)
{
    if (out)
        *out = nullptr;
    return m_fAnimPrc;
}

float ZMovementBase::BlendInSpeed(const Animation::Header* header)
{
    return header ? header->m_fLength * 0.04f : 0.0f;
}

// Without an override a mode adds no motion of its own, and gravity alone changes its speed.
void ZMovementBase::CalcNewSpeed(const float*, const float*, float* move, float* rotation)
{
    move[0] = move[1] = move[2] = 0.0f;
    rotation[0] = rotation[1] = rotation[2] = 0.0f;
}

bool ZMovementBase::Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    CalcNewPosAndSpeed(mat, pos, newMat, newPos, speed);
    return CheckCollision(mat, pos, newMat, newPos, speed);
}

void ZMovementBase::CalcNewPosAndSpeed(const float* mat, const float* pos, float* newMat, float* newPos,
                                       float* speed)
{
    const float dt = DeltaTime();
    float ticks = dt * 60.0f;
    float move[3], rotation[3];
    CalcNewSpeed(mat, pos, move, rotation);
    // Rotation is scaled to the frame here; `move` is not, because the position step multiplies it
    // by the ticks later.
    vscalar(rotation, ticks);
    std::memcpy(newMat, mat, 9 * sizeof(float));
    if (rotation[0] != 0.0f || rotation[1] != 0.0f || rotation[2] != 0.0f) {
        mrot(newMat, rotation);
        float* z = newMat;
        float* y = newMat + 3;
        float* x = newMat + 6;
        // The z row is the reference: x is rebuilt from y and z, then y from z and x. This keeps
        // the rows perpendicular and of unit length after the turn.
        vnorm(z);
        vcross(x, y, z);
        vnorm(x);
        vcross(y, z, x);
        vnorm(y);
    }
    // Gravity must come before `move`, since it zeroes x and z and would wipe out the horizontal
    // motion.
    AddGravityToSpeed(speed, ticks);
    for (int i = 0; i < 3; ++i)
        speed[i] += move[i];
    // The owner's tick count affects the position step only; rotation and gravity have already
    // used the frame's own.
    if (m_pOwner)
        ticks = m_pOwner->AdjustMovePoolSpeed(pos, speed, ticks);
    for (int i = 0; i < 3; ++i)
        newPos[i] = pos[i] + speed[i] * ticks;
}

// Horizontal speed starts afresh each step while the vertical part carries over: with -0.5, a
// gravity of -0.1 and 2 ticks it becomes -0.7. Without an owner the vertical speed stays as it
// was.
void ZMovementBase::AddGravityToSpeed(float* speed, float ticks)
{
    speed[0] = 0.0f;
    speed[2] = 0.0f;
    if (!m_pOwner)
        return;
    for (int i = 0; i < 3; ++i)
        speed[i] += m_pOwner->m_vGravity[i] * ticks;
}
