#include "game/objects/door.h"

#include "engine/scene/messageresolver.h"

#include <cstring>

namespace {

const ZRoutineRegistration<CDoor> s_SingleRegistration("ZGEOM_SingleDoor", "SingleDoor", "ZGEOM", 32);
const ZRoutineRegistration<CMultiDoor> s_MultiRegistration("ZGROUP_MultiDoor", "MultiDoor", "ZGROUP", 32);

ZMessageResolver s_msgDoorStatus("DoorStatus");

}  // namespace

int CDoorBase::Command(unsigned short id, void* data)
{
    if (id != 0 && id == s_msgDoorStatus.Id() && data) {
        const int32_t state = m_eDoorState;
        std::memcpy(data, &state, sizeof state);
    }
    return 0;
}
