// The human figure's joint limits: hip and shoulder cones, knee and elbow wedges, elbow
// handedness and the knee and foot separation, run at the start of every relaxation iteration.
#include "engine/animphys/particlesystem.h"
#include "engine/animphys/physgeom.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"

#include <cmath>
#include <cstring>

namespace {

float Dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void Sub(float* out, const float* a, const float* b)
{
    for (int k = 0; k < 3; ++k)
        out[k] = a[k] - b[k];
}

// A frame from its z, y and x rows, in the engine's storage order.
void SetFrame(float* m, const float* z, const float* y, const float* x)
{
    std::memcpy(m, z, 12);
    std::memcpy(m + 3, y, 12);
    std::memcpy(m + 6, x, 12);
}

// A bone frame: z along the bone from `from` to `to`, x := norm(R × z), y := z × x.
void BoneFrame(float* m, const float* from, const float* to, const float* right)
{
    float z[3];
    Sub(z, to, from);
    vnorm(z);
    float x[3];
    vcross(x, right, z);
    vnorm(x);
    float y[3];
    vcross(y, z, x);
    SetFrame(m, z, y, x);
}

// Moves the joint and its two reference particles against the child so that the child reaches
// the target T along n by 75 % of A. minS is the least effective inverse mass acted on.
void Distribute(int j, int a, int b, int c, const float* target, const float* n, float amount, float minS,
                Particle* p)
{
    float* xj = p[j].x;
    float* xa = p[a].x;
    float* xb = p[b].x;
    float e1[3];
    float e2[3];
    float e3[3];
    // The target is written as the joint plus J, K and L times the edges e1, e2 and their cross
    // product, which ties it to the three particles. If they lie on one line there is no solution
    // and nothing moves.
    Sub(e1, xa, xj);
    Sub(e2, xb, xj);
    vcross(e3, e1, e2);
    const float m1[9] = {e1[0], e1[1], e1[2], e2[0], e2[1], e2[2], e3[0], e3[1], e3[2]};
    float rel[3];
    Sub(rel, target, xj);
    float jkl[3];
    if (!Solve3x3System(m1, rel, jkl))
        return;
    const float J = jkl[0];
    const float K = jkl[1];
    const float L = jkl[2];
    // f is a helper point off the plane of the three particles. It has no mass, so the second
    // solve splits the push n along the lines from f to the particles, and its share L is carried
    // by them.
    const float f[3] = {xj[0] + e3[0], xj[1] + e3[1], xj[2] + e3[2]};
    float fj[3];
    float fa[3];
    float fb[3];
    Sub(fj, xj, f);
    Sub(fa, xa, f);
    Sub(fb, xb, f);
    const float m2[9] = {fj[0], fj[1], fj[2], fa[0], fa[1], fa[2], fb[0], fb[1], fb[2]};
    float s[3];
    if (!Solve3x3System(m2, n, s))
        return;
    const float mj = p[j].mass;
    const float ma = p[a].mass;
    const float mb = p[b].mass;
    const float mc = p[c].mass;
    float uj[3];
    float ua[3];
    float ub[3];
    const float rest = 1.0f - J - K - L;
    for (int k = 0; k < 3; ++k) {
        uj[k] = n[k] * rest / mj + fj[k] * s[0] * L / mj;
        ua[k] = n[k] * J / ma + fa[k] * s[1] * L / ma;
        ub[k] = n[k] * K / mb + fb[k] * s[2] * L / mb;
    }
    float dUa[3];
    float dUb[3];
    // The two cross products tell how e3 turns when a and b move relative to the joint, to first
    // order; delta is then the target's shift per unit of lambda.
    Sub(dUa, ua, uj);
    Sub(dUb, ub, uj);
    float c1[3];
    float c2[3];
    vcross(c1, dUa, e2);
    vcross(c2, e1, dUb);
    float delta[3];
    for (int k = 0; k < 3; ++k)
        delta[k] = rest * uj[k] + J * ua[k] + K * ub[k] + L * (uj[k] + c1[k] + c2[k]);
    // S adds the child's own inverse mass to the target's shift along n, so lambda closes 75 % of
    // the gap: of a gap of 4, about 3. A tiny S would throw the particles far away, hence the
    // lower limit.
    const float S = Dot(delta, n) + 1.0f / mc;
    if (std::fabs(S) < minS)
        return;
    const float lambda = 0.75f * amount / S;
    float* xc = p[c].x;
    for (int k = 0; k < 3; ++k) {
        xj[k] += uj[k] * lambda;
        xa[k] += ua[k] * lambda;
        xb[k] += ub[k] * lambda;
        xc[k] -= n[k] * lambda / mc;
    }
}

// The wedge of AdjustCone5 (across = 0, the frame's x) and AdjustCone6 (across = 1, its y).
void AdjustWedge(int j, int a, int b, int c, const float* frame, float c0, int across, Particle* p)
{
    float rel[3];
    Sub(rel, p[c].x, p[j].x);
    float l[3];
    vmtmul(l, rel, frame);
    // side is the offset across the wedge and lz the one along its middle. Inside, or behind the
    // joint, nothing is done; with c0 = 1 the wedge reaches 45 degrees to either side.
    const float side = l[across];
    const float lz = l[2];
    if (lz < 0.0f || std::fabs(side * c0) < lz)
        return;
    float local[3] = {l[0], l[1], l[2]};
    if (side >= 0.0f) {
        // Drops a perpendicular onto the wedge's edge, leaving the third coordinate alone. With c0
        // = 1, side = 10 and lz = 4, h is 3 and the target lands on the edge at (7, 7). The other
        // branch mirrors this for negative sides.
        const float h = (side * c0 - lz) / (c0 * c0 + 1.0f);
        if (h > 0.0f) {
            local[across] = side - h * c0;
            local[2] = lz + h;
        } else {
            local[across] = 0.000001f;
            local[2] = c0 * 0.000001f;
        }
    } else {
        const float h = (-lz - side * c0) / (c0 * c0 + 1.0f);
        if (h > 0.0f) {
            local[across] = side + h * c0;
            local[2] = lz + h;
        } else {
            local[across] = -0.000001f;
            local[2] = c0 * 0.000001f;
        }
    }
    float world[3];
    vmmul(world, local, frame);
    const float target[3] = {p[j].x[0] + world[0], p[j].x[1] + world[1], p[j].x[2] + world[2]};
    float n[3];
    Sub(n, p[c].x, target);
    // The child is practically at its target; normalising so short a vector would give a
    // meaningless direction.
    if (Dot(n, n) < 0.00000000001f)
        return;
    const float amount = vnorm(n);
    // Distribute divides by all four masses.
    if (p[j].mass == 0.0f || p[a].mass == 0.0f || p[b].mass == 0.0f || p[c].mass == 0.0f)
        return;
    Distribute(j, a, b, c, target, n, amount, 0.000001f, p);
}

// Pushes two particles apart along R while they are closer than 10 along it.
void KeepApart(Particle& left, Particle& right, const float* r)
{
    float d[3];
    Sub(d, right.x, left.x);
    // The distance is signed, so crossed legs count as too close and are pushed back as well. Each
    // call closes a tenth of what is lacking: s = 4 moves each side 0.3, giving 4.6. Masses are
    // ignored.
    const float s = Dot(d, r);
    if (s >= 10.0f)
        return;
    vaddscalar(left.x, r, 0.1f * (s / 2.0f - 5.0f));
    vaddscalar(right.x, r, 0.1f * (5.0f - s / 2.0f));
}

}  // namespace

// Keeps the child in front of the plane through the joint, moving both in inverse proportion to
// their masses and closing 75 % of the gap. With a joint of mass 2, a child of mass 1 and d = -4,
// the joint moves back 1 and the child forward 2.
void AdjustPlane2(int joint, int child, const float* frame, Particle* p)
{
    const float* n = frame;  // the z row
    float rel[3];
    Sub(rel, p[child].x, p[joint].x);
    const float d = Dot(rel, n);
    if (d > 0.0f)
        return;
    const float mc = p[child].mass;
    const float mj = p[joint].mass;
    const float k = d * mc / (mc + mj);
    vaddscalar(p[joint].x, n, 0.75f * k);
    vaddscalar(p[child].x, n, 0.75f * (k - d));
}

// Limits the child to an elliptical cone about the frame's axis. An offset outside is projected
// onto the cone's ray on the same side, and Distribute closes the gap. With both cotangents 1 and
// a local offset of (3, 0, 1), the ray is (1, 0, 1) and the target (2, 0, 2).
void AdjustCone4(int j, int a, int b, int c, const float* frame, float cotA, float cotB, Particle* p)
{
    float rel[3];
    Sub(rel, p[c].x, p[j].x);
    float l[3];
    vmtmul(l, rel, frame);
    // Scaling by the cotangents turns the ellipse into a circle whose radius equals the height
    // l[2], so one comparison covers both widths.
    const float e = l[0] * cotA;
    const float g = l[1] * cotB;
    if (l[2] > 0.0f && e * e + g * g <= l[2] * l[2])
        return;
    float dir[2] = {e, g};
    v2norm(dir);
    const float onCone[3] = {dir[0] / cotA, dir[1] / cotB, 1.0f};
    float w[3];
    vmmul(w, onCone, frame);
    const float ww = Dot(w, w);
    if (ww < 0.00000001f)
        return;
    const float along = Dot(rel, w) / ww;
    const float target[3] = {p[j].x[0] + w[0] * along, p[j].x[1] + w[1] * along, p[j].x[2] + w[2] * along};
    float n[3];
    Sub(n, p[c].x, target);
    const float amount = vnorm(n);
    Distribute(j, a, b, c, target, n, amount, 0.00012207f, p);
}

void AdjustCone5(int j, int a, int b, int c, const float* frame, float cotA, float, Particle* p)
{
    AdjustWedge(j, a, b, c, frame, cotA, 0, p);
}

void AdjustCone6(int j, int a, int b, int c, const float* frame, float, float cotB, Particle* p)
{
    AdjustWedge(j, a, b, c, frame, cotB, 1, p);
}

// The rule of AdjustPlane2 for two bare points: b must lie in front of a along n. With equal
// masses and e = -2 each moves 0.75, leaving -0.5.
void ZeroOutPoints2(float* a, float* b, float ma, float mb, const float* n)
{
    float d[3];
    Sub(d, b, a);
    const float e = Dot(d, n);
    if (e > 0.0f)
        return;
    const float k = e * mb / (ma + mb);
    vaddscalar(a, n, 0.75f * k);
    vaddscalar(b, n, 0.75f * (k - e));
}

// Keeps the triple product of the offsets from a to c, d and e from being positive, so e stays on
// one side of the plane through a, c and d. Swapping c and d swaps the permitted side.
void ConstrainedParticleSystem::EnforceCrossDotConstraint(int a, int c, int d, int e)
{
    Particle* p = particles;
    float A[3];
    float B[3];
    float C[3];
    Sub(A, p[c].x, p[a].x);
    Sub(B, p[d].x, p[a].x);
    Sub(C, p[e].x, p[a].x);
    float n1[3];
    float n2[3];
    float n3[3];
    vcross(n1, A, B);
    vcross(n2, B, C);
    vcross(n3, C, A);
    const float v = Dot(C, n1);
    const float D = Dot(n1, n1) + Dot(n2, n2) + Dot(n3, n3);
    if (!(v > 0.0f) || !(std::fabs(D) > 0.00001f))
        return;
    // n2, n3 and n1 are the gradients of v for c, d and e, and a takes the opposite of their sum,
    // so the four shifts cancel out. The step is partial and ignores masses.
    const float lambda = -0.35f * v / D;
    for (int k = 0; k < 3; ++k) {
        p[c].x[k] += n2[k] * lambda;
        p[d].x[k] += n3[k] * lambda;
        p[e].x[k] += n1[k] * lambda;
        p[a].x[k] -= (n1[k] + n2[k] + n3[k]) * lambda;
    }
}

// Works from the hips outwards, each joint seeing the particles as the previous ones left them, so
// the bone frames of knees and elbows must be built after their hips and shoulders are adjusted.
void ConstrainedParticleSystem::EnforceJointLimits()
{
    if (m_iNumParticles < 16)
        return;
    Particle* p = particles;
    float frame[9];
    float cone[9];

    // Pelvis frame: down, right, forward.
    float down[3];
    // Sums serve instead of midpoints, since normalising removes the factor of two.
    for (int k = 0; k < 3; ++k)
        down[k] = (p[8].x[k] + p[9].x[k]) - (p[5].x[k] + p[6].x[k]);
    vnorm(down);
    float right[3];
    Sub(right, p[9].x, p[8].x);
    vnorm(right);
    float forward[3];
    vcross(forward, right, down);
    vnorm(forward);
    SetFrame(frame, down, right, forward);

    mmmul(cone, t[0], frame);
    // The plane comes first because it draws a thigh pointing backwards towards the front half
    // before the cone is applied.
    AdjustPlane2(8, 12, cone, p);
    AdjustCone4(8, 5, 9, 12, cone, alphax[0], alphay[0], p);
    mmmul(cone, t[1], frame);
    AdjustPlane2(9, 13, cone, p);
    AdjustCone4(9, 6, 8, 13, cone, alphax[1], alphay[1], p);

    // Knees.
    BoneFrame(frame, p[8].x, p[12].x, right);
    // The first range, -165 to -5 degrees, lets the knee bend one way only and aims for a slight
    // bend at least. AdjustCone5 applies that range and AdjustCone6 the narrow sideways one.
    mmmul(cone, t[2], frame);
    AdjustCone5(12, 8, 9, 14, cone, alphax[2], alphay[2], p);
    AdjustCone6(12, 8, 9, 14, cone, alphax[2], alphay[2], p);
    BoneFrame(frame, p[9].x, p[13].x, right);
    mmmul(cone, t[3], frame);
    AdjustCone5(13, 9, 8, 15, cone, alphax[3], alphay[3], p);
    AdjustCone6(13, 9, 8, 15, cone, alphax[3], alphay[3], p);

    // Shoulder 3 and elbow 7.
    float J[3];
    Sub(J, p[3].x, p[2].x);
    vnorm(J);
    float K[3];
    for (int k = 0; k < 3; ++k)
        K[k] = (p[2].x[k] + p[3].x[k]) - (p[5].x[k] + p[6].x[k]);
    vnorm(K);
    float L[3];
    vcross(L, K, J);
    float K2[3];
    vcross(K2, J, L);
    SetFrame(frame, J, K2, L);
    mmmul(cone, t[4], frame);
    AdjustPlane2(3, 7, cone, p);
    AdjustCone4(3, 6, 1, 7, cone, alphax[4], alphay[4], p);
    BoneFrame(frame, p[3].x, p[7].x, right);
    mmmul(cone, t[5], frame);
    // Only the second angle range limits the elbow here; the first merely tilts the cone's frame.
    AdjustCone6(7, 3, 6, 11, cone, alphax[5], alphay[5], p);
    // Each pass corrects partially, and both calls move particles 3, 6 and 11, so one disturbs the
    // other; alternating them lets the two settle together.
    for (int i = 0; i < 4; ++i) {
        EnforceCrossDotConstraint(3, 7, 6, 11);
        EnforceCrossDotConstraint(3, 6, 1, 11);
    }

    // Shoulder 2 and elbow 4.
    const float negJ[3] = {-J[0], -J[1], -J[2]};
    // Negating two rows points the axis out of the other shoulder and keeps the handedness. It
    // also mirrors the second range, so cone 6 holds -40 to 80 where cone 4 holds -80 to 40.
    const float negK2[3] = {-K2[0], -K2[1], -K2[2]};
    SetFrame(frame, negJ, negK2, L);
    mmmul(cone, t[6], frame);
    AdjustPlane2(2, 4, cone, p);
    AdjustCone4(2, 5, 1, 4, cone, alphax[6], alphay[6], p);
    BoneFrame(frame, p[2].x, p[4].x, right);
    mmmul(cone, t[7], frame);
    AdjustCone6(4, 2, 5, 10, cone, alphax[7], alphay[7], p);
    for (int i = 0; i < 4; ++i) {
        // The middle arguments are swapped against the other arm, because mirroring the body
        // reverses the sign of the triple product.
        EnforceCrossDotConstraint(2, 5, 4, 10);
        EnforceCrossDotConstraint(2, 1, 5, 10);
    }

    // The direction is the hip line measured at the start of this call, not one updated by the
    // limits above.
    KeepApart(p[12], p[13], right);
    KeepApart(p[14], p[15], right);
}
