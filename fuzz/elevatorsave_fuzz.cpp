// A car's saved state read into a live car, which then runs. The first byte picks the road:
// even, the rest is a packed stream as a save file would hold it; odd, the rest fills a car's
// state (state, paused state, queue, the player's request, cells, hatch cell, target, speed and
// wait) that is saved with the packed writer, so the load sees well-formed streams with
// impossible contents: counts, indices, kinds and states out of range, targets that name nothing.
#include "fuzz/savefuzzscene.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "game/objects/elevator.h"
#include "tests/support/testsysinterface.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using kvnfuzz::Take;

struct SElevatorFuzzScene : kvnfuzz::SSaveFuzzScene {
    SElevatorFuzzScene()
    {
        m_pTarget = m_pDb->m_pRoot->CreateGeom("Floor", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        const float high[3] = {0.0f, 600.0f, 0.0f};
        m_pTarget->SetPos(high);
    }
    CElevatorHouse* NewCar()
    {
        ZGEOM* car = m_pDb->m_pRoot->CreateGeom("Car", ZGROUP::m_OldClassInfo.m_lKey, false);
        if (!car)
            return nullptr;
        const float cen[3] = {0.0f, 100.0f, 0.0f}, size[3] = {290.0f, 100.0f, 170.0f};
        car->m_pBaseGeom->SetCen(cen);
        car->m_pBaseGeom->SetSize(size);
        auto* house = static_cast<CElevatorHouse*>(car->AddEvent("ZGEOM_ElevatorHouse"));
        if (house)
            house->m_msgMoveTo = m_pDb->RegisterZMsg("CallCar", 0, nullptr, 0);
        return house;
    }
    ZGEOM* m_pTarget;
};

// A request: the target is the floor, nothing, or a number from the input.
void TakeRequest(const uint8_t*& at, const uint8_t* end, sRequest& request, unsigned long floor)
{
    uint8_t which = 0;
    uint32_t ref = 0;
    Take(at, end, which);
    Take(at, end, ref);
    Take(at, end, request.m_iKind);
    request.m_rTarget = (which & 3) == 0 ? floor : (which & 3) == 1 ? 0 : ref;
    request.m_rActor = which & 4 ? ref : 0;
}

std::string CarImageFrom(SElevatorFuzzScene& scene, const uint8_t* data, size_t size)
{
    CElevatorHouse* car = scene.NewCar();
    if (!car)
        return {};
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    int32_t state = 0, paused = 0;
    uint8_t requests = 0, cells = 0;
    Take(at, end, state);
    Take(at, end, paused);
    car->m_eState = EELEVATORSTATE(state);
    car->m_ePausedState = EELEVATORSTATE(paused);
    Take(at, end, requests);
    car->m_Requests.m_ActorRequests.m_iCount = requests % (CRequestElevatorManager::kMaxActorRequests + 1);
    for (int i = 0; i < car->m_Requests.m_ActorRequests.m_iCount; ++i)
        TakeRequest(at, end, car->m_Requests.m_ActorRequests[i], scene.m_pTarget->GetRef());
    TakeRequest(at, end, car->m_Requests.m_TeskerRequest, scene.m_pTarget->GetRef());
    Take(at, end, cells);
    car->m_Cells.m_iCount = cells % (CElevatorHouse::kMaxCells + 1);
    for (int i = 0; i < car->m_Cells.m_iCount; ++i) {
        Take(at, end, car->m_Cells[i].m_vPos);
        Take(at, end, car->m_Cells[i].m_bReserved);
    }
    Take(at, end, car->m_iHatchCell);
    Take(at, end, car->m_vTargetPos);
    Take(at, end, car->m_fSpeed);
    Take(at, end, car->m_fDoorWaitTime);
    Take(at, end, car->m_tStopped);
    std::string bytes = kvnfuzz::SaveRecord("Event", *car);
    car->m_pGeom->Delete();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SElevatorFuzzScene s_Scene;
    if (size < 1 || size > (1u << 16))
        return 0;
    const std::string stream = (data[0] & 1) ? CarImageFrom(s_Scene, data + 1, size - 1)
                                             : std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    CElevatorHouse* car = s_Scene.NewCar();
    if (!car)
        __builtin_trap();
    kvnfuzz::LoadRecord(stream, "Event", *car);
    const int requests = car->m_Requests.m_ActorRequests.m_iCount;
    const int cells = car->m_Cells.m_iCount;
    if (requests < 0 || requests > CRequestElevatorManager::kMaxActorRequests || cells < 0 ||
        cells > CElevatorHouse::kMaxCells || car->m_iHatchCell < -1 || car->m_iHatchCell >= cells ||
        car->m_eState < ES_STOPPED || car->m_eState > ES_INITFOOD || car->m_eState == ES_NOTINIT ||
        !(car->m_fSpeed >= 0.0f && car->m_fSpeed <= 3.0f))
        __builtin_trap();
    for (int i = 0; i < requests; ++i)
        if (!car->m_Requests.m_ActorRequests[i].m_rTarget)
            __builtin_trap();
    // The car runs on what it read: frames, a call, cells asked and freed.
    SCellRequest cell{};
    for (int i = 0; i < 60; ++i) {
        s_Scene.m_pSys->m_FrameTime.secs += 34;
        s_Scene.m_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
        car->FrameUpdate();
        float p[3];
        car->m_pGeom->GetPos(p);
        if (!std::isfinite(p[1]))
            __builtin_trap();
        if (i == 5)
            car->Command(car->m_msgMoveTo, reinterpret_cast<void*>(uintptr_t(s_Scene.m_pTarget->GetRef())));
        if (i % 7 == 0) {
            car->RequestCell(cell);
            if (cell.m_iCell < -1 || cell.m_iCell >= car->m_Cells.m_iCount)
                __builtin_trap();
        }
        if (i % 11 == 0)
            car->Command(s_Scene.m_pDb->RegisterZMsg("UNRESERVECELL", 0, nullptr, 0),
                         reinterpret_cast<void*>(uintptr_t(i % 70)));
    }
    car->m_pGeom->Delete();
    return 0;
}
