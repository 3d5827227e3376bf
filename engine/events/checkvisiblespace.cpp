/*
 * Keeps seeable ids in a flat 16 by 16 grid of cells laid over the scene's rooms. Initialize
 * derives the box from the rooms and hands it to SetBox, which must have run before GetCell finds
 * a cell. Insert, Remove and UpdateSeeable map points through GetCell and edit the cell lists,
 * while the owning ZCheckVisible stores the locators. A locator's position is an index into a
 * cell's list, so a removal must also correct the locators of the ids that moved down.
 */
#include "engine/events/checkvisiblespace.h"

#include "engine/events/checkvisible.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"

#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Case-insensitive "contains".
bool NameContains(const char* name, const char* part)
{
    const size_t n = std::strlen(part);
    for (const char* p = name; *p; ++p) {
        if (SDL_strncasecmp(p, part, n) == 0)
            return true;
    }
    return false;
}

// GetRootBox yields half extents: a centre of 10 with a size of 4 spans 6 to 14.
void RootBounds(const ZBaseGeom* record, float* lo, float* hi)
{
    float centre[3], size[3];
    record->GetRootBox(centre, size);
    for (int k = 0; k < 3; ++k) {
        lo[k] = centre[k] - size[k];
        hi[k] = centre[k] + size[k];
    }
}

}  // namespace

uint8_t ZSpaceCell::AddSeeable(uint8_t id, bool mayUse63rd)
{
    // Positions 0 to 61 are open to any id, position 62 just to a caller with mayUse63rd. At a
    // count of 63 both conditions fail, so the write stays inside m_aIds.
    if (m_nCount < kCapacity || (m_nCount == kCapacity && mayUse63rd)) {
        m_aIds[m_nCount] = id;
        return m_nCount++;
    }
    return Locator::kNoPosition;
}

bool ZSpaceCell::RemoveAt(uint8_t k)
{
    if (k >= m_nCount)
        return false;
    std::memmove(m_aIds + k, m_aIds + k + 1, size_t(m_nCount - k - 1));
    --m_nCount;
    return true;
}

void ZVisibilitySpace::Initialize()
{
    ZEngineDataBase* db = g_pEngineData;
    ZROOM* root = db ? db->m_pRoot : nullptr;
    // The box starts inverted so that the first room replaces both corners. Without rooms it stays
    // inverted and the cell sizes come out negative.
    float lo[3] = {1.0e38f, 1.0e38f, 1.0e38f}, hi[3] = {-1.0e38f, -1.0e38f, -1.0e38f};
    if (root) {
        const ZBaseGeom* cursor = root->m_pBaseGeom;
        for (ZBaseGeom* r = root->RecurGetNext(&cursor); r; r = root->RecurGetNext(&cursor)) {
            if (!r->m_pGeom || !r->m_pGeom->IsA<ZROOM>())
                continue;
            auto* room = static_cast<ZROOM*>(r->m_pGeom);
            const char* name = r->GetName() ? r->GetName() : "<NONAME>";
            float a[3], b[3];
            // Such a room overrides the bounds gathered so far and ends the walk.
            if (NameContains(name, "VisionSpaceBox")) {
                RootBounds(r, lo, hi);
                break;
            }
            if (NameContains(name, "backdrop") || room == root || room->NotInRoomTree())
                continue;
            RootBounds(r, a, b);
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], a[k]);
                hi[k] = std::max(hi[k], b[k]);
            }
        }
    }
    SetBox(lo, hi);
}

void ZVisibilitySpace::SetBox(const float* min, const float* max)
{
    for (int k = 0; k < 3; ++k) {
        m_vMin[k] = min[k];
        m_vMax[k] = max[k];
    }
    m_vCellSize[0] = (m_vMax[0] - m_vMin[0]) * 0.0625f;
    // Height is not divided: one cell spans the whole y range.
    m_vCellSize[1] = m_vMax[1] - m_vMin[1];
    m_vCellSize[2] = (m_vMax[2] - m_vMin[2]) * 0.0625f;
    for (int k = 0; k < 3; ++k)
        m_vInvCellSize[k] = 1.0f / m_vCellSize[k];
}

bool ZVisibilitySpace::GetCell(const float* point, ZCellCoordinate& cell) const
{
    int c[3];
    for (int k = 0; k < 3; ++k) {
        // A space without rooms has negative cell sizes; it holds no point at all.
        if (!(m_vCellSize[k] > 0.0f))
            return false;
        // With a minimum of 0 and a cell size of 10, a point at 25 gives 2.5 and so cell 2.
        const float f = (point[k] - m_vMin[k]) * m_vInvCellSize[k];
        // Far outside (or not a number): no cell.
        if (!(f > -2.0f && f < 64.0f))
            return false;
        c[k] = static_cast<int>(f);
    }
    if (c[0] < 0 || c[0] > 15 || c[2] < 0 || c[2] > 15 || c[1] != 0)
        return false;
    cell.x = static_cast<int8_t>(c[0]);
    cell.y = 0;
    cell.z = static_cast<int8_t>(c[2]);
    return true;
}

ZCellCoordinate ZVisibilitySpace::GetDistanceInCells(float distance) const
{
    int c[3];
    for (int k = 0; k < 3; ++k) {
        const float f = distance * m_vInvCellSize[k] + 0.5f;
        // The limit of 32 fits int8_t and already exceeds the grid. A distance of 26 over cells of
        // 10 gives 3.1 and so 3.
        c[k] = f > 1.0f ? (f < 32.0f ? static_cast<int>(f) : 32) : 1;
    }
    ZCellCoordinate out;
    out.x = static_cast<int8_t>(c[0]);
    out.y = static_cast<int8_t>(c[1]);
    out.z = static_cast<int8_t>(c[2]);
    return out;
}

void ZVisibilitySpace::ExcludeCellsByDistance(const ZCellCoordinate& centre, const ZCellCoordinate& cells,
                                              ZCellCoordinate& outMax, ZCellCoordinate& outMin)
{
    outMax.x = static_cast<int8_t>(std::min(centre.x + cells.x, 15));
    outMax.y = 0;
    outMax.z = static_cast<int8_t>(std::min(centre.z + cells.z, 15));
    outMin.x = static_cast<int8_t>(std::max(centre.x - cells.x, 0));
    outMin.y = 0;
    outMin.z = static_cast<int8_t>(std::max(centre.z - cells.z, 0));
}

Locator ZVisibilitySpace::Insert(uint8_t id, const float* point, bool mayUse63rd, ZCheckVisible&)
{
    ZCellCoordinate c;
    if (!GetCell(point, c))
        return Locator::Invalid();
    Locator l;
    l.x = static_cast<uint8_t>(c.x);
    l.y = 0;
    l.z = static_cast<uint8_t>(c.z);
    l.pos = Cell(c.x, c.z).AddSeeable(id, mayUse63rd);
    return l;
}

void ZVisibilitySpace::Remove(const Locator& locator, ZCheckVisible& owner)
{
    if (!locator.IsValid())
        return;
    ZSpaceCell& cell = Cell(locator.x, locator.z);
    if (!cell.RemoveAt(locator.pos))
        return;
    // The ids after the gap now sit one place lower; without this their next Remove would take out
    // a wrong id. The removed id's own locator is left to the caller.
    for (uint8_t k = locator.pos; k < cell.m_nCount; ++k) {
        const uint8_t moved = cell.m_aIds[k];
        if (moved < ZCheckVisible::kMaxSeeables)
            owner.m_aSeeables[moved].m_Locator.pos = k;
    }
}

Locator ZVisibilitySpace::UpdateSeeable(uint8_t id, const Locator& old, const float* pos, bool mayUse63rd,
                                        ZCheckVisible& owner)
{
    ZCellCoordinate c;
    if (!GetCell(pos, c)) {
        Remove(old, owner);
        return Locator::Invalid();
    }
    bool far = true;
    // An id refused by a full cell has position 255, which is not valid, so it is tried again here
    // even when it has not moved.
    if (old.IsValid()) {
        if (old.x == uint8_t(c.x) && old.z == uint8_t(c.z))
            return old;
        // A step to a neighbouring cell is not reported below, since
        // NotifyObjectsNotInCheckedCells covers a ring of one cell around the scanned box. From x
        // 4 to 5 is near, from 4 to 6 is far.
        far = std::abs(int(old.x) - c.x) >= 2 || std::abs(int(old.z) - c.z) >= 2;
        Remove(old, owner);
    }
    Locator l;
    l.x = static_cast<uint8_t>(c.x);
    l.y = 0;
    l.z = static_cast<uint8_t>(c.z);
    l.pos = Cell(c.x, c.z).AddSeeable(id, mayUse63rd);
    if (l.pos == Locator::kNoPosition)
        return l;
    if (far)
        owner.NotifySeersOfCellChange(id, c);
    return l;
}
