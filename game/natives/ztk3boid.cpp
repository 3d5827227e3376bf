/*
 * Switches a boid's behaviours on and off and writes its movement settings for scripts. Natives
 * resolve the REF through BoidOf and do nothing when it names no boid; the two that return a value
 * then give -1 or a zero vector. Plain settings go straight into the boid's fields and mask bits,
 * while behaviours with parameters of their own go through its Enable methods. On() reads the
 * script's switch word for both.
 */
#include "game/natives/ztk3boid.h"

#include "engine/animphys/bonemodifier.h"
#include "engine/scene/geom.h"
#include "engine/script/scriptrefs.h"
#include "engine/foundation/fasttrig.h"
#include "game/actors/tk3boid.h"

#include <cmath>

namespace {

ZTK3Boid* BoidOf(REF ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(static_cast<unsigned long>(ref)) : nullptr;
    // The static_cast checks nothing itself, so IsA must come first; a REF to another kind of geom
    // gives null just like REF 0.
    return geom && geom->IsA<ZTK3Boid>() ? static_cast<ZTK3Boid*>(geom) : nullptr;
}

// An on/off argument: the whole 32-bit word, 0 meaning off.
bool On(int word)
{
    // So 0x100 is on here, while Ztk3Actor__Togglelightswitch, which keeps only the low byte,
    // takes it as off.
    return word != 0;
}

}  // namespace

void Ztk3Boid__Die(REF boid)
{
    // Only the state field is written; no behaviour is switched off by this call.
    if (ZTK3Boid* b = BoidOf(boid))
        b->m_eBoidState = 0;
}

float Ztk3Boid__Getdistancefrombonetoobject(REF boid, int bone, REF object)
{
    ZTK3Boid* b = BoidOf(boid);
    // A negative value marks failure, since 0 can be a real distance.
    return b ? b->GetDistanceFromBoneToObject(bone, static_cast<unsigned long>(object)) : -1.0f;
}

ZVector3<float> Ztk3Boid__Getfacing(REF boid)
{
    ZVector3<float> facing{};
    if (ZTK3Boid* b = BoidOf(boid))
        facing = {b->m_vFacing[0], b->m_vFacing[1], b->m_vFacing[2]};
    return facing;
}

void Ztk3Boid__Disableboid(REF boid)
{
    if (ZTK3Boid* b = BoidOf(boid))
        b->DisableBoid();
}

void Ztk3Boid__Shootintoground(REF boid)
{
    if (ZTK3Boid* b = BoidOf(boid))
        b->ShootIntoGround();
}

void Ztk3Boid__Disableallbehaviors(REF boid)
{
    if (ZTK3Boid* b = BoidOf(boid))
        b->DisableAllBehaviors();
}

void Ztk3Boid__Updatelocalspace(REF boid, int on)
{
    // The mask also carries the constant force, banking and drag release bits, so just this one
    // bit is set or cleared.
    if (ZTK3Boid* b = BoidOf(boid))
        b->m_lMask = On(on) ? (b->m_lMask | ZTK3Boid::kUpdateLocalSpace) : (b->m_lMask & ~ZTK3Boid::kUpdateLocalSpace);
}

void Ztk3Boid__Setminmaxspeed(REF boid, float minimum, float maximum)
{
    if (ZTK3Boid* b = BoidOf(boid)) {
        // Both limits are stored as given, without ordering or clamping.
        b->m_fMinSpeed = minimum;
        b->m_fMaxSpeed = maximum;
    }
}

void Ztk3Boid__Resetspeed(REF boid)
{
    if (ZTK3Boid* b = BoidOf(boid))
        for (float& v : b->m_vVelocity)
            v = 0.0f;
}

void Ztk3Boid__Setminmaxforce(REF boid, float minimum, float maximum)
{
    if (ZTK3Boid* b = BoidOf(boid)) {
        b->m_fMinForce = minimum;
        b->m_fMaxForce = maximum;
    }
}

void Ztk3Boid__Setvisionrangeandangle(REF boid, float range, float angle)
{
    // The cosine of half the angle (0.008726645 is pi / 360), with the engine's fast cosine.
    if (ZTK3Boid* b = BoidOf(boid)) {
        b->m_fVisionRange = range;
        b->m_fVisionAngle = angle;
        // This value is derived from the angle, so code that changes one must change the other. An
        // angle of 120 gives 1.0472 radians and a cosine of about 0.5.
        b->m_fVisionCos = fast_cos(angle * 0.008726645f);
    }
}

void Ztk3Boid__Applyconstantforce(REF boid, float x, float y, float z, int on)
{
    ZTK3Boid* b = BoidOf(boid);
    if (!b)
        return;
    // The vector is stored whichever way the switch goes, so a call that turns the force off also
    // replaces the earlier one.
    b->m_vConstantForce[0] = x;
    b->m_vConstantForce[1] = y;
    b->m_vConstantForce[2] = z;
    b->m_lMask = On(on) ? (b->m_lMask | ZTK3Boid::kConstantForce) : (b->m_lMask & ~ZTK3Boid::kConstantForce);
}

void Ztk3Boid__Enablebanking(REF boid, int on)
{
    if (ZTK3Boid* b = BoidOf(boid))
        b->m_lMask = On(on) ? (b->m_lMask | ZTK3Boid::kBanking) : (b->m_lMask & ~ZTK3Boid::kBanking);
}

void Ztk3Boid__Setforceconstraint(REF boid, float x, float y, float z)
{
    ZTK3Boid* b = BoidOf(boid);
    if (!b)
        return;
    const float c[3] = {x, y, z};
    for (int k = 0; k < 3; ++k) {
        // The factor is kept and also applied at once to the current velocity: (1, 0, 1) stops
        // movement along y, and a second call with 0.5 halves the velocity again.
        b->m_vForceConstraint[k] = c[k];
        b->m_vVelocity[k] *= c[k];
    }
}

void Ztk3Boid__Enableseparation(REF boid, float distance, int on)
{
    if (ZTK3Boid* b = BoidOf(boid))
        b->EnableSeparation(distance, On(on));
}

void Ztk3Boid__Enablecohesion(REF boid, int on)
{
    if (ZTK3Boid* b = BoidOf(boid))
        b->EnableCohesion(On(on));
}

void Ztk3Boid__Enableallignment(REF boid, int on)
{
    if (ZTK3Boid* b = BoidOf(boid))
        b->EnableAllignment(On(on));
}

void Ztk3Boid__Enableflee(REF boid, REF source, float distance, int on)
{
    // Without a source nothing changes, not even switching off.
    ZTK3Boid* b = source ? BoidOf(boid) : nullptr;
    if (b)
        b->EnableFlee(static_cast<unsigned long>(source), distance, On(on));
}

void Ztk3Boid__Enablefall(REF boid, float x, float y, float z, int on)
{
    if (ZTK3Boid* b = BoidOf(boid))
        b->EnableFall(x, y, z, On(on));
}

void Ztk3Boid__Enablestayinbox(REF boid, REF box, int on)
{
    // As with fleeing, a box REF of 0 drops the whole call, even one that switches off.
    ZTK3Boid* b = box ? BoidOf(boid) : nullptr;
    if (b)
        b->EnableStayInBox(static_cast<unsigned long>(box), On(on));
}

void Ztk3Boid__Enablestayinspherepos(REF boid, ZVector3<float> centre, float radius, int on)
{
    // Passes the vector as three consecutive floats, so x, y and z must stay adjacent. The pointer
    // leads into this call's own copy and is valid only until it returns.
    if (ZTK3Boid* b = BoidOf(boid))
        b->EnableStayInSphere(&centre.x, radius, On(on));
}

void Ztk3Boid__Enablestayinsphere(REF boid, REF centre, float radius, int on)
{
    // Switching on needs a centre that resolves.
    ZTK3Boid* b = BoidOf(boid);
    // Switching off skips the centre check, so a sphere whose centre geom is gone can still be
    // turned off.
    if (b && (!On(on) || GetGeom(centre)))
        b->EnableStayInSphere(static_cast<unsigned long>(centre), radius, On(on));
}

void Ztk3Boid__Enablefollowwaypoints(REF boid, REF list, float radius, int endMode, int on)
{
    // A list REF of 0 drops the call in both directions. The end mode is cut to its low byte, so
    // 256 arrives as 0.
    ZTK3Boid* b = list ? BoidOf(boid) : nullptr;
    if (b)
        b->EnableFollowWaypoints(static_cast<unsigned long>(list), radius, uint8_t(endMode), On(on));
}

void Ztk3Boid__Enablewander2D(REF boid, float jitter, float radius, float sideOffset, float distance, int on)
{
    if (ZTK3Boid* b = BoidOf(boid))
        b->EnableWander2D(jitter, radius, sideOffset, distance, On(on));
}

void Ztk3Boid__Enableseekref(REF boid, REF target, int on)
{
    // Switching on needs a target REF.
    ZTK3Boid* b = BoidOf(boid);
    // The target is only compared with 0 here, not resolved as the sphere's centre is.
    if (b && (target || !On(on)))
        b->EnableSeek(static_cast<unsigned long>(target), On(on));
}

void Ztk3Boid__Enableseekpos(REF boid, ZVector3<float> position, int on)
{
    if (ZTK3Boid* b = BoidOf(boid))
        b->EnableSeek(&position.x, On(on));
}

void Ztk3Boid__Enablefallbehavior(REF boid, float x, float y, float z, int on)
{
    // A second script name for the same behaviour; forwarding keeps the two alike.
    Ztk3Boid__Enablefall(boid, x, y, z, on);
}

void Ztk3Boid__Setdragtarget(REF boid, REF body, int bone, ZVector3<float> offset)
{
    if (ZTK3Boid* b = BoidOf(boid))
        b->SetDragTarget(static_cast<unsigned long>(body), uint8_t(bone), &offset.x);
}

void Ztk3Boid__Releasedragtarget(REF boid, int asRagdoll)
{
    ZTK3Boid* b = BoidOf(boid);
    if (!b)
        return;
    // Both bits are cleared first, so a ragdoll request left from an earlier release does not
    // carry over when asRagdoll is 0. This native only marks the release in the mask and does not
    // carry it out.
    b->m_lMask &= ~(ZTK3Boid::kReleaseDrag | ZTK3Boid::kReleaseAsRagdoll);
    b->m_lMask |= ZTK3Boid::kReleaseDrag;
    if (On(asRagdoll))
        b->m_lMask |= ZTK3Boid::kReleaseAsRagdoll;
}

void Ztk3Boid__Setpos(REF boid, float x, float y, float z)
{
    if (ZTK3Boid* b = BoidOf(boid))
        b->SetPos(x, y, z);
}

void Ztk3Boid__Setglobalbonescale(REF boid, float scale)
{
    ZTK3Boid* b = BoidOf(boid);
    // The bone modifier may be absent, and a NaN or infinite scale is refused; zero and negative
    // scales pass.
    if (b && b->m_pBoneModify && std::isfinite(scale))
        b->m_pBoneModify->m_fGlobalScale = scale;
}
