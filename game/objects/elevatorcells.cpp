// The car's queue and its standing cells: a grid 120 apart inside the car, kept where the
// navigation data reaches, handed out to characters and reserved until they stand there.
#include "game/objects/elevator.h"
#include "game/objects/elevatorriders.h"

#include "engine/actors/pathfinder.h"
#include "engine/actors/player.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgroup.h"
#include "game/actors/tk3actor.h"

#include <SDL3/SDL_log.h>

#include <cmath>

namespace {

// Keeps the car's trip queue and decides where characters stand inside it. InitCells lays out the
// cells in the car's own coordinates, and RequestCell hands one out through GetFreeCell and
// converts its position to root coordinates. A cell is withheld for two separate reasons: the
// occupied mark is worked out afresh from the riders, while the reserved mark stays until an
// UNRESERVECELL message clears it. ActorsEnteringExitingElevator reads the reserved marks as well
// as the riders' own state.
constexpr float kCellHalf = 60.0f;

// Half the car's extent less the 110 a character needs at a wall, cut to whole cells; -1 (no
// cells) for a size that is not a plain number in range.
float CellReach(float size)
{
    // Written as a negated range so that a NaN, which fails every comparison, also returns here;
    // converting it or a huge value to int below would be undefined.
    if (!(size > -1.0e6f && size < 1.0e6f))
        return -1.0f;
    // A size of 400 gives 290 / 60, cut to 4, so 240: cells at 240, 120, 0, -120 and -240. A size
    // of 170 gives 60 and two cells, at 60 and -60. At 50 or less the result is negative and the
    // loops in InitCells make none.
    return float(int((size - 110.0f) / 60.0f) * 60);
}

const char* NameOf(const ZGEOM* geom)
{
    return geom && geom->m_pBaseGeom ? geom->m_pBaseGeom->DisplayName() : "<NONAME>";
}

}  // namespace

// Height is ignored. The borders are inclusive, so a point midway between two neighbouring cells
// is inside both, and callers settle that by taking the first.
bool sElevCell::IsPointInside(const float* p) const
{
    return std::fabs(p[0] - m_vPos[0]) <= kCellHalf && std::fabs(p[2] - m_vPos[2]) <= kCellHalf;
}

int32_t CRequestElevatorManager::DecideDirection(ZGEOM* actor)
{
    if (!actor)
        return 0;
    if (actor->IsA<ZTK3Actor>() && static_cast<ZTK3Actor*>(actor)->m_UseElevatorInfo.eAEState == 1)
        return 1;
    return 2;
}

bool CRequestElevatorManager::PlaceActorRequest(ZGEOM* actor, uint64_t target)
{
    const uint64_t ref = actor ? static_cast<uint64_t>(actor->GetRef()) : 0;
    // Searching before the limit check lets an actor already in the queue change its target even
    // when all 50 places are taken. It keeps its place.
    for (int i = 0; i < m_ActorRequests.m_iCount; ++i) {
        sRequest& request = m_ActorRequests[i];
        if (request.m_rActor == ref) {
            request.m_rTarget = target;
            request.m_iKind = DecideDirection(actor);
            return true;
        }
    }
    if (m_ActorRequests.m_iCount >= kMaxActorRequests) {
        SDL_Log("elevators: %s: %d requests queued, the request of %s is refused", NameOf(ZGEOM::RefToPtr(m_rHouse)),
                kMaxActorRequests, NameOf(actor));
        return false;
    }
    sRequest& request = m_ActorRequests[m_ActorRequests.m_iCount++];
    request.m_rActor = ref;
    request.m_rTarget = target;
    request.m_iKind = DecideDirection(actor);
    return true;
}

void CRequestElevatorManager::PlaceTeskerRequest(uint64_t target)
{
    ZGEOM* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    m_TeskerRequest.m_rActor = player ? static_cast<uint64_t>(player->GetRef()) : 0;
    // A request counts as present by its target, not its actor, so placing a target of 0 leaves no
    // request.
    m_TeskerRequest.m_rTarget = target;
    m_TeskerRequest.m_iKind = 0;
}

bool CRequestElevatorManager::GetNextActorRequest(sRequest& out)
{
    if (m_ActorRequests.m_iCount <= 0)
        return false;
    out = m_ActorRequests[0];
    // The order of arrival is not kept: from A, B, C the first call returns A and leaves C, B, so
    // C is next. With one entry this copies it onto itself before it is cleared.
    m_ActorRequests[0] = m_ActorRequests[m_ActorRequests.m_iCount - 1];
    m_ActorRequests[--m_ActorRequests.m_iCount] = sRequest{};
    return true;
}

bool CRequestElevatorManager::GetTeskerRequest(sRequest& out)
{
    if (!IsTeskerRequestPresent())
        return false;
    out = m_TeskerRequest;
    RemoveTeskerRequest();
    return true;
}

void CElevatorHouse::InitCells()
{
    m_bCellsMade = true;
    m_Cells.m_iCount = 0;
    float size[3];
    m_pGeom->GetSize(size);
    const float nx = CellReach(size[0]);
    const float nz = CellReach(size[2]);
    bool full = false;
    for (float x = nx; x >= -nx && !full; x -= 120.0f)
        for (float z = nz; z >= -nz; z -= 120.0f) {
            if (m_Cells.m_iCount >= kMaxCells) {
                SDL_Log("elevators: %s: more than %d standing cells, the rest are left out", NameOf(m_pGeom), kMaxCells);
                full = true;
                break;
            }
            sElevCell& cell = m_Cells[m_Cells.m_iCount++];
            cell = sElevCell{};
            cell.m_vPos[0] = x;
            cell.m_vPos[2] = z;
        }
    PF4::ZInterface* navigation = g_pEngineData ? g_pEngineData->m_pPathFinder : nullptr;
    // The last cell fills the gap of a removed one, so the index stays put to test the newcomer.
    // Without navigation data the full grid is kept.
    for (int i = 0; navigation && i < m_Cells.m_iCount;) {
        float at[3] = {m_Cells[i].m_vPos[0], m_Cells[i].m_vPos[1], m_Cells[i].m_vPos[2]};
        m_pGeom->GetRootPoint(at);
        if (navigation->PositionInside(at)) {
            ++i;
            continue;
        }
        m_Cells[i] = m_Cells[--m_Cells.m_iCount];
        m_Cells[m_Cells.m_iCount] = sElevCell{};
    }
    // Looked up after the removal above, because that moves cells to other indices. It stays -1
    // when there is no hatch or no cell contains it.
    m_iHatchCell = -1;
    if (ZGEOM* hatch = LookForNamedGeom("hatch")) {
        float at[3];
        hatch->GetPos(at);
        for (int i = 0; i < m_Cells.m_iCount && m_iHatchCell < 0; ++i)
            if (m_Cells[i].IsPointInside(at))
                m_iHatchCell = i;
    }
}

namespace {

// The awake game actors standing in the car, at most `max`.
int ActorsInCar(ZGEOM* car, ZTK3Actor** out, int max)
{
    int n = 0;
    // The limit is tested after an actor is stored, so a max of 0 has to be refused beforehand.
    if (max <= 0)
        return 0;
    ForEachElevatorRider(car, [&](ZTK3Actor* actor) {
        if (actor->IsAwake())
            out[n++] = actor;
        return n < max;
    });
    return n;
}

}  // namespace

bool CElevatorHouse::ActorsEnteringExitingElevator()
{
    for (int i = 0; i < m_Cells.m_iCount; ++i)
        if (m_Cells[i].m_bReserved)
            return true;
    ZTK3Actor* actors[kMaxCells];
    const int n = ActorsInCar(m_pGeom, actors, kMaxCells);
    for (int i = 0; i < n; ++i)
        if (actors[i]->m_UseElevatorInfo.eAEState == 4 && actors[i]->m_UseElevatorInfo.bMoving)
            return true;
    return false;
}

int CElevatorHouse::GetFreeCell()
{
    ZTK3Actor* actors[kMaxCells];
    const int n = ActorsInCar(m_pGeom, actors, kMaxCells);
    // Also catches a car without cells, since 0 >= 0. The occupied marks are not refreshed on this
    // path.
    if (n >= m_Cells.m_iCount)
        return -1;
    for (int i = 0; i < m_Cells.m_iCount; ++i)
        m_Cells[i].m_bOccupied = 0;
    for (int a = 0; a < n; ++a) {
        // The cells are the car's own points: the rider's root is taken into them.
        float matrix[9], at[3];
        actors[a]->GetActorRootTM(matrix, at);
        m_pGeom->GetLocalPoint(at);
        for (int i = 0; i < m_Cells.m_iCount; ++i)
            if (m_Cells[i].IsPointInside(at)) {
                m_Cells[i].m_bOccupied = 1;
                break;
            }
    }
    const auto free = [this](int i) { return !m_Cells[i].m_bOccupied && !m_Cells[i].m_bReserved; };
    // The hatch cell is given out first whenever it is neither occupied nor reserved; the range
    // test guards the index against the current count.
    if (m_iHatchCell >= 0 && m_iHatchCell < m_Cells.m_iCount && free(m_iHatchCell))
        return m_iHatchCell;
    for (int i = 0; i < m_Cells.m_iCount; ++i)
        if (free(i))
            return i;
    return -1;
}

void CElevatorHouse::RequestCell(SCellRequest& request)
{
    const int cell = m_pGeom ? GetFreeCell() : -1;
    request.m_iCell = cell;
    request.m_vPosition[0] = request.m_vPosition[1] = request.m_vPosition[2] = 0.0f;
    if (cell < 0)
        return;
    for (int k = 0; k < 3; ++k)
        request.m_vPosition[k] = m_Cells[cell].m_vPos[k];
    m_pGeom->GetRootPoint(request.m_vPosition);
    // Keeps the next request from getting the same cell while this character is still on the way.
    // The position returned is a snapshot and goes stale once the car moves.
    m_Cells[cell].m_bReserved = 1;
}
