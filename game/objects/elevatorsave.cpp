// A car read from a saved game: what no car can hold is dropped or cut with one line, and frame
// updates follow the loaded state.
#include "game/objects/elevator.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"

#include <SDL3/SDL_log.h>

#include <cmath>

namespace {

bool Resolves(uint64_t ref)
{
    return ref && ZGEOM::RefToPtr(static_cast<unsigned long>(ref));
}

bool KindKnown(int32_t kind)
{
    // The kinds a queued trip can have, as listed at sRequest.
    return kind >= 0 && kind <= 2;
}

}  // namespace

bool CElevatorHouse::PostLoad(ISerializerStream& stream)
{
    // The base class loads first. The steps after it build on each other: the type decides the
    // speed cap, the cell count bounds the hatch cell, and the final state decides on frame
    // updates.
    ZBaseConRout::PostLoad(stream);
    const char* name = m_pGeom && m_pGeom->m_pBaseGeom ? m_pGeom->m_pBaseGeom->DisplayName() : "<NONAME>";
    // A type that names no kind of car is a normal car, and so has a normal car's speed cap.
    if (m_eElevatorType != E_NORMAL && m_eElevatorType != E_FOODELEVATOR) {
        SDL_Log("elevators: %s: type %d unknown, a normal car", name, int(m_eElevatorType));
        m_eElevatorType = E_NORMAL;
    }
    // The speed of scene data and saves alike: a negative or absurd factor is read as 1.
    if (!(m_fSpeed >= 0.0f && m_fSpeed <= 1.0e4f))
        m_fSpeed = 1.0f;
    // Runs after the range test: a factor of 20000 has already become 1, while 50 passes that test
    // and is cut to 3 here. NaN fails both comparisons above and so is also read as 1.
    if (m_eElevatorType == E_NORMAL && m_fSpeed > 3.0f)
        m_fSpeed = 3.0f;
    // Scene data is done at this point; what follows checks trip state that comes from a save.
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return true;
    ZStackArray<CRequestElevatorManager::kMaxActorRequests, sRequest>& queue = m_Requests.m_ActorRequests;
    // The count must be within the array before the loop below uses it as its bound.
    if (queue.m_iCount < 0 || queue.m_iCount > CRequestElevatorManager::kMaxActorRequests) {
        SDL_Log("elevators: %s: saved request count %d out of range, the queue is cut", name, int(queue.m_iCount));
        queue.m_iCount = queue.m_iCount < 0 ? 0 : CRequestElevatorManager::kMaxActorRequests;
    }
    int dropped = 0;
    for (int i = 0; i < queue.m_iCount;) {
        if (Resolves(queue[i].m_rTarget) && KindKnown(queue[i].m_iKind)) {
            ++i;
            continue;
        }
        // The last entry fills the gap and i stays put, so the moved entry is checked next. With
        // A, bad, C the queue becomes A, C. Dropping an entry can change the order of the rest.
        queue[i] = queue[queue.m_iCount - 1];
        queue[--queue.m_iCount] = sRequest{};
        ++dropped;
    }
    // A target of 0 means the player has no request, which is not counted as dropped.
    if (m_Requests.m_TeskerRequest.m_rTarget &&
        (!Resolves(m_Requests.m_TeskerRequest.m_rTarget) || !KindKnown(m_Requests.m_TeskerRequest.m_iKind))) {
        m_Requests.RemoveTeskerRequest();
        ++dropped;
    }
    if (dropped)
        SDL_Log("elevators: %s: %d saved requests name no target or kind, dropped", name, dropped);
    if (m_pGeom)
        m_Requests.SetElevatorHouse(m_pGeom->GetRef());
    if (m_Cells.m_iCount < 0 || m_Cells.m_iCount > kMaxCells) {
        SDL_Log("elevators: %s: saved cell count %d out of range, the cells are cut", name, int(m_Cells.m_iCount));
        m_Cells.m_iCount = m_Cells.m_iCount < 0 ? 0 : kMaxCells;
    }
    for (int i = 0; i < m_Cells.m_iCount; ++i)
        for (float& v : m_Cells[i].m_vPos)
            if (!std::isfinite(v))
                v = 0.0f;
    // Derived from the count, so an empty or emptied list reads as cells not made.
    m_bCellsMade = m_Cells.m_iCount > 0;
    // Compared with the count already cut above; -1 means no hatch cell.
    if (m_iHatchCell < -1 || m_iHatchCell >= m_Cells.m_iCount) {
        SDL_Log("elevators: %s: saved hatch cell %d out of range, none", name, int(m_iHatchCell));
        m_iHatchCell = -1;
    }
    // ES_NOTINIT lies inside the numeric range but is only an asker's preset, so it is excluded by
    // name.
    const auto known = [](EELEVATORSTATE s) { return s >= ES_STOPPED && s <= ES_INITFOOD && s != ES_NOTINIT; };
    if (!known(m_eState) || !known(m_ePausedState)) {
        SDL_Log("elevators: %s: saved state %d or paused state %d impossible, the car stands", name, int(m_eState),
                int(m_ePausedState));
        m_eState = ES_STOPPED;
        m_ePausedState = ES_STOPPED;
    }
    bool finite = true;
    for (float v : m_vTargetPos)
        finite = finite && std::isfinite(v);
    // Only these three states still steer by the target position. An arriving car keeps its state
    // and goes on opening its doors.
    if (!finite && (m_eState == ES_MOVING_UP || m_eState == ES_MOVING_DOWN || m_eState == ES_WAITING)) {
        SDL_Log("elevators: %s: saved target position impossible, the car stands", name);
        m_eState = ES_STOPPED;
    }
    // One bad coordinate clears all three.
    if (!finite)
        m_vTargetPos[0] = m_vTargetPos[1] = m_vTargetPos[2] = 0.0f;
    // Written as a negated range so that NaN also falls back to 2 seconds, the wait
    // ElevatorStoppedAtFloor sets by default.
    if (!(m_fDoorWaitTime >= 0.0f && m_fDoorWaitTime <= 3600.0f))
        m_fDoorWaitTime = 2.0f;
    if (!std::isfinite(m_fDeltaY))
        m_fDeltaY = 0.0f;
    if (!std::isfinite(m_fPivotDelta))
        m_fPivotDelta = -1.0f;
    // Comes last because the state and the requests may have changed above. This is the idle test
    // of FrameUpdate: a standing car with nothing queued needs no frames, any other must resume
    // them.
    if (m_eState == ES_STOPPED && !m_Requests.IsActorRequestPresent() && !m_Requests.IsTeskerRequestPresent())
        DeactivateFrameUpdate();
    else
        ActivateFrameUpdate(false);
    return true;
}
