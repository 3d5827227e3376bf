/*
 * Holds the channel tables of the compact body state and the operations on it: default pose,
 * blending, mirroring and the lookup of bone ids. Quaternions and scalars lie in one float array,
 * and the per-group start and count tables tell the blend code which slices belong to a group.
 * InitStatics fills the shared position and tolerance tables; the constructor calls it, so they
 * are ready before a state is used. The timed Blend counts down an easing per group and either
 * moves the group part of the way or copies it.
 */
#include "engine/animphys/humanstate.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/foundation/quat.h"
#include "engine/foundation/zmathinterp.h"

// When true, the timed Blend copies the target outright, though the remaining times still count
// down.
bool g_AnimNoBlend = false;
bool g_UseNewAim = true;
float g_AimIkFac = 0.5f;
float g_AimArmFac = 1.0f;
bool g_AimBasePelvis = true;
float g_YCEN = 20.0f;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfRoot2 = 0.7071068f;
float s_fCompressionRatio = 1.0f;

float QuatLength(const float* q)
{
    return std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
}

// A zero quaternion is copied unchanged instead of being divided by zero.
void NormaliseInto(float* out, const float* q)
{
    float l = QuatLength(q);
    for (int i = 0; i < 4; ++i)
        out[i] = l > 0.0f ? q[i] / l : q[i];
}

}  // namespace

const char* ZHumanState::m_StateName[kGroups] = {"Torso",     "Spine",    "Head",      "Left Leg",  "Right Leg",
                                                 "Left Arm",  "Right Arm", "Left Hand", "Right Hand"};
const int ZHumanState::m_QuatCount[kGroups] = {1, 1, 2, 1, 1, 2, 2, 0, 0};
// Each start is the sum of the counts before it, so a change in m_QuatCount must be carried
// through here. The hands have no quaternions; their start of 10 is just the end of the range.
const int ZHumanState::m_QuatStart[kGroups] = {0, 1, 2, 4, 5, 6, 8, 10, 10};
const int ZHumanState::m_FloatCount[kGroups] = {3, 3, 0, 5, 5, 4, 4, 20, 20};
// Running sums of m_FloatCount, ending at 44 + 20 = 64, which is kScalars.
const int ZHumanState::m_FloatStart[kGroups] = {0, 3, 6, 6, 11, 16, 20, 24, 44};
const char* ZHumanState::m_Names[kScalars] = {
    "Pelvis x",     "Pelvis y",     "Pelvis z",     "",             "",             "",
    "Left Foot x",  "Left Foot y",  "Left Foot z",  "Left Leg Turn", "Left Toe",
    "Right Foot x", "Right Foot y", "Right Foot z", "Right Leg Turn", "Right Toe",
    "Left Hand x",  "Left Hand y",  "Left Hand z",  "Left Arm Turn",
    "Right Hand x", "Right Hand y", "Right Hand z", "Right Arm Turn",
    "Left F00",  "Left F01",  "Left F02",  "Left F0C",  "Left F10",  "Left F11",  "Left F12",  "Left F1C",
    "Left F20",  "Left F21",  "Left F22",  "Left F2C",  "Left F30",  "Left F31",  "Left F32",  "Left F3C",
    "Left F40",  "Left F41",  "Left F42",  "Left F4C",
    "Right F00", "Right F01", "Right F02", "Right F0C", "Right F10", "Right F11", "Right F12", "Right F1C",
    "Right F20", "Right F21", "Right F22", "Right F2C", "Right F30", "Right F31", "Right F32", "Right F3C",
    "Right F40", "Right F41", "Right F42", "Right F4C",
};
int16_t ZHumanState::m_StateId2Pos[kChannels];
ZHumanState::SDataInfo ZHumanState::m_DataInfo[kChannels];
bool ZHumanState::firstRun = true;

// A ratio that is zero, negative or NaN falls back to 1, which keeps the division in InitStatics
// defined. Clearing the guard through firstRun makes the tables be rebuilt at once, for all
// states.
void ZHumanState::SetCompressionRatio(float ratio)
{
    s_fCompressionRatio = ratio > 0.0f ? ratio : 1.0f;
    firstRun = true;
    InitStatics();
}

void ZHumanState::InitStatics()
{
    if (!firstRun)
        return;
    firstRun = false;
    // Maps a channel id to its index in m_afData: quaternion 3 starts at 12, while id 12 is scalar
    // 2 and sits at 40 + 12 - 10 = 42.
    for (int id = 0; id < kChannels; ++id)
        m_StateId2Pos[id] = int16_t(id < kQuats ? 4 * id : kScalarAt + id - kQuats);
    for (int id = 0; id < kQuats; ++id)
        m_DataInfo[id] = {3, (id == 0 || id == 7 || id == 9) ? 14.0f : 10.0f};
    for (int s = 0; s < kScalars; ++s) {
        // Kind 0 is the default and is left to the leg and arm turns, toes and fingers. BlendGroup
        // relies on it to wrap these as angles; the positions below get kind 2 and blend linearly.
        SDataInfo info{0, 0.005f};
        if (s <= 5)
            info = {2, 0.0005f};
        else if ((s >= 6 && s <= 8) || (s >= 11 && s <= 13))
            info = {2, 0.05f};
        else if ((s >= 16 && s <= 18) || (s >= 20 && s <= 22))
            info = {2, 0.0001f};
        // Only scalar tolerances follow the ratio: at ratio 2 a foot's 0.05 becomes 0.025, while
        // the quaternion tolerances stay.
        info.m_fTolerance /= s_fCompressionRatio;
        m_DataInfo[kQuats + s] = info;
    }
}

ZHumanState::ZHumanState()
{
    InitStatics();
    Reset();
}

void ZHumanState::Reset()
{
    std::memset(m_afData, 0, sizeof m_afData);
    for (int q = 0; q < kQuats; ++q)
        Quat(q)[3] = 1.0f;
    // These three are unit quaternions with w = 0, that is half turns. They replace the identity
    // set above; quaternions 1, 2, 3, 7 and 9 keep it.
    const float torso[4] = {kHalfRoot2, kHalfRoot2, 0.0f, 0.0f};
    const float leg[4] = {kHalfRoot2, -kHalfRoot2, 0.0f, 0.0f};
    const float arm[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    std::memcpy(Quat(0), torso, sizeof torso);
    std::memcpy(Quat(4), leg, sizeof leg);
    std::memcpy(Quat(5), leg, sizeof leg);
    std::memcpy(Quat(6), arm, sizeof arm);
    std::memcpy(Quat(8), arm, sizeof arm);
    Scalar(1) = 1.0f;
    Scalar(3) = 30.0f;
    // The hands differ only in the sign of z, which matches the way Mirror exchanges them.
    Scalar(16) = -0.2f;
    Scalar(18) = 0.3f;
    Scalar(20) = -0.2f;
    Scalar(22) = -0.3f;
}

namespace {

// Group `k` of `own` moved the fraction w toward `target`.
void BlendGroup(ZHumanState& own, const ZHumanState& target, int k, float w)
{
    const float g = 1.0f - w;
    for (int q = ZHumanState::m_QuatStart[k]; q < ZHumanState::m_QuatStart[k] + ZHumanState::m_QuatCount[k]; ++q)
        qpul(own.Quat(q), own.Quat(q), target.Quat(q), w);
    const int first = ZHumanState::m_FloatStart[k], count = ZHumanState::m_FloatCount[k];
    // Hand distances have to be measured before the loop below overwrites the scalars of `own`.
    float ownHand = 0.0f, targetHand = 0.0f;
    if (k == 5 || k == 6) {
        for (int i = 0; i < 3; ++i) {
            ownHand += own.Scalar(first + i) * own.Scalar(first + i);
            targetHand += target.Scalar(first + i) * target.Scalar(first + i);
        }
        ownHand = std::sqrt(ownHand);
        targetHand = std::sqrt(targetHand);
    }
    for (int i = first; i < first + count; ++i) {
        float o = own.Scalar(i), t = target.Scalar(i);
        // Angles more than half a turn apart are blended the short way round by lifting the
        // negative one a full turn. From 3.0 to -3.0 at w = 0.75: -3.0 becomes 3.283, the mix is
        // 3.212, and taking off a full turn gives -3.071. Expects both angles within -pi to pi.
        if (ZHumanState::m_DataInfo[ZHumanState::kQuats + i].m_bKind == 0 && std::fabs(o - t) > kPi) {
            float v = g * (o < 0.0f ? o + 2.0f * kPi : o) + w * (o < 0.0f ? t : t + 2.0f * kPi);
            own.Scalar(i) = v > kPi ? v - 2.0f * kPi : v;
        } else {
            own.Scalar(i) = g * o + w * t;
        }
    }
    // A straight mix of two offsets cuts the corner: (1,0,0) and (0,1,0) at half way give length
    // 0.707. Rescaling to the mixed length, here 1, keeps the hand's reach. Offsets that cancel to
    // zero stay zero, and the arm turn is not scaled.
    if (k == 5 || k == 6) {
        float* h = &own.Scalar(first);
        float l = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
        float wantedLength = g * ownHand + w * targetHand;
        if (l > 0.0f)
            for (int i = 0; i < 3; ++i)
                h[i] *= wantedLength / l;
    }
}

void CopyGroup(ZHumanState& own, const ZHumanState& target, int k)
{
    for (int q = ZHumanState::m_QuatStart[k]; q < ZHumanState::m_QuatStart[k] + ZHumanState::m_QuatCount[k]; ++q)
        NormaliseInto(own.Quat(q), target.Quat(q));
    for (int i = ZHumanState::m_FloatStart[k]; i < ZHumanState::m_FloatStart[k] + ZHumanState::m_FloatCount[k]; ++i)
        own.Scalar(i) = target.Scalar(i);
}

}  // namespace

void ZHumanState::Blend(unsigned mask, const ZHumanState& target, Animation::ZStateBlending* current,
                        Animation::ZStateBlending* wanted, float dt)
{
    for (int k = 0; k < kGroups; ++k) {
        if (!(mask & (1u << k)))
            continue;
        float d;
        // The same key carries on with its remaining time. A new key starts over with the wanted
        // length, except that a group no key has driven yet gets 0 and jumps to the target.
        if (current[k].m_iKey == wanted[k].m_iKey)
            d = current[k].m_fTime;
        else
            d = current[k].m_iKey == -1 ? 0.0f : wanted[k].m_fTime;
        current[k].m_iKey = wanted[k].m_iKey;
        float e = d - 25.0f * dt;
        // Written as a negation so that a NaN also ends the easing.
        if (!(e > 0.0f))
            e = 0.0f;
        current[k].m_fTime = e;
        // The weight is the share of the remaining time used in this step. With 10 units left and
        // dt = 0.04, one unit passes: w = 1/10, then 1/9, then 1/8, which closes the distance to a
        // still target evenly and ends in a copy.
        if (e > 0.0f && wanted[k].m_iKey != -1 && wanted[k].m_fTime > 0.0f && !g_AnimNoBlend)
            BlendGroup(*this, target, k, (d - e) / d);
        else
            CopyGroup(*this, target, k);
    }
}

void ZHumanState::Blend(const ZHumanState& other, float x, unsigned mask)
{
    for (int k = 0; k < kGroups; ++k)
        if (mask & (1u << k))
            BlendGroup(*this, other, k, 1.0f - x);
}

unsigned ZHumanState::Mirror(unsigned mask)
{
    auto swapScalars = [this](int a, int b, bool negate) {
        float x = Scalar(a), y = Scalar(b);
        Scalar(a) = negate ? -y : y;
        Scalar(b) = negate ? -x : x;
    };
    auto swapQuats = [this](int a, int b) {
        float* p = Quat(a);
        float* q = Quat(b);
        for (int i = 0; i < 4; ++i)
            std::swap(p[i], q[i]);
        // Negating y and w is the same rotation as negating x and z, since q and -q are equal
        // rotations; the spine and head below use that other form.
        p[1] = -p[1];
        p[3] = -p[3];
        q[1] = -q[1];
        q[3] = -q[3];
    };
    if (mask & 0x1) {
        Scalar(0) = -Scalar(0);
        float* q = Quat(0);
        q[0] = -q[0];
        q[3] = -q[3];
        const float halfTurn[4] = {0.0f, 0.0f, 1.0f, 0.0f};
        qmul(q, halfTurn);
    }
    if (mask & 0x2) {
        Scalar(4) = -Scalar(4);
        Quat(1)[0] = -Quat(1)[0];
        Quat(1)[2] = -Quat(1)[2];
    }
    if (mask & 0x4) {
        for (int q = 2; q <= 3; ++q) {
            Quat(q)[0] = -Quat(q)[0];
            Quat(q)[2] = -Quat(q)[2];
        }
    }
    // One leg bit is enough to exchange both legs, so the data of the unnamed side changes as
    // well. Arms and hands behave alike.
    if (mask & 0x18) {
        swapScalars(6, 11, true);    // Foot x
        swapScalars(7, 12, false);   // Foot y
        swapScalars(8, 13, false);   // Foot z
        swapScalars(9, 14, true);    // Leg Turn
        swapScalars(10, 15, false);  // Toe
        swapQuats(4, 5);
    }
    if (mask & 0x60) {
        swapScalars(16, 20, false);  // Hand x
        swapScalars(17, 21, false);  // Hand y
        swapScalars(18, 22, true);   // Hand z
        swapScalars(19, 23, false);  // Arm Turn
        swapQuats(6, 8);
        swapQuats(7, 9);
    }
    if (mask & 0x180) {
        // Negates the first and third value of each finger's four; the second and fourth change
        // sides as they are.
        for (int i = 0; i < 20; ++i)
            swapScalars(24 + i, 44 + i, i % 2 == 0);
    }
    // Side bits move with their data: mask 0x29 (torso, left leg, left arm) returns 0x51 (torso,
    // right leg, right arm).
    unsigned mirrored = mask & ~0x1F8u;
    mirrored |= (mask & 0x08) << 1 | (mask & 0x10) >> 1;
    mirrored |= (mask & 0x20) << 1 | (mask & 0x40) >> 1;
    mirrored |= (mask & 0x80) << 1 | (mask & 0x100) >> 1;
    return mirrored;
}

// Writes up to 15 ids, so `ids` needs room for that many. An unknown group returns 0 and leaves
// the array untouched.
int ZHumanState::BoneIds(int group, int* ids)
{
    static const int s_Simple[7][4] = {{0}, {1, 2, 3}, {5, 4}, {6, 7, 8, 9}, {10, 11, 12, 13}, {14, 15, 16, 17},
                                       {20, 21, 22, 23}};
    // Short rows above are padded with 0, which is also a real bone id, so the length has to come
    // from here.
    static const int s_Count[7] = {1, 3, 2, 4, 4, 4, 4};
    if (group >= 0 && group < 7) {
        for (int i = 0; i < s_Count[group]; ++i)
            ids[i] = s_Simple[group][i];
        return s_Count[group];
    }
    if (group == 7 || group == 8) {
        int first = group == 7 ? 26 : 41;
        for (int i = 0; i < 15; ++i)
            ids[i] = first + i;
        return 15;
    }
    return 0;
}
