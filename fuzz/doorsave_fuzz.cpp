// A door's saved record read into a live door, which then runs. The first byte picks the road:
// even, the rest is a packed stream as a save file would hold it; odd, the rest fills a door's
// state (state, direction, openness, times, sound state, users) that is saved with the packed
// writer, so the load sees well-formed streams with impossible contents.
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "fuzz/savefuzzscene.h"
#include "game/objects/door.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using kvnfuzz::Take;

struct SDoorFuzzScene : kvnfuzz::SSaveFuzzScene {
    CDoorBase* NewDoor()
    {
        ZGEOM* leaf = m_pDb->m_pRoot->CreateGeom("Door", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        if (!leaf)
            return nullptr;
        const float cen[3] = {0.0f, 100.0f, 45.0f}, size[3] = {1.0f, 100.0f, 45.0f};
        leaf->m_pBaseGeom->SetCen(cen);
        leaf->m_pBaseGeom->SetSize(size);
        return static_cast<CDoorBase*>(leaf->AddEvent("SingleDoor"));
    }
};

std::string DoorImageFrom(SDoorFuzzScene& scene, const uint8_t* data, size_t size)
{
    CDoorBase* door = scene.NewDoor();
    if (!door)
        return {};
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    int32_t state = 0, sound = 0, picking = 0;
    int8_t direction = 1;
    Take(at, end, state);
    Take(at, end, direction);
    Take(at, end, door->m_fPercentOpen);
    Take(at, end, door->m_fOpenTime);
    Take(at, end, door->m_fNormalOpenTime);
    Take(at, end, door->m_fPauseEnd);
    Take(at, end, door->m_fSwingStartTime);
    Take(at, end, sound);
    Take(at, end, picking);
    Take(at, end, door->m_lFlags);
    door->m_eDoorState = EDoorState(state);
    door->m_lOpenedDirection = direction;
    door->m_eSoundState = ESoundState(sound);
    door->m_eLockPickable = ELockPickable(picking);
    for (SNearbyUser& user : door->m_aUsers) {
        Take(at, end, user.m_tTime);
        Take(at, end, user.m_rActor);  // refs that name nothing or stale objects
    }
    std::string bytes = kvnfuzz::SaveRecord("Event", *door);
    door->m_pGeom->Delete();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SDoorFuzzScene s_Scene;
    if (size < 1 || size > (1u << 16))
        return 0;
    const std::string stream = (data[0] & 1) ? DoorImageFrom(s_Scene, data + 1, size - 1)
                                             : std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    CDoorBase* door = s_Scene.NewDoor();
    if (!door)
        __builtin_trap();
    kvnfuzz::LoadRecord(stream, "Event", *door);
    if (door->m_eDoorState < DS_OPEN || door->m_eDoorState > DS_SHOTBOUNCE ||
        (door->m_lOpenedDirection != 1 && door->m_lOpenedDirection != -1) ||
        !(std::fabs(door->m_fPercentOpen) <= 1.0f) || !(door->m_fOpenTime > 0.0f))
        __builtin_trap();
    // The door runs on what it read: frames, requests and users.
    for (int i = 0; i < 40; ++i) {
        s_Scene.m_pSys->m_FrameTime.secs += 51;
        s_Scene.m_pSys->m_fDeltaFrameTime = 0.05f;
        door->FrameUpdate();
        if (!(std::fabs(door->m_fPercentOpen) <= 1.0f))
            __builtin_trap();
        if (i == 10)
            door->RequestOpen(nullptr);
        if (i == 20)
            door->RequestClose(nullptr);
    }
    SDoorUserInfo front{};
    door->GetUserInFrontOfMe(door->m_pGeom, front);
    door->RegisterNearbyUser(door->m_pGeom, 1, true);
    door->m_pGeom->Delete();
    return 0;
}
