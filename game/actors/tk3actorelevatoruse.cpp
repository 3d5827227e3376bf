// The game actor and the elevator car it stands in: a check, every frame or two near a car and
// about every 2 s far from all, whether the actor's root is inside the closest car's box; the
// actor becomes a child of the car on the next frame and goes back under its old parent on the
// frame after it leaves, its boid moved across the car's wall when it entered or left on foot.
#include "game/actors/tk3actor.h"

#include "engine/actors/humanboid.h"
#include "engine/actors/pathfinder.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/zgroup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kCheckRange = 1000.0f;
// The delay counts down 128 a second, so 255 lasts about 2 s.
constexpr int kFarDelay = 255;  // 320 does not fit the byte

unsigned short Named(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

// The car's box: half size S, rotation M and world centre C; false without a car.
bool CarBox(ZTK3Actor* actor, unsigned long car, float* size, float* matrix, float* centre)
{
    ZGEOM* geom = car ? ZGEOM::RefToPtr(car) : nullptr;
    if (!geom)
        return false;
    ZGEOM* bound = nullptr;
    // The car may name a separate bounding object. Its box centre is an offset in the object's own
    // axes, so it is rotated before the position is added, and half the height grows by 50.
    actor->SendCommand(geom, Named("GETELEVBOUND"), &bound);
    float pos[3];
    if (bound) {
        bound->m_pBaseGeom->GetSize(size);
        bound->GetRootTM(matrix, pos);
        float cen[3], offset[3];
        bound->m_pBaseGeom->GetCen(cen);
        vmmul(offset, cen, matrix);
        for (int i = 0; i < 3; ++i)
            centre[i] = pos[i] + offset[i];
        size[1] += 50.0f;
    } else {
        geom->m_pBaseGeom->GetSize(size);
        geom->GetRootTM(matrix, pos);
        std::memcpy(centre, pos, sizeof pos);
        // The car's own position is taken as the bottom of its box, so the centre is raised by
        // half the height: a root at 0 with half height 120 spans 0 to 240.
        centre[1] += size[1];
    }
    uint64_t hatch = 0;
    actor->SendCommand(geom, ZTK3Actor::s_msgGetHatchGeom.Id(), &hatch);
    // With a hatch the box grows by 100 both up and down, as the centre stays: the span 0 to 240
    // becomes -100 to 340. A bounding object's box is left as it is.
    if (hatch && !bound)
        size[1] += 100.0f;
    return true;
}

void CarRoot(unsigned long car, float* position)
{
    position[0] = position[1] = position[2] = 0.0f;
    if (ZGEOM* geom = car ? ZGEOM::RefToPtr(car) : nullptr) {
        float m[9];
        geom->GetRootTM(m, position);
    }
}

}  // namespace

bool ZTK3Actor::InsideCarBox(const float* point, const float* size, const float* matrix, const float* centre)
{
    // The offset from the centre is turned into the car's axes and compared with the half sizes; a
    // point exactly on a face counts as inside.
    const float d[3] = {point[0] - centre[0], point[1] - centre[1], point[2] - centre[2]};
    float local[3];
    vmtmul(local, d, matrix);
    return std::fabs(local[0]) <= size[0] && std::fabs(local[1]) <= size[1] && std::fabs(local[2]) <= size[2];
}

void TeleportActorBoidFromToElevator(float* target, ZTK3Actor* actor)
{
    if (!target || !actor || !actor->m_pBoid)
        return;
    PF4::ZInterface* nav = actor->GetPathFinder4();
    PF4::ZLocation location;
    // A target that does not map onto the navigation data leaves the boid where it is.
    if (!nav || !nav->MapLocation(target, location))
        return;
    float matrix[9], root[3];
    actor->GetActorRootTM(matrix, root);
    const float dist = vdist(target, root);
    float wall[2][3];
    bool hit = false;
    // The probe takes the point it runs to as x and z.
    const float to[2] = {root[0], root[2]};
    const float free = nav->FindWallIntersection(location, to, dist, wall, nullptr, hit, nullptr, false, false);
    // With no wall between the target and the actor the boid can stay. The distance test also
    // prevents a division by zero below.
    if (!hit || dist <= 0.0f)
        return;
    float at[3];
    // Puts the boid on the target's side of the wall, at 70% of the free stretch. Example: with
    // the actor 200 away and the wall at 100, it lands 70 units from the target.
    for (int i = 0; i < 3; ++i)
        at[i] = target[i] + (root[i] - target[i]) * (0.7f * free / dist);
    actor->m_pBoid->TeleportPositionBoidOnly(at);
}

void ElevatorLeavingPoint(const float* root, const float* carRoot, float* target)
{
    // Level: a car whose root lies below its floor must not tilt the way out upward.
    float out[3] = {root[0] - carRoot[0], 0.0f, root[2] - carRoot[2]};
    vnorm(out);
    // The point lies 100 units beyond the actor's root, on the line from the car's root through
    // it.
    vaddscalar(target, root, out, 100.0f);
}

void ZTK3Actor::LeaveElevator()
{
    if (!m_rInElevator)
        return;
    // Only marks the change; UpdateAttachDetachElevator does the re-parenting once m_rInElevator
    // is 0.
    SetFlag(kFlagDetachElevator, true);
    // In state 4 the exit program is walking the actor out and still needs the record and the
    // boid. Otherwise the actor left by other means, so the boid is moved across and the record is
    // cleared.
    if (m_UseElevatorInfo.eAEState != 4) {
        float car[3], matrix[9], root[3];
        CarRoot(m_rInElevator, car);
        GetActorRootTM(matrix, root);
        float target[3];
        ElevatorLeavingPoint(root, car, target);
        TeleportActorBoidFromToElevator(target, this);
        m_UseElevatorInfo.eAEState = 0;
        m_UseElevatorInfo.rElevator = 0;
    }
    m_rInElevator = 0;
}

void ZTK3Actor::UpdateElevatorState(bool force)
{
    // With tracking off the car is dropped without moving the boid or touching the elevator
    // record.
    if (!TestMore2(kMore2ElevatorTracking)) {
        if (m_rInElevator)
            SetFlag(kFlagDetachElevator, true);
        m_rInElevator = 0;
        return;
    }
    const float dt = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    // The delay is counted in 1/128 s, with each frame rounded up: 1/60 s gives 2.13, so 3.
    const int step = int(std::ceil(double(dt) * 128.0));
    // Comparing before subtracting keeps the byte from wrapping below 0. With a frame time of 0
    // the step is 0, and only a forced call gets past here.
    if (!force && m_iElevatorCheckDelay >= step) {
        m_iElevatorCheckDelay = uint8_t(m_iElevatorCheckDelay - step);
        return;
    }
    const unsigned long car = g_pGameData ? g_pGameData->FindClosestElevator(GetRef(), kCheckRange) : 0;
    float size[3], matrix[9], centre[3];
    if (!car || !CarBox(this, car, size, matrix, centre)) {
        LeaveElevator();
        m_iElevatorCheckDelay = kFarDelay;
        return;
    }
    float rootMat[9], root[3];
    GetActorRootTM(rootMat, root);
    if (InsideCarBox(root, size, matrix, centre)) {
        if (!m_rInElevator) {
            SetFlag(kFlagAttachElevator, true);
            // In state 2 the enter program is still walking the actor to its cell. Setting state 3
            // here would end that walk early, so this is done only for an actor that came in
            // another way.
            if (m_UseElevatorInfo.eAEState != 2) {
                float carRoot[3];
                CarRoot(car, carRoot);
                TeleportActorBoidFromToElevator(carRoot, this);
                m_UseElevatorInfo.eAEState = 3;
                m_UseElevatorInfo.rElevator = car;
            }
        }
        m_rInElevator = car;
    } else {
        LeaveElevator();
    }
    const float dx = root[0] - centre[0], dz = root[2] - centre[2];
    // The horizontal distance beyond the half diagonal of the car's floor, at least 1. At 0.32
    // counts a unit, 400 units give one second: half sizes of 100 and a distance of 454 leave
    // about 313, so 100 counts or 0.8 s. Near the car the result is 0 and the next frame with time
    // in it checks again.
    const float h = std::max(1.0f, std::sqrt(dx * dx + dz * dz) - std::sqrt(size[0] * size[0] + size[2] * size[2]));
    m_iElevatorCheckDelay = uint8_t(std::min(255.0f, h * 0.32f));
}

void ZTK3Actor::UpdateAttachDetachElevator()
{
    // A flag is carried out only while m_rInElevator agrees with it, and is cleared first so that
    // it is done once. Attaching is tested first, with at most one change in a call.
    if ((m_lMFlagsLoadSaveMask & kFlagAttachElevator) && m_rInElevator) {
        SetFlag(kFlagAttachElevator, false);
        AttachToElevator(m_rInElevator);
    } else if ((m_lMFlagsLoadSaveMask & kFlagDetachElevator) && !m_rInElevator) {
        SetFlag(kFlagDetachElevator, false);
        DetachFromElevator();
    }
}

void ZTK3Actor::AttachToElevator(unsigned long carRef)
{
    ZGEOM* car = carRef ? ZGEOM::RefToPtr(carRef) : nullptr;
    ZGEOM* group = ParentGroup();
    if (!car || !car->IsA<ZGROUP>() || !group || group == car)
        return;
    // The actor's group moves under the car, not the actor alone. The root is read before the move
    // and written back after it, so that the change of parent does not shift the actor.
    float matrix[9], root[3];
    GetActorRootTM(matrix, root);
    ZGEOM* above = group->ParentGroup();
    // Kept for DetachFromElevator, and stored as a reference because the old parent has to be
    // looked up again by then.
    m_rParentBeforeElevator = above ? above->GetRef() : 0;
    group->MakeDynamic(false);
    static_cast<ZGROUP*>(car)->AttachGeom(group, true);
    SetActorRootTM(matrix, root);
    m_Mask1 |= kMaskProbeOption;
}

void ZTK3Actor::DetachFromElevator()
{
    ZGEOM* group = ParentGroup();
    ZGEOM* before = m_rParentBeforeElevator ? ZGEOM::RefToPtr(m_rParentBeforeElevator) : nullptr;
    if (!group) {
        m_rParentBeforeElevator = 0;
        return;
    }
    float matrix[9], root[3];
    GetActorRootTM(matrix, root);
    // If the old parent is gone, the group stays under its present one, while the settings below
    // are still restored.
    if (before && before->IsA<ZGROUP>()) {
        // The group is taken from its present holder before the old parent gets it.
        if (ZGEOM* holder = group->ParentGroup(); holder && holder->IsA<ZGROUP>())
            static_cast<ZGROUP*>(holder)->DetachGeom(group->m_pBaseGeom, false);
        static_cast<ZGROUP*>(before)->AttachGeom(group, true);
    }
    group->MakeDynamic(true);
    group->SetAutoRoomAssign(true);
    m_rParentBeforeElevator = 0;
    SetActorRootTM(matrix, root);
    m_Mask1 &= ~kMaskProbeOption;
}
