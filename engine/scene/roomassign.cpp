// Automatic room assignment of moving records: the rooms that hold the record's box, plus the
// rooms behind open portals close to it, the first room found becoming the main room.
#include <SDL3/SDL_log.h>

#include "engine/animphys/roomquery.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zroom.h"

namespace {

constexpr unsigned kMaxFound = 128;
constexpr unsigned kMaxExits = 16;
constexpr float kExitReach = 2.75f;

bool Contains(ZROOM* const* rooms, unsigned count, const ZROOM* room)
{
    for (unsigned i = 0; i < count; ++i)
        if (rooms[i] == room)
            return true;
    return false;
}

}  // namespace

void ZBaseGeom::AutoAssignToRooms()
{
    // Records with one of these bits give up their rooms and are not searched for new ones.
    if (m_lControl & kOffScreenRoomBits) {
        FreeRoomList();
        return;
    }
    float matrix[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float centre[3] = {m_Cen[0], m_Cen[1], m_Cen[2]};
    GetRootMatPos(matrix, centre);
    ZROOM* rooms[kMaxFound];
    unsigned count = GetInnerRoomsLst(matrix, centre, m_Size, rooms, kMaxFound);
    if (count > 0) {
        // The search box grows sideways only: a half size of 0.4 in x or z becomes 1.1, while the
        // height stays, so portals above or below are not drawn in.
        const float wide[3] = {m_Size[0] * kExitReach, m_Size[1], m_Size[2] * kExitReach};
        uint16_t exits[kMaxExits];
        // Only the first room's exits are followed, and only one step, so rooms further along are
        // not reached this way.
        const unsigned found = rooms[0]->GetExitsIndicesInsideBox(exits, kMaxExits, matrix, centre, wide);
        for (unsigned i = 0; i < found; ++i) {
            const ZROOM::ZExit& exit = rooms[0]->m_pExits[exits[i]];
            // Both low bits are compared as one value, which is stricter than testing for the
            // neighbour flag alone.
            if ((exit.m_nFlags & 3) != ZROOM::kExitToNeighbor || !exit.m_pNeighbor)
                continue;
            if (Contains(rooms, count, exit.m_pNeighbor))
                continue;
            if (count == kMaxFound) {
                SDL_Log("scene: more than %u rooms around a record; room behind a portal left out", kMaxFound);
                break;
            }
            // Appending keeps rooms[0], the main room, in front.
            rooms[count++] = exit.m_pNeighbor;
        }
    }
    AdjustRoomList(rooms, count);
}

// Brings the record's room list in line with the given rooms by difference, so rooms it stays in
// are not left and entered again. With A and B listed and B and C given, A is left, B is kept, C
// is added and the order becomes B, C. Rooms beyond kMaxRooms are ignored. With
// kControlDynamicParent set the existing list is neither read nor reordered.
void ZBaseGeom::AdjustRoomList(ZROOM* const* rooms, unsigned count)
{
    const unsigned maxRooms = ZBaseGeomRoomList::kMaxRooms;
    const unsigned wantedCount = count < maxRooms ? count : maxRooms;
    ZROOM* wanted[ZBaseGeomRoomList::kMaxRooms] = {};
    for (unsigned i = 0; i < wantedCount; ++i)
        wanted[i] = rooms[i];
    if (ZBaseGeomRoomList* list = (m_lControl & kControlDynamicParent) ? nullptr : GetRoomListPtr()) {
        // Rooms kept stay; others leave. Walk a copy: leaving reorders the list.
        ZROOM* current[ZBaseGeomRoomList::kMaxRooms];
        const unsigned currentCount = list->m_nCount < maxRooms ? list->m_nCount : maxRooms;
        for (unsigned i = 0; i < currentCount; ++i)
            current[i] = list->m_apRooms[i];
        for (unsigned i = 0; i < currentCount; ++i) {
            bool kept = false;
            for (unsigned w = 0; w < wantedCount; ++w) {
                if (wanted[w] == current[i]) {
                    // A cleared entry is one the record is already in, so the adding loop below
                    // passes over it.
                    wanted[w] = nullptr;
                    kept = true;
                    break;
                }
            }
            if (!kept)
                RemoveFromRoomList(current[i]);
        }
    }
    for (unsigned w = 0; w < wantedCount; ++w)
        if (wanted[w])
            AddToRoomList(wanted[w]);
    // Fetched again because rooms were removed and added since the first lookup.
    ZBaseGeomRoomList* list = (m_lControl & kControlDynamicParent) ? nullptr : GetRoomListPtr();
    if (!list)
        return;
    // Rewrite the order: the rooms given first, the first found being the main room.
    ZROOM* ordered[ZBaseGeomRoomList::kMaxRooms];
    unsigned n = 0;
    // Exists drops a room that did not make it into the list, and Contains drops one given twice,
    // so ordered can't overflow.
    for (unsigned i = 0; i < wantedCount; ++i)
        if (list->Exists(rooms[i]) && !Contains(ordered, n, rooms[i]))
            ordered[n++] = rooms[i];
    for (unsigned i = 0; i < n; ++i)
        list->m_apRooms[i] = ordered[i];
    list->m_nCount = n;
}

void ZBaseGeom::SetMainRoom(ZROOM* room)
{
    // The masked bits must equal exactly these two flags; a further masked bit makes the call do
    // nothing.
    if ((m_lControl & 0x244C00) != (kControlDynamic | kControlAutoRoom))
        return;
    ZBaseGeomRoomList* list = GetRoomListPtr();
    if (!list) {
        ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
        list = buffer ? buffer->AllocRoomList() : nullptr;
        if (list)
            SetRoomList(list);
    }
    // Removing entry 0 until the count is zero avoids stepping an index through a list that
    // changes with each removal.
    while (list && list->m_nCount)
        RemoveFromRoomList(list->m_apRooms[0]);
    AddToRoomList(room);
}
