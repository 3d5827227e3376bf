// Whether an animation that moves the body fits the collision around it: a walk along its
// ground movement through the collision box.
#include "engine/actors/iklnkobj.h"

#include "engine/animphys/animmanager.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"

#include <cmath>

namespace {

// Tests an animation's ground movement by stepping along it through the locked collision box.
// Probes follow the floor, lines between them look for obstructions at low height, and a final box
// test checks the room for the body above. The shorter overload supplies the object's current root
// transform. The strip buffer is shared by all calls and is in use from lock to unlock.
constexpr unsigned kWalkCollision = 32;

// Strip space of the walk: at most 32 strips of a few triangles each.
constexpr unsigned kStripBuffer = 32 * 1024;
alignas(8) char s_aStripBuffer[kStripBuffer];

bool LineFree(ZCollisionBox& box, const float* from, const float* to)
{
    // The line query takes a start and an offset, not an end point; 0 means nothing was hit.
    const float delta[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    SExtendedImpactInfo hit;
    return box.CalcLineCollision(hit, from, delta, true) == 0;
}

}  // namespace

bool ZIKLNKOBJ::CanPlayAnimSegment(Animation::Header* header, float start, float end, bool mirrored)
{
    float matrix[9], position[3];
    GetRootTM(matrix, position);
    return CanPlayAnimSegment(header, start, end, matrix, position, mirrored, 0.0f, 0.0f);
}

// A false answer can also mean that the test could not run: no collision system, a box already
// locked, or no header.
bool ZIKLNKOBJ::CanPlayAnimSegment(Animation::Header* header, float start, float end, const float* rootMatrix,
                                   const float* rootPosition, bool mirrored, float, float)
{
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!collision || collision->IsCollisionBoxLocked() || !header)
        return false;
    float v[3] = {header->m_vTravel[0], header->m_vTravel[1], header->m_vTravel[2]};
    if (mirrored)
        v[0] = -v[0];
    float q[4], sampled[3];
    header->GetGround(Animation::manager, (end - start) * 0.5f, q, sampled, mirrored);
    // The longer of the header's travel and the sampled movement is used, turned by the root
    // matrix.
    if (vlen(sampled) > vlen(v))
        vmmul(v, sampled, rootMatrix);
    else
        vmmul(v, rootMatrix);
    v[1] = 0.0f;
    const float length = vlen(v);
    // An animation that hardly moves over the ground passes without any collision test.
    if (!(length >= 0.01f))
        return true;
    const float walk = length + 30.0f;
    vsetlen(v, walk);
    // Rounds so that each step is shorter than 25 units: a length of 100 gives a walk of 130, n =
    // 6 and steps of about 21.7.
    const int n = int(walk / 25.0f + 1.0f);
    const float step[3] = {v[0] / float(n), 0.0f, v[2] / float(n)};

    ZCollisionBox* box = collision->LockCollisionBox(s_aStripBuffer, kStripBuffer);
    if (!box)
        return false;
    float boxMatrix[9];
    const float up[3] = {0.0f, 1.0f, 0.0f};
    createmat(boxMatrix, v, up);
    const float centre[3] = {rootPosition[0] + v[0] * 0.5f, rootPosition[1] + 90.0f, rootPosition[2] + v[2] * 0.5f};
    // The ground may rise or fall by up to 25 per probe, so the box grows in height with the
    // number of steps.
    float half[3] = {30.0f, float(n) * 25.0f + 90.0f, walk * 0.5f};
    box->SetBox(boxMatrix, centre, half);
    // The walk looks at the collision that bodies walk on and bump into (collision bit 32).
    box->GetStrips(kWalkCollision);

    float s[3] = {rootPosition[0], rootPosition[1] + 25.0f, rootPosition[2]};
    float p[3] = {s[0], s[1], s[2]};
    float highest = p[1];
    bool fits = true;
    for (int i = 0; i <= n && fits; ++i) {
        // A line is tested only when the height has drifted more than 25 from the last tested
        // point, or at the end; level ground needs just one long line.
        if (std::fabs(p[1] - s[1]) > 25.0f || i == n) {
            if (!LineFree(*box, s, p)) {
                fits = false;
                // Leaves the loop instead of returning, so that the box is still unlocked below.
                break;
            }
            s[0] = p[0];
            s[1] = p[1];
            s[2] = p[2];
        }
        SExtendedImpactInfo ground;
        const float down[3] = {0.0f, -50.0f, 0.0f};
        // The probe starts 25 above the last ground and reaches 50 down, so a gap or a drop of
        // more than 25 fails.
        if (!box->CalcLineCollision(ground, p, down, true)) {
            fits = false;
            break;
        }
        p[0] += step[0];
        p[2] += step[2];
        p[1] = ground.m_vHit[1] + 25.0f;
        if (p[1] > highest)
            highest = p[1];
    }
    if (fits) {
        // The body box spans 50 to 180 above the highest probe point, which is itself 25 above its
        // ground, so low steps do not count as obstructions.
        const float raised[3] = {centre[0], highest + 115.0f, centre[2]};
        half[1] = 65.0f;
        fits = box->CheckBoxCollision(boxMatrix, raised, half) == 0;
    }
    collision->UnlockCollisionBox(box);
    return fits;
}
