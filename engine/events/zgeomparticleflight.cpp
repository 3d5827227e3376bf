// The flight of a ZGeomParticle within one frame: the curve's place, the line tests against the
// scene with bounces, slides and rest, and the impact sounds.
#include "engine/events/zgeomparticle.h"

#include "engine/events/eventticks.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zroom.h"
#include "engine/scene/ztreegroup.h"
#include "engine/sound/dllsound.h"

#include <algorithm>
#include <cmath>

namespace {

// Distance along the normal by which a contact point is raised, so that the next line test starts
// off the surface and not on it.
constexpr float kSurfaceLift = 0.001f;
// Compared with a squared length: a step along the surface shorter than about 0.032 units counts
// as rest.
constexpr float kRestMove2 = 0.001f;

float Dot3(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Null when there is no engine data or the root is not a ZTreeGroup; Collide then flies on without
// line tests.
ZTreeGroup* FlightRoot()
{
    ZGEOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    return root && root->IsA<ZTreeGroup>() ? static_cast<ZTreeGroup*>(root) : nullptr;
}

ZBaseGeom* FlightRecord(uint32_t ref)
{
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    return buffer && ref ? buffer->GeomRefToBasePtr(ref) : nullptr;
}

}  // namespace

// Reads the curve without changing it, but turns the matrix in place, so each pass of Collide
// turns it a little further. The share of the turn grows with speed: 10 gives 0.5, and 20 or more
// gives the full turn.
void ZGeomParticle::CurvePlace(float* matrix, float* position, float now) const
{
    float velocity[3];
    m_Curve.GetPosVel(position, velocity, now / 1024.0f);
    if (!m_bAlignToVelocity)
        return;
    const float speed = vlen(velocity);
    // Without speed there is no flight direction, and the division below would be by zero.
    if (!(speed > 0.0f))
        return;
    // The nose (the z row) blends towards the reversed flight direction, the y row stays up.
    const float t = std::min(0.05f * speed, 1.0f);
    float dir[3], up[3] = {matrix[3], matrix[4], matrix[5]};
    for (int i = 0; i < 3; ++i)
        dir[i] = matrix[i] + (-velocity[i] / speed - matrix[i]) * t;
    createmat(matrix, dir, up);
}

void ZGeomParticle::ImpactSound(const COLI& hit, const float* matrix, float speed, uint32_t& first, uint32_t& later)
{
    // Loudness from speed: 5 or less is silent, 15 gives 0.5 and so a volume of 0.35, and 25 or
    // more gives the full 0.7.
    const float k = std::clamp((speed - 5.0f) / 20.0f, 0.0f, 1.0f);
    if (!(k != 0.0f))
        return;
    ZDllSound* module = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
    ZGEOM* surface = ZGEOM::RefToPtr(static_cast<unsigned long>(hit.m_rGeom));
    uint32_t sound = 0;
    // The first sound is used up before the later one gets a turn. It is cleared even if the room
    // test below then drops it. Collide passes copies made for the frame, so a frame plays each at
    // most once.
    if (first != 0) {
        sound = first;
        first = 0;
    } else if (later != 0 && surface && module && surface->ParentGroup()) {
        sound = later;
        later = 0;
    }
    // A surface that lies in no room takes no sound.
    ZGEOM* room = surface ? surface->m_pBaseGeom->GetOwnerRoom() : nullptr;
    if (sound == 0 || !room || !room->IsA<ZGROUP>())
        return;
    float m[9], point[3] = {hit.m_vHit[0], hit.m_vHit[1], hit.m_vHit[2]};
    mcpy(m, matrix);
    // The sound becomes a child of the room, so its placement is carried into the room's frame.
    room->GetLocalMatPos(m, point);
    const uint32_t ref = static_cast<ZGROUP*>(room)->AddSound3d(m, point, static_cast<int>(sound), 0, 0, 0);
    ZSoundObject* object = module && ref ? module->SRefToPtr(ref) : nullptr;
    if (!object)
        return;
    object->m_fVolume = std::clamp(0.7f * k, 0.0f, 1.0f);
    // A draw of 0.75 gives a pitch of 10, one of 0.5 gives none. An object here means the sound
    // module was found, so g_pSysInterface is not null.
    const int32_t pitch = static_cast<int32_t>((g_pSysInterface->FRand(__FILE__, __LINE__) - 0.5f) * 40.0f);
    object->m_iPitchDelta = pitch - object->m_iPitch;
    object->m_iPitch = pitch;
}

// Flies from the last place to the curve's place at now, one straight segment a pass. A hit
// restarts the curve from the contact and the loop flies on, until a segment is free, the passes
// are used up or the object rests.
void ZGeomParticle::Collide(float* matrix, float* from, int32_t now)
{
    ZBaseGeom* record = m_pGeom->m_pBaseGeom;
    // Kept so that the bit goes back as it was; every way out of the loop must restore it.
    const uint32_t ownBit = record->m_lControl & 0x1u;
    record->m_lControl &= ~0x1u;   // the flight never hits its own object
    uint32_t first = m_rFirstImpactSound, later = m_rImpactSound;
    // A setting of 3 allows three line tests: two hits that fly on and a third that ends the
    // frame. Settings of 0 and 1 both allow one test.
    int passesLeft = std::clamp(m_nCollisionPasses, 0, kMaxCollisionPasses) - 1;
    const float tNow = float(now);
    const float tPrev = g_pSysInterface ? float(g_pSysInterface->m_PrevFrameTime.secs) : tNow;
    ZTreeGroup* root = FlightRoot();
    float at[3] = {from[0], from[1], from[2]};
    float place[3];
    for (;;) {
        float to[3];
        CurvePlace(matrix, to, tNow);
        bool sliding = false;
        if (m_rContact && FlightRecord(m_rContact)) {
            const float move[3] = {to[0] - at[0], to[1] - at[1], to[2] - at[2]};
            // Negative when the step presses into the surface touched last. With normal (0,1,0)
            // and step (3,-2,0) this is -2, and the step left along the surface is (3,0,0).
            const float into = Dot3(move, m_vContactNormal);
            if (into < 0.0f) {
                float along[3];
                vaddscalar(along, move, m_vContactNormal, -into);
                if (vlen2(along) < kRestMove2) {
                    m_bResting = true;
                    record->m_lControl |= ownBit;
                    // Leaves without placing the geom, which stays where the last frame put it.
                    return;
                }
                for (int i = 0; i < 3; ++i)
                    to[i] = at[i] + along[i] + kSurfaceLift * m_vContactNormal[i];
                sliding = true;
            } else {
                // The step leads away from the surface, so the contact ends and the flight is free
                // again.
                m_rContact = 0;
            }
        } else {
            m_rContact = 0;
        }
        COLI coli;
        for (int i = 0; i < 3; ++i) {
            coli.m_vStart[i] = at[i];
            coli.m_vSegment[i] = to[i] - at[i];
        }
        if (!root || !root->ChkLineColi(&coli, 0, 1u, 0x200000, true, false)) {
            if (sliding) {
                float velocity[3];
                m_Curve.GetVel(velocity, tNow / 1024.0f);
                // The corrected place is off the curve, so a new curve starts there; otherwise
                // curve and object would drift apart.
                Restart(to, velocity, tNow);
            }
            for (int i = 0; i < 3; ++i)
                place[i] = to[i];
            break;
        }
        m_rContact = static_cast<uint32_t>(coli.m_rGeom);
        const float* c = coli.m_Triangle;
        const float e2[3] = {c[6] - c[0], c[7] - c[1], c[8] - c[2]};
        const float e1[3] = {c[3] - c[0], c[4] - c[1], c[5] - c[2]};
        float n[3];
        // The triangle's corners are in the surface's own frame, so the normal is turned into root
        // space before it is scaled to length 1. Swapping the two edges would flip it.
        vcross(n, e2, e1);
        if (ZBaseGeom* surface = FlightRecord(m_rContact))
            surface->GetRootVect(n);
        vnorm(n);
        for (int i = 0; i < 3; ++i)
            m_vContactNormal[i] = n[i];
        // With frames at 1000 and 1040 ticks and a fraction of 0.25, the hit is at tick 1010.
        const float tHit = tPrev + coli.m_fFraction * (tNow - tPrev);
        float v[3];
        m_Curve.GetVel(v, tHit / 1024.0f);
        for (int i = 0; i < 3; ++i)
            at[i] = coli.m_vHit[i] + kSurfaceLift * n[i];
        const float vn = Dot3(v, n);
        // Slide scales the part along the surface, bounce reverses and scales the part into it.
        // With n (0,1,0), slide 0.5 and bounce 0.3, a velocity of (4,-10,0) becomes (2,3,0).
        for (int i = 0; i < 3; ++i)
            v[i] = m_fSlide * (v[i] - n[i] * vn) - m_fBounce * n[i] * vn;
        // The speed passed is the one left after the hit, so an object with neither slide nor
        // bounce lands in silence.
        ImpactSound(coli, matrix, vlen(v), first, later);
        vaddscalar(v, n, kSurfaceLift);
        // A hit in the last hundredth of the segment leaves no time worth flying, so the frame
        // ends at the contact and the new curve starts at now.
        if (coli.m_fFraction > 0.99f || passesLeft <= 0) {
            Restart(at, v, tNow);
            for (int i = 0; i < 3; ++i)
                place[i] = at[i];
            break;
        }
        // Starts at the time of the hit, so the next pass flies only the rest of the frame.
        Restart(at, v, tHit);
        --passesLeft;
    }
    record->m_lControl |= ownBit;
    m_pGeom->SetRootTM(matrix, place);
}
