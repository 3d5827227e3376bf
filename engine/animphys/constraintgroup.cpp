// ZConstraintGroup: the quick and normal solvers, the link step, fracture of over-stretched
// constraints and the strain report.
#include "engine/animphys/constraintbody.h"

#include "engine/animphys/fysixvec.h"

namespace Fysix {

namespace {

// Holds a body's particles at set distances by moving their positions directly, one constraint
// after another. Init turns the group's settings into squared factors and picks a solver, so it
// must run before Solve and again after a setting changes. Solve walks the group's range of
// constraints, taking the ends from the body and the rest data from the system, and each
// correction sees those before it. LinkSolver joins particles of two bodies, HandleFracture moves
// one end of an over-stretched constraint to a spare particle slot, and Strain only measures.
bool FysixLocked(const SParticleState& p)
{
    return p.mass >= kLockMass;
}

SParticleState& FysixSlot(ZConstraintBody& body, int i)
{
    return body.m_pSystem->m_pParticles[body.m_nFirstSlot + i];
}

}  // namespace

void ZConstraintGroup::Init()
{
    const float p = 1.0f - m_fSlack;
    const float q = 1.0f + m_fBreakStrain;
    const float s = 2.0f - m_fStiffness;
    // Squared factors let later tests compare squared lengths without a square root: a slack of
    // 0.1 gives 0.81 and a break strain of 0.5 gives 2.25.
    m_fCompressionFactor = p * p;
    m_fBreakFactor = q * q;
    m_fStrainFactor = s * s;
    // With no slack and a stiffness of exactly 1, the normal formula reduces to the quick one.
    m_pSolver = (m_fSlack == 0.0f && m_fStiffness == 1.0f) ? &ZConstraintGroup::QuickSolver
                                                            : &ZConstraintGroup::NormalSolver;
}

void ZConstraintGroup::Solve(ZConstraintBody& body)
{
    const SConstraintIndex* indices = body.Indices();
    const SConstraintProps* props = m_pSystem->m_pProps;
    for (int e = m_nFirst; e < m_nFirst + m_nCount; ++e)
        (this->*m_pSolver)(body, props[e], indices[e]);
}

namespace {

// Moves both ends by the correction factor c (w as the solvers define it). Two locked ends stay.
void FysixApply(SParticleState& a, SParticleState& b, const float* d, float c, float ratio)
{
    const bool lockedA = FysixLocked(a);
    const bool lockedB = FysixLocked(b);
    if (lockedA && lockedB)
        return;
    // ratio is b's share of the total mass, so the lighter end moves further. Masses 1 and 3 give
    // 0.75; with c = 0.2, a moves 0.15 d and b moves -0.05 d, which closes 0.2 d in all. A locked
    // end leaves the whole of c to the other.
    const float w = lockedA ? 0.0f : (lockedB ? c : c * ratio);
    VAddScaled(a.x, d, w);
    VAddScaled(b.x, d, w - c);
}

}  // namespace

void ZConstraintGroup::QuickSolver(ZConstraintBody& body, const SConstraintProps& props,
                                   const SConstraintIndex& index)
{
    SParticleState& a = FysixSlot(body, index.a);
    SParticleState& b = FysixSlot(body, index.b);
    float d[3];
    VSub(d, b.x, a.x);
    const float denominator = VDot(d, d) + props.restSq;
    // The negated test refuses NaN as well as zero, which coincident ends with no rest length
    // would give.
    if (!(denominator > 0.0f))
        return;
    // Near rest this approximates (length - rest) / length without a square root. Rest 2 and
    // length 3 give 1 - 8/13 = 0.385 and a new length of about 1.85, so it takes repeated passes
    // to settle. A negative c pushes the ends apart.
    const float c = 1.0f - 2.0f * props.restSq / denominator;
    FysixApply(a, b, d, c, props.massRatio);
}

void ZConstraintGroup::NormalSolver(ZConstraintBody& body, const SConstraintProps& props,
                                    const SConstraintIndex& index)
{
    SParticleState& a = FysixSlot(body, index.a);
    SParticleState& b = FysixSlot(body, index.b);
    float d[3];
    VSub(d, b.x, a.x);
    const float lengthSq = VDot(d, d);
    const float limit = m_fCompressionFactor * props.restSq;
    // Slack makes the constraint act on compression alone. With slack 0.2 and rest 1 the limit is
    // 0.64: length 0.9 (0.81) is left as it is, length 0.7 (0.49) is pushed apart.
    if (m_fSlack != 0.0f && lengthSq >= limit)
        return;
    const float denominator = limit + lengthSq;
    if (!(denominator > 0.0f))
        return;
    const float c = m_fStiffness * (1.0f - 2.0f * limit / denominator);
    FysixApply(a, b, d, c, props.massRatio);
}

void ZConstraintGroup::LinkSolver(ZConstraintBody& body, const SLinkage& linkage)
{
    SParticleState& p = FysixSlot(body, linkage.m_nThis);
    SParticleState& q = FysixSlot(*linkage.m_pOther, linkage.m_nOther);
    const bool lockedP = FysixLocked(p);
    const bool lockedQ = FysixLocked(q);
    if (lockedP && lockedQ)
        return;
    float d[3];
    VSub(d, p.x, q.x);
    // Both particles land on one point, q + w d. With w = 0.25, q covers a quarter of the gap and
    // p the rest; a locked particle makes the other come all the way.
    const float w = lockedQ ? 0.0f : (lockedP ? 1.0f : linkage.m_fMassRatio);
    VAddScaled(q.x, d, w);
    VAddScaled(p.x, d, w - 1.0f);
}

// Splits at most one particle per call; particle and displacement are written only when it returns
// true. A break strain of zero turns fracture off.
bool ZConstraintGroup::HandleFracture(ZConstraintBody& body, uint16_t& particle, float* displacement)
{
    if (m_fBreakStrain == 0.0f || m_nCount == 0)
        return false;
    ZConstraintSystem& system = *m_pSystem;
    SConstraintIndex* indices = body.Indices();
    const SConstraintProps* props = system.m_pProps;
    const int manifold = static_cast<int>(system.m_lManifold);
    for (int e = m_nFirst; e < m_nFirst + m_nCount; ++e) {
        SConstraintIndex& index = indices[e];
        SParticleState& a = FysixSlot(body, index.a);
        SParticleState& b = FysixSlot(body, index.b);
        float d[3];
        VSub(d, b.x, a.x);
        if (!(VDot(d, d) > m_fBreakFactor * props[e].restSq))
            continue;
        // An end may split only while its counter exceeds the manifold. Where both may, the one
        // that moved further since its previous position is split, b on a tie.
        const bool qualifiesA = a.counter > manifold;
        const bool qualifiesB = b.counter > manifold;
        uint16_t* end = nullptr;
        if (qualifiesA && qualifiesB) {
            float stepA[3];
            float stepB[3];
            VSub(stepA, a.x, a.prev);
            VSub(stepB, b.x, b.prev);
            end = VDot(stepA, stepA) > VDot(stepB, stepB) ? &index.a : &index.b;
        } else if (qualifiesA) {
            end = &index.a;
        } else if (qualifiesB) {
            end = &index.b;
        }
        if (!end || *end == 0xFFFF)
            continue;
        // Every extra slot of the body in use: the constraint holds.
        if (body.m_nExtraInUse >= system.m_nExtraSlots)
            return false;
        const uint16_t split = *end;
        // Spare slots follow the ordinary particles: with 10 particles and 2 spares in use, the
        // copy goes to body slot 12.
        const int n = system.m_nParticlesPerBody + body.m_nExtraInUse;
        ++body.m_nExtraInUse;
        SParticleState& source = FysixSlot(body, split);
        // The count drops before the copy is taken, so both particles carry the lower value.
        --source.counter;
        SParticleState& copy = FysixSlot(body, n);
        copy = source;
        if (FysixLocked(copy))
            copy.mass -= kLockMass;
        *end = static_cast<uint16_t>(n);
        particle = split;
        VSub(displacement, source.x, source.prev);
        // Looked up again through index, because one end now names the copy while a or b still
        // refers to the source. The guards add the lock once, as a doubled kLockMass would outlast
        // a single subtraction.
        SParticleState& first = FysixSlot(body, index.a);
        SParticleState& second = FysixSlot(body, index.b);
        if (!FysixLocked(first))
            first.mass += kLockMass;
        if (!FysixLocked(second))
            second.mass += kLockMass;
        return true;
    }
    return false;
}

bool ZConstraintGroup::Strain(const ZConstraintBody& body, float& strain, int& count, uint16_t& particle) const
{
    if (m_lType != 1 || m_nCount == 0)
        return false;
    const SConstraintIndex* indices = body.Indices();
    const SConstraintProps* props = m_pSystem->m_pProps;
    const SParticleState* base = m_pSystem->m_pParticles + body.m_nFirstSlot;
    strain = 0.0f;
    particle = 0;
    for (int e = m_nFirst; e < m_nFirst + m_nCount; ++e) {
        const float scale = m_fStrainFactor * props[e].restSq;
        if (!(scale > 0.0f))
            continue;
        float d[3];
        VSub(d, base[indices[e].b].x, base[indices[e].a].x);
        // The squared ratio grows about twice as fast as the stretch, hence the final halving. At
        // stiffness 1, rest 2 and length 2.2 give 4.84/4 - 1 = 0.21, halved to 0.105 for a stretch
        // of 0.1. The result is a sum over the group, and count also includes constraints skipped
        // for a zero rest length.
        const float x = VDot(d, d) / scale - 1.0f;
        if (x >= 0.0f)
            strain += x;
        // Keeps the a end of the last stretched constraint, not of the most stretched one.
        if (x > 0.0f)
            particle = indices[e].a;
    }
    count = m_nCount;
    strain *= 0.5f;
    return true;
}

}  // namespace Fysix
