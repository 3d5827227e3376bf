/*
 * Turns script calls on actors and bodies into changes to the engine's objects. A native resolves
 * its REFs first; when one it needs fails, it changes nothing and returns a fallback value if it
 * has a result. Steps that several natives share sit in the Za helpers: a bit in m_Mask1, a state
 * change, the follow-up to a path request and the search for the player's camera. Poses travel as
 * a matrix of nine floats with a position of three, and nothing is kept here between calls.
 */
#include "game/natives/zactor.h"

#include "engine/actors/actor.h"
#include "engine/actors/actorboid.h"
#include "engine/actors/humanboid.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/events/basecamera.h"
#include "engine/events/checkvisible.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/zboxprim.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/zgroup.h"
#include "engine/script/natives/scriptflag.h"
#include "engine/script/scriptrefs.h"
#include "game/actors/tk3actor.h"
#include "game/player/tesker3.h"
#include "game/player/cameras/tk3camera.h"

namespace {

// Radians per degree: 90 degrees times this gives about 1.5708.
constexpr float kZaDegrees = 0.01745329f;
// Below this much of the way left, a path request's entry 2 is taken as entry 1.
constexpr float kZaShortWalk = 65.0f;

// Changes the given bit and keeps the others: with m_Mask1 at 5 and bit 4, off leaves 1, and on
// leaves 5.
void ZaSetMask1(REF actor, uint32_t bit, bool on)
{
    if (ZActor* a = GetZActor(actor))
        a->m_Mask1 = on ? (a->m_Mask1 | bit) : (a->m_Mask1 & ~bit);
}

void ZaSetState(REF actor, int state)
{
    if (ZActor* a = GetZActor(actor))
        a->SetActorState(state);
}

// What a taken path request sets; answers the request's result.
int ZaAfterPathRequest(ZActor* actor, int result, float speed, int set, int entry)
{
    // Only a result of 2 goes on to set speed and move set. Any other result goes back to the
    // script as it is, and the actor keeps the speed and move set he had.
    if (result != 2)
        return result;
    // The boid is read after the request has run, so the way left is that of the new path. With 50
    // left, entry 2 becomes 1; with exactly 65 it stays 2. Without a boid the entry is used as
    // given.
    if (entry == 2 && actor->m_pBoid && actor->m_pBoid->TotalRemaining() < kZaShortWalk)
        entry = 1;
    actor->SetMoveSpeedMultiplier(speed);
    actor->SetMoveSet(set, entry, false);
    return 2;
}

// The camera that hosts the player's camera controller.
ZCAMERA* ZaControllerCamera()
{
    // Each link can be missing: the game data, the player, the player's class and his controller.
    // A null at any of them ends in a null camera, which the callers test for.
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    ZTesker3* tesker = geom_cast<ZTesker3>(player);
    return tesker && tesker->m_pCameraController ? tesker->m_pCameraController->Camera() : nullptr;
}

}  // namespace

void Zactor__Setscriptpaused(REF actor, int paused)
{
    // This flag lives in m_Mask2, which ZaSetMask1 does not touch, so the bit is set and cleared
    // here.
    if (ZActor* a = GetZActor(actor))
        a->m_Mask2 = ScriptFlag(paused) ? (a->m_Mask2 | ZActor::kMask2ScriptPaused) : (a->m_Mask2 & ~ZActor::kMask2ScriptPaused);
}

void Zactor__Setmoveset(REF actor, int set, int entry)
{
    if (ZActor* a = GetZActor(actor))
        a->SetMoveSet(set, entry, false);
}

void Zactor__Stopmovementatdistance(REF actor, float distance)
{
    if (ZActor* a = GetZActor(actor))
        a->StopMovementAtDistance(distance);
}

void Zactor__Setmovespeedmultiplier(REF actor, float value)
{
    if (ZActor* a = GetZActor(actor))
        a->SetMoveSpeedMultiplier(value);
}

// Gives the same value as Getboidspeed; the leading int is not read.
float Zactor__Getactorspeed(int, REF actor)
{
    ZActor* a = GetZActor(actor);
    return a ? a->GetBoidSpeed() : 0.0f;
}

void Zactor__Dontstop(REF actor, int on)
{
    ZaSetMask1(actor, ZActor::kMaskDoNotStop, ScriptFlag(on));
}

int Zactor__Movetoposq(REF actor, ZVector3<float> position, float speed, int set, int entry)
{
    ZActor* a = GetZActor(actor);
    // 1 is also the answer for a REF that names no actor, so a script cannot take it for the 2 of
    // a request that was taken.
    if (!a)
        return 1;
    return ZaAfterPathRequest(a, a->MoveToPosition(&position.x, nullptr), speed, set, entry);
}

int Zactor__Movetolocationq(REF actor, REF location, float speed, int set, int entry)
{
    ZActor* a = GetZActor(actor);
    ZGEOM* where = GetGeom(location);
    if (!a || !where)
        return 1;
    float matrix[9], position[3];
    where->GetRootTM(matrix, position);
    // A box supplies a position through CalcPositionInBox, while any other geom is walked to at
    // its root position.
    if (ZBoxPrimitive* box = geom_cast<ZBoxPrimitive>(where))
        box->CalcPositionInBox(position);
    // The direction is the first three matrix entries negated: an identity matrix gives -1, 0, 0.
    // Movetoposq has no geom to take one from and passes null.
    const float direction[3] = {-matrix[0], -matrix[1], -matrix[2]};
    return ZaAfterPathRequest(a, a->MoveToPosition(position, direction), speed, set, entry);
}

void Zactor__Stoppath(REF actor)
{
    if (ZActor* a = GetZActor(actor))
        a->RemovePath(2, 3, false);
}

void Zactor__Setstopdistance(REF actor, float distance)
{
    if (ZActor* a = GetZActor(actor))
        a->SetStopDistance(distance);
}

void Zactor__Setpathnotify(REF actor, float distance)
{
    if (ZActor* a = GetZActor(actor))
        a->SetPathNotify(distance);
}

void Zactor__Setupdateposition(REF actor, int on)
{
    ZaSetMask1(actor, ZActor::kMaskPositionUpdates, ScriptFlag(on));
}

void Zactor__Lockmovement(REF actor)
{
    ZaSetMask1(actor, ZActor::kMaskLocked, true);
}

void Zactor__Unlockmovement(REF actor)
{
    ZaSetMask1(actor, ZActor::kMaskLocked, false);
}

void Zactor__Clearreservation(REF actor)
{
    if (ZActor* a = GetZActor(actor))
        a->ClearReservation();
}

void Zactor__Ignorereservations(REF actor)
{
    ZaSetMask1(actor, ZActor::kMaskIgnoreReservations, true);
}

void Zactor__Usereservations(REF actor)
{
    ZaSetMask1(actor, ZActor::kMaskIgnoreReservations, false);
}

int Zactor__Isragdollactive(int, REF actor)
{
    ZActor* a = GetZActor(actor);
    return a && a->m_pBoneModify && a->m_pBoneModify->IsRagdollActive() ? 1 : 0;
}

int Zactor__Isdead(REF actor)
{
    // The check is for ZCTRLIKLNKOBJ, not through GetZActor as in the state questions below, and
    // the answer comes from the body's own IsDead rather than from a compare with ACTORSTATE_DEAD.
    ZCTRLIKLNKOBJ* body = ref_cast<ZCTRLIKLNKOBJ>(actor);
    return body && body->IsDead() ? 1 : 0;
}

int Zactor__Isunconscious(REF actor)
{
    ZActor* a = GetZActor(actor);
    return a && a->GetActorState() == ZActor::ACTORSTATE_UNCONSCIOUS ? 1 : 0;
}

int Zactor__Isawake(REF actor)
{
    ZActor* a = GetZActor(actor);
    return a && a->GetActorState() == ZActor::ACTORSTATE_AWAKE ? 1 : 0;
}

int Zactor__Getactorstate(REF actor)
{
    ZActor* a = GetZActor(actor);
    return a ? a->GetActorState() : 0;
}

void Zactor__Setawake(REF actor)
{
    ZaSetState(actor, ZActor::ACTORSTATE_AWAKE);
}

void Zactor__Setunconscious(REF actor)
{
    ZaSetState(actor, ZActor::ACTORSTATE_UNCONSCIOUS);
}

void Zactor__Setsleeping(REF actor)
{
    ZaSetState(actor, ZActor::ACTORSTATE_SLEEPING);
}

void Zactor__Setdead(REF actor)
{
    ZaSetState(actor, ZActor::ACTORSTATE_DEAD);
}

void Zactor__Lookat(REF actor, REF target)
{
    if (ZActor* a = GetZActor(actor))
        a->LookAt(target);
}

REF Zactor__Getlookat(REF actor)
{
    ZActor* a = GetZActor(actor);
    return a ? a->m_rHeadTarget : 0;
}

void Zactor__Enablelookat(REF actor, int on)
{
    ZaSetMask1(actor, ZActor::kMaskLookAt, ScriptFlag(on));
}

int Zactor__Islookatenabled(REF actor)
{
    ZActor* a = GetZActor(actor);
    // A REF that is no actor answers 1 here, unlike Isawake or Isdead, which answer 0 for it.
    return !a || (a->m_Mask1 & ZActor::kMaskLookAt) ? 1 : 0;
}

void Zactor__Setactorposdir(REF actor, ZVector3<float> position, ZVector3<float> direction)
{
    if (ZActor* a = GetZActor(actor))
        a->SetActorPosDir(&position.x, &direction.x);
}

void Zactor__Copytoref(REF actor, REF target)
{
    ZActor* a = GetZActor(actor);
    ZGEOM* to = GetGeom(target);
    if (!a || !to)
        return;
    // The target's root pose is read once. The actor is moved to it and does not follow the target
    // afterwards.
    float matrix[9], position[3];
    to->GetRootTM(matrix, position);
    a->MoveToMatPos(matrix, position);
}

void Zactor__Setvisfov(REF actor, float degrees)
{
    ZActor* a = GetZActor(actor);
    // The field of view is handed to the visibility checker together with the actor, so without a
    // checker the call has no effect and is not made up for later.
    if (a && ZCheckVisible::m_pCheckVisible)
        ZCheckVisible::m_pCheckVisible->SetFOV(a, degrees);
}

int Zactor__Isonstairs(REF actor)
{
    ZActor* a = GetZActor(actor);
    return a && a->IsOnStairs() ? 1 : 0;
}

void Zactor__Setshootintoground(REF actor, int on)
{
    if (ZActor* a = GetZActor(actor))
        a->SetShootIntoGround(ScriptFlag(on));
}

void Zactor__Setshootintogroundinfullbody(REF actor, int on)
{
    if (ZActor* a = GetZActor(actor))
        a->SetShootIntoGroundInFullbody(ScriptFlag(on));
}

float Zactor__Getboidspeed(REF actor)
{
    ZActor* a = GetZActor(actor);
    return a ? a->GetBoidSpeed() : 0.0f;
}

void Zactor__Inactivateboid(REF actor)
{
    ZActor* a = GetZActor(actor);
    if (a && a->m_pBoid)
        a->m_pBoid->m_eState = ZHumanBoid::BOID_INACTIVE;
}

void Zactor__Placeactorinmovinggroup(REF actor, REF group, REF location)
{
    ZActor* a = GetZActor(actor);
    ZGROUP* moving = ref_cast<ZGROUP>(group);
    ZGEOM* where = GetGeom(location);
    // The geom that gets moved is the actor's parent group, not the actor, so whatever else hangs
    // in that group goes along. All four objects are looked up before the first change, so a bad
    // REF cannot leave the group half moved.
    ZGEOM* own = a ? a->ParentGroup() : nullptr;
    if (!a || !moving || !where || !own)
        return;
    float matrix[9], position[3];
    where->GetMatPos(matrix, position);
    // The pose is read with GetMatPos and written with SetMatPos, so both ends use the same kind
    // of pose. Mixing in GetRootTM, as the removal below uses, would break that match.
    own->SetMatPos(matrix, position);
    own->MakeDynamic(false);
    moving->AttachGeom(own, true);
    a->SetShootIntoGround(false);
}

void Zactor__Removeactorfrommovinggroup(REF actor, REF group)
{
    ZActor* a = GetZActor(actor);
    ZGROUP* moving = ref_cast<ZGROUP>(group);
    ZGEOM* own = a ? a->ParentGroup() : nullptr;
    // The actor's group goes one level up, to the parent of the moving group. That parent is found
    // from the group REF alone, so the script must name the group the actor was placed in. When
    // the parent is no ZGROUP, nothing changes.
    ZGROUP* outer = moving ? geom_cast<ZGROUP>(moving->ParentGroup()) : nullptr;
    if (!a || !moving || !own || !outer)
        return;
    float matrix[9], position[3];
    // The actor's root pose is taken while he still hangs under the moving group and written back
    // after the attach, so the change of parent does not decide where he ends up.
    a->GetRootTM(matrix, position);
    outer->AttachGeom(own, true);
    own->MakeDynamic(true);
    own->SetAutoRoomAssign(true);
    own->m_pBaseGeom->SetRootTM(matrix, position);
    // Shooting into the ground ends up on, even if a script had turned it off before the actor was
    // placed in the group.
    a->SetShootIntoGround(true);
}

int Zactor__Getnumoftransitions(REF actor, int set)
{
    // The count belongs to the ZActor class, not to one actor: the REF only has to name some
    // actor, and a count set through one is read back through any other.
    return GetZActor(actor) ? ZActor::GetNumOfTransitions(set) : -1;
}

void Zactor__Setnumoftransitions(REF actor, int set, int count)
{
    if (GetZActor(actor))
        ZActor::SetNumOfTransitions(set, count);
}

void Zactor__Setfootwearmaterial(REF actor, int material)
{
    if (ZActor* a = GetZActor(actor))
        a->m_iFootwearMaterial = material;
}

void Zactor__Setmovepoolweight(REF actor, float weight)
{
    if (ZActor* a = GetZActor(actor))
        a->SetMovePoolWeight(weight);
}

void Zactor__Sethandtarget(REF body, int hand, REF target, float time)
{
    ZLNKWHANDS* b = GetValidIKLnkObj(body);
    ZGEOM* to = GetGeom(target);
    if (!b || !to)
        return;
    // A place to reach, with no orientation for the hand.
    float position[3];
    to->GetWorldPosition(position);
    // 0 is the left hand, and every other value means the right.
    if (hand == 0)
        b->SetLHandIKTarget(nullptr, position, time, nullptr);
    else
        b->SetRHandIKTarget(nullptr, position, time, nullptr);
}

int Zactor__Getvariant(REF object)
{
    ZLNKOBJ* o = GetZLNKOBJ(object);
    return o ? o->m_MeshVariant : -1;
}

void Zactor__Setvariant(REF object, int variant)
{
    if (ZLNKOBJ* o = GetZLNKOBJ(object))
        o->m_MeshVariant = variant;
}

void Zactor__Addtoforcedrawoffscreenlist(REF object)
{
    ZLNKOBJ* o = GetZLNKOBJ(object);
    // The camera is looked up at the time of the call, here and in the removal. To undo an add,
    // the removal must run while the same camera hosts the player's controller.
    ZCAMERA* camera = o ? ZaControllerCamera() : nullptr;
    if (camera)
        camera->AddAlwaysDrawGeom(o);
}

void Zactor__Removefromforcedrawoffscreenlist(REF object)
{
    ZLNKOBJ* o = GetZLNKOBJ(object);
    ZCAMERA* camera = o ? ZaControllerCamera() : nullptr;
    if (camera)
        camera->RemoveAlwaysDrawGeom(o);
}

void Zactor__Turnactor(REF actor, float degrees)
{
    ZActor* a = GetZActor(actor);
    if (!a)
        return;
    float matrix[9], position[3], turn[9];
    a->GetActorRootTM(matrix, position);
    // Only the second angle is set, so the actor turns about that one axis and his position stays
    // as read. The turn is relative to his present pose: two calls with 45 add up to 90 degrees.
    const float angles[3] = {0.0f, degrees * kZaDegrees, 0.0f};
    // The array starts out uninitialised, so it is reset before mrot works on it.
    mreset(turn);
    mrot(turn, angles);
    // The product ends up in matrix, which is then handed to the move.
    mmmul(matrix, turn);
    a->MoveToMatPos(matrix, position);
}

void Zactor__Setcanopendoors(REF actor, int on)
{
    // The flag is a member of ZTK3Actor, so the cast goes to that class, and an actor of another
    // class is left unchanged.
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->m_lMFlagsLoadSaveMask = ScriptFlag(on) ? (a->m_lMFlagsLoadSaveMask | ZTK3Actor::kFlagCanOpenDoors)
                                      : (a->m_lMFlagsLoadSaveMask & ~ZTK3Actor::kFlagCanOpenDoors);
}
