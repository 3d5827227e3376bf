// The doors of a car's shaft: the car door (a door whose parent group is the car) and the landing
// doors, which open within 40 units of the car's height and mirror the car door.
#include "game/objects/elevator.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "game/objects/doorrecords.h"

#include <cmath>

namespace {

// Commands the shaft's doors and reads their state by message. CreateLinkDoors picks out the car
// door and gives its ref to the others; from then on DoorsClosed and DoorsOpen ask that one door.
// Without a car door they go through m_Doors, the table that SendToDoors and OpenDoors use.
ZMessageResolver s_msgDoorOpen("dooropen");
ZMessageResolver s_msgDoorClose("doorclose");
ZMessageResolver s_msgDoorStatus("DoorStatus");
ZMessageResolver s_msgSetLinkedDoor("SetLinkedDoor");

constexpr float kDoorReach = 40.0f;

float WorldHeight(const ZGEOM* geom)
{
    float p[3] = {0.0f, 0.0f, 0.0f};
    geom->GetRootPoint(p);
    return p[1];
}

// A closed door counts too, so this really means "not settled open". That makes a door that does
// not answer hold back DoorsOpen.
bool Moving(int32_t state)
{
    return state == DS_CLOSED || state == DS_OPENING || state == DS_CLOSING;
}

}  // namespace

void CElevatorHouse::SendToDoors(unsigned short id, void* data)
{
    for (int i = 0; i < m_Doors.Count(); ++i)
        m_pGeom->SendCommand(static_cast<unsigned long>(m_Doors.GetRefNr(i)), id, data);
}

void CElevatorHouse::CloseDoors()
{
    SendToDoors(s_msgDoorClose.Id(), nullptr);
}

// With the car at 400 and doors at 0, 400 and 800, only the middle one opens. Exactly 40 away
// still counts.
void CElevatorHouse::OpenDoors()
{
    const float car = WorldHeight(m_pGeom);
    for (int i = 0; i < m_Doors.Count(); ++i) {
        ZGEOM* door = ZGEOM::RefToPtr(static_cast<unsigned long>(m_Doors.GetRefNr(i)));
        if (door && std::fabs(WorldHeight(door) - car) <= kDoorReach)
            m_pGeom->SendCommand(door, s_msgDoorOpen.Id(), nullptr);
    }
}

namespace {

// The door's state; a door that does not answer reads closed.
int32_t Status(ZGEOM* self, ZGEOM* door)
{
    int32_t state = DS_CLOSED;
    self->SendCommand(door, s_msgDoorStatus.Id(), &state);
    return state;
}

}  // namespace

bool CElevatorHouse::DoorsClosed()
{
    if (!m_pGeom)
        return true;
    if (ZGEOM* carDoor = m_rCarDoor ? ZGEOM::RefToPtr(static_cast<unsigned long>(m_rCarDoor)) : nullptr)
        return Status(m_pGeom, carDoor) == DS_CLOSED;
    // Without a car door every door that still exists must be closed, whatever its height. Dead
    // refs are skipped, so an empty table reads as closed.
    for (int i = 0; i < m_Doors.Count(); ++i)
        if (ZGEOM* door = ZGEOM::RefToPtr(static_cast<unsigned long>(m_Doors.GetRefNr(i))))
            if (Status(m_pGeom, door) != DS_CLOSED)
                return false;
    return true;
}

bool CElevatorHouse::DoorsOpen()
{
    if (!m_pGeom)
        return true;
    if (ZGEOM* carDoor = m_rCarDoor ? ZGEOM::RefToPtr(static_cast<unsigned long>(m_rCarDoor)) : nullptr)
        return !Moving(Status(m_pGeom, carDoor));
    // Unlike DoorsClosed, this looks just at doors within reach of the car, and with none in reach
    // the answer is true.
    const float car = WorldHeight(m_pGeom);
    for (int i = 0; i < m_Doors.Count(); ++i) {
        ZGEOM* door = ZGEOM::RefToPtr(static_cast<unsigned long>(m_Doors.GetRefNr(i)));
        if (door && std::fabs(WorldHeight(door) - car) <= kDoorReach && Moving(Status(m_pGeom, door)))
            return false;
    }
    return true;
}

void CElevatorHouse::CreateLinkDoors()
{
    m_rCarDoor = 0;
    // Stops at the first door whose parent group is the car, so the order of m_Doors decides if
    // there are several.
    for (int i = 0; i < m_Doors.Count() && !m_rCarDoor; ++i) {
        ZGEOM* door = ZGEOM::RefToPtr(static_cast<unsigned long>(m_Doors.GetRefNr(i)));
        if (door && door->ParentGroup() == m_pGeom)
            m_rCarDoor = door->GetRef();
    }
    if (!m_rCarDoor)
        return;
    for (int i = 0; i < m_Doors.Count(); ++i) {
        const unsigned long ref = static_cast<unsigned long>(m_Doors.GetRefNr(i));
        // The car door is left out so that it is not linked to itself. The ref travels in the
        // pointer's value, not as an address.
        if (ref != m_rCarDoor)
            m_pGeom->SendCommand(ref, s_msgSetLinkedDoor.Id(),
                                 reinterpret_cast<void*>(static_cast<uintptr_t>(m_rCarDoor.m_rRef)));
    }
}
