// The human figure of the constrained particle system: sixteen particles, twenty-four distance
// constraints, the fifteen special constraints measured by ComputeDistances and the joint-limit
// cone tables shared by every figure.
#include "engine/animphys/particlesystem.h"

#include "engine/foundation/fasttrig.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/waterboxmanager.h"

#include <cmath>
#include <cstring>

// Builds the human figure and measures its constraints. DefaultConstruct allocates the particles
// and constraints at fixed starting places and, for the first figure only, fills these shared cone
// tables, which the joint limits read on every iteration. ComputeDistances then takes the lengths
// from wherever the particles stand, so they must be placed before it runs.
float ConstrainedParticleSystem::t[8][9];
float ConstrainedParticleSystem::alphax[8];
float ConstrainedParticleSystem::alphay[8];
bool ConstrainedParticleSystem::bTransformsInited = false;

namespace {

constexpr int kFigureParticles = 16;
constexpr int kFigureConstraints = 24;
constexpr int kFigureSpecialSlots = 18;

// Starting places (y up) and masses: head, neck, shoulders, elbows and chest, hips, hands,
// knees, feet.
const float s_aFigure[kFigureParticles][4] = {
    {0, 260, 0, 1},   {0, 230, 0, 1},   {-50, 210, 0, 2}, {50, 210, 0, 2},  {-50, 150, 0, 1}, {-20, 150, 0, 2},
    {20, 150, 0, 2},  {50, 150, 0, 1},  {-30, 120, 0, 2}, {30, 120, 0, 2},  {-50, 90, 0, 1},  {50, 90, 0, 1},
    {-30, 60, 0, 1},  {30, 60, 0, 1},   {-30, 0, 0, 1},   {30, 0, 0, 1},
};

// Besides the limbs, the pairs brace the trunk: {2, 6} and {3, 5}, for example, cross between
// shoulders and chest so that it cannot shear flat.
const uint8_t s_aBones[kFigureConstraints][2] = {
    {0, 1}, {1, 2}, {1, 3},  {2, 5},  {3, 6},   {1, 5},   {1, 6},  {2, 6},   {3, 5},   {5, 6},   {2, 4},  {3, 7},
    {4, 10}, {7, 11}, {5, 8}, {6, 9}, {5, 9}, {6, 8}, {8, 9}, {8, 12}, {9, 13}, {12, 14}, {13, 15}, {2, 3},
};

// The cone table: two angle ranges in degrees per cone.
const float s_aCones[8][4] = {
    {-15, 65, -30, 10}, {-15, 65, -10, 30}, {-165, -5, -20, 2}, {-165, -5, -2, 20},
    {-90, 90, -80, 40}, {0, 100, -90, 10},  {-90, 90, -40, 80}, {0, 100, -90, 10},
};

}  // namespace

// Turns two angle ranges in degrees into a cone: a frame around its middle direction and the
// cotangents of its half widths. For -15 to 65 the middle is 25 degrees, the half width 40 and the
// cotangent about 1.19. A range of 180 degrees gives a cotangent near 0, which hardly limits that
// direction.
void MakeBaseTransformation(float* frame, float* cotA, float* cotB, float a0, float a1, float b0, float b1)
{
    // Pi / 360 halves and converts to radians at once, so the sum of two limits becomes their
    // middle and the difference their half width.
    const float k = 0.008726645f;
    const float alpha = (a0 + a1) * k;
    const float beta = (b0 + b1) * k;
    float z[3] = {fast_sin(alpha), std::tan(beta) * fast_cos(alpha), fast_cos(alpha)};
    vnorm(z);
    float x[3] = {z[2], 0.0f, -z[0]};
    vnorm(x);
    float y[3];
    vcross(y, z, x);
    vnorm(y);
    std::memcpy(frame, z, sizeof(z));
    std::memcpy(frame + 3, y, sizeof(y));
    std::memcpy(frame + 6, x, sizeof(x));
    *cotA = 1.0f / std::tan((a1 - a0) * k);
    *cotB = 1.0f / std::tan((b1 - b0) * k);
}

void ConstrainedParticleSystem::DefaultConstruct()
{
    m_pWaterBoxManager = ZWaterBoxManagerSingleton::m_pInstance;
    m_bHuman = 1;
    particles = new Particle[kFigureParticles];
    m_iNumParticles = m_iParticleCapacity = kFigureParticles;
    const float still[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < kFigureParticles; ++i)
        particles[i].Init(s_aFigure[i], still, s_aFigure[i][3]);

    constraints = new ParticleConstraint[kFigureConstraints];
    m_iNumConstraints = m_iConstraintCapacity = kFigureConstraints;
    for (int i = 0; i < kFigureConstraints; ++i)
        InitConstraint(i, s_aBones[i][0], s_aBones[i][1]);

    // All 18 slots are allocated and counted here, but only ComputeDistances fills them, and it
    // cuts the count to 15.
    specialConstraints = new ParticleConstraint[kFigureSpecialSlots];
    m_iNumSpecialConstraints = m_iSpecialCapacity = kFigureSpecialSlots;

    if (!bTransformsInited) {
        bTransformsInited = true;
        // Each cone is written from its own row alone, so this order does not affect the result.
        static const int order[8] = {0, 1, 2, 3, 4, 6, 5, 7};
        for (int c : order)
            MakeBaseTransformation(t[c], &alphax[c], &alphay[c], s_aCones[c][0], s_aCones[c][1], s_aCones[c][2],
                                   s_aCones[c][3]);
    }
    InitOkX();
    m_pOwner = nullptr;
}

// Resets every length to the present pose, scaling some of the special ones. In the starting pose
// shoulder to hip is about 92.2, so slots 0 and 1 get 87.6, and hip to foot is 120, so slots 6 and
// 7 get 12.
void ConstrainedParticleSystem::ComputeDistances()
{
    // Only the figure's layout is measured here; a counted system has other particles.
    if (!m_bHuman || m_iParticleCapacity < kFigureParticles || m_iSpecialCapacity < 15)
        return;
    for (int i = 0; i < m_iNumConstraints; ++i)
        constraints[i].ComputeDistance();
    auto d = [this](int a, int b) { return GetDistance(a, b); };
    const float shoulderHip = 0.95f * (d(2, 8) + d(3, 9)) * 0.5f;
    m_iNumSpecialConstraints = 15;
    InitSpecialConstraint(0, 2, 8, shoulderHip);
    InitSpecialConstraint(1, 3, 9, shoulderHip);
    InitSpecialConstraint(2, 5, 11, 1.5f * d(5, 9));
    InitSpecialConstraint(3, 6, 10, 1.5f * d(6, 8));
    InitSpecialConstraint(4, 2, 11, d(2, 6));
    InitSpecialConstraint(5, 3, 10, d(3, 5));
    InitSpecialConstraint(6, 8, 14, 0.1f * d(8, 14));
    InitSpecialConstraint(7, 9, 15, 0.1f * d(9, 15));
    InitSpecialConstraint(8, 8, 15, d(8, 12));
    InitSpecialConstraint(9, 2, 15, 2.0f * d(8, 12));
    InitSpecialConstraint(10, 9, 14, d(9, 13));
    InitSpecialConstraint(11, 3, 14, 2.0f * d(9, 13));
    InitSpecialConstraint(12, 2, 10, -d(2, 10));
    InitSpecialConstraint(13, 3, 11, -d(3, 11));
    // One side, picked at random, gets a shoulder-to-foot constraint at 0.8 of its present length,
    // so bodies do not all fold alike. Without a system object r is 0 and particles 3 and 15 are
    // taken.
    const float r = g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
    if (r < 0.5f)
        InitSpecialConstraint(14, 3, 15, 0.8f * d(3, 15));
    else
        InitSpecialConstraint(14, 2, 14, 0.8f * d(2, 14));
}
