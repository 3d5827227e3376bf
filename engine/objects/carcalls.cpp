/*
 * Turns the geom refs of level scripts into vehicle pointers and forwards each call to the mover,
 * path finder, move model or seat bones behind them. A ref is resolved afresh on each call and no
 * pointer to a car is kept; the one piece of state is the registered player-death function. The
 * checks run before anything is changed, so a call that fails them leaves the vehicle as it was.
 */
#include "engine/objects/carcalls.h"

#include "engine/actors/actor.h"
#include "engine/actors/actorboid.h"
#include "engine/objects/basemovemodel.h"
#include "engine/objects/pathfinders.h"
#include "engine/objects/zcar.h"
#include "engine/scene/zgroup.h"

#include <cstring>

namespace CarCalls {

namespace {

PlayerDeathFn s_pfnPlayerDeath = nullptr;

// Ref 0, a ref that resolves to nothing and a geom of another class all end as null, so callers
// need a single test.
ZVehicle* VehicleOf(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZVehicle>() ? static_cast<ZVehicle*>(geom) : nullptr;
}

ZCar* CarOf(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZCar>() ? static_cast<ZCar*>(geom) : nullptr;
}

// Cars and boats each have their own m_PathMover member, so the cast must match the class before
// the address is taken. A vehicle that is neither gives null.
PathMover* PathMoverOf(ZVehicle* vehicle)
{
    if (!vehicle)
        return nullptr;
    if (vehicle->IsA<ZCar>())
        return &static_cast<ZCar*>(vehicle)->m_PathMover;
    if (vehicle->IsA<ZBoat>())
        return &static_cast<ZBoat*>(vehicle)->m_PathMover;
    return nullptr;
}

// A seat outside the vehicle's seat list gives -1: the seat calls then change nothing.
int SeatBoneOf(ZVehicle* vehicle, int seat)
{
    return vehicle ? vehicle->SeatBone(seat) : -1;
}

}  // namespace

void SetPlayerDeath(PlayerDeathFn fn)
{
    s_pfnPlayerDeath = fn;
}

bool Zcar__Moveto(unsigned long car, const float* position, bool stop)
{
    ZVehicle* v = VehicleOf(car);
    if (!v || !v->m_pMover)
        return false;
    v->m_pMover->MoveTo(position, stop);
    return true;
}

bool Zcar__Setspeedmultiplier(unsigned long car, float x)
{
    ZVehicle* v = VehicleOf(car);
    if (!v || !v->m_pMover)
        return false;
    // One factor scales all four parameters together: x = 0.5 gives 600, 250, 250 and 600.
    v->m_pMover->SetMoveParams(1200.0f * x, 500.0f * x, 500.0f * x, 1200.0f * x);
    return true;
}

bool Zcar__Settargetspeedmultiplier(unsigned long car, float a, float b)
{
    PathMover* mover = PathMoverOf(VehicleOf(car));
    if (!mover)
        return false;
    mover->SetTargetSpeedMultiplier(a, b);
    return true;
}

static bool PathPoint(unsigned long car, float* out, bool end)
{
    ZVehicle* v = VehicleOf(car);
    if (!v || !v->m_pPathFinder)
        return false;
    if (end)
        v->m_pPathFinder->SplineEnd(out);
    else
        v->m_pPathFinder->SplineBegin(out);
    // The spline gives the point in the path's own coordinates, and out is converted in place.
    // Without a path finder out is not written.
    v->m_pPathFinder->ConvertPathCoordsToGlobalCoords(out);
    return true;
}

bool Zcar__Getpathstartpoint(unsigned long car, float* out)
{
    return PathPoint(car, out, false);
}

bool Zcar__Getpathendpoint(unsigned long car, float* out)
{
    return PathPoint(car, out, true);
}

bool Zcar__Setpath(unsigned long car, unsigned long path, bool snap)
{
    ZVehicle* v = VehicleOf(car);
    ZGEOM* geom = path ? ZGEOM::RefToPtr(path) : nullptr;
    if (!v || !geom)
        return false;
    v->InitPathFinder(geom);
    // A missing move model or path finder skips only the snap: the path has been handed over by
    // then and the answer stays true.
    if (snap && v->m_pMoveModel && v->m_pPathFinder) {
        // The route's direction is the one at the point last asked for: the start's.
        float dir[3], pos[3];
        std::memcpy(pos, v->m_pPathFinder->PctToPos(0.0f), sizeof pos);
        std::memcpy(dir, v->m_pPathFinder->m_vDir, sizeof dir);
        // OrgCarMoveModel takes pos as the place of the front axle, so such a car's origin ends up
        // behind the start of the path.
        v->m_pMoveModel->InitDirPos(dir, pos);
    }
    return true;
}

unsigned long Zcar__Getposobj(unsigned long car, const char* name)
{
    ZVehicle* v = VehicleOf(car);
    // The search covers the group the car belongs to, not the car itself; 0 stands for each kind
    // of failure, an unknown name included.
    ZGEOM* group = v ? v->ParentGroup() : nullptr;
    if (!group || !name || !group->IsA<ZGROUP>())
        return 0;
    ZGEOM* found = static_cast<ZGROUP*>(group)->FindGeom(name);
    return found ? found->GetRef() : 0;
}

bool Zcar__Attachactortoseat(unsigned long car, unsigned long actor, int seat)
{
    ZVehicle* v = VehicleOf(car);
    ZGEOM* who = actor ? ZGEOM::RefToPtr(actor) : nullptr;
    const int bone = SeatBoneOf(v, seat);
    if (!v || !who || bone < 0)
        return false;
    return v->AttachGeomToBone(who, bone);
}

bool Zcar__Detachactorfromseat(unsigned long car, unsigned long actor, int seat)
{
    ZVehicle* v = VehicleOf(car);
    ZGEOM* who = actor ? ZGEOM::RefToPtr(actor) : nullptr;
    // Attaching takes any geom, but leaving a seat needs a ZActor, since its boid and root are
    // moved too.
    ZActor* rider = who && who->IsA<ZActor>() ? static_cast<ZActor*>(who) : nullptr;
    const int bone = SeatBoneOf(v, seat);
    if (!v || !rider || bone < 0)
        return false;
    // The rider leaves standing at the car's own origin, turned like the car: its boid goes
    // there first, then it is taken off the seat bone and its root placed there. The scripts
    // walk it on from that place.
    float matrix[9], position[3];
    v->GetRootTM(matrix, position);
    ActorBoidTeleport(rider->m_pBoid, position);
    v->DetachGeomFromBone(who, bone);
    rider->SetActorRootTM(matrix, position);
    return true;
}

bool Zcar__Stop(unsigned long car, float distance)
{
    ZVehicle* v = VehicleOf(car);
    if (!v || !v->m_pMover)
        return false;
    v->m_pMover->Stop(distance);
    return true;
}

bool Zcar__Tempstop(unsigned long car, float)
{
    ZCar* c = CarOf(car);
    if (!c)
        return false;
    // The distance given by the script is not used; the mover gets 0 whatever was passed.
    c->m_PathMover.TempStop(0.0f);
    return true;
}

bool Zcar__Continue_(unsigned long car)
{
    ZCar* c = CarOf(car);
    if (!c)
        return false;
    c->m_PathMover.Continue_();
    return true;
}

bool Zcar__Setcarposdir(unsigned long car, const float* position, const float* direction)
{
    ZCar* c = CarOf(car);
    if (!c)
        return false;
    c->SetCarPosDir(position, direction);
    return true;
}

bool Zcar__Hittesker(unsigned long car)
{
    ZVehicle* v = VehicleOf(car);
    if (!v || !v->m_pMover)
        return false;
    // Without a registered function the car still stops and the call still answers true.
    if (s_pfnPlayerDeath)
        s_pfnPlayerDeath();
    v->m_pMover->Stop(0.0f);
    return true;
}

}  // namespace CarCalls
