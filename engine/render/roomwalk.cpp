/*
 * Finds the rooms visible from the camera by a depth-first walk through open exits, clipping the
 * window at each one. Camera rooms are listed first, then CheckExitsInRoom adds neighbours and
 * their windows and calls itself for them, and attached rooms are appended last. State lies partly
 * in the walk's fixed arrays and partly in the rooms themselves, as a pointer to their entry and a
 * mark. EndWalk must therefore run before the next independent walk, or rooms would still count as
 * listed.
 */
#include "engine/render/roomwalk.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zroom.h"

#include <SDL3/SDL_log.h>

#include <cstring>
#include <initializer_list>

namespace {

ZTempRoom* WalkEntry(const ZROOM* room)
{
    return static_cast<ZTempRoom*>(room->m_pWalkEntry);
}

// Bit 1 of the walk mark: the room was reached as an attached room.
constexpr uint8_t kAttachedMark = 0x02;

}  // namespace

bool ZRoomWalk::InitializeExit(const float (*cameraCorners)[3], float* outPlane, float* outCorners,
                               const float* rotation, const float* translation, const ZROOM* room, int exit)
{
    return TransformRenderExit(cameraCorners, outPlane, outCorners, rotation, translation,
                               room->m_pExits[exit].m_Corners);
}

bool ZRoomWalk::ExitVsExitChck(SRenderExit* out, const float* corners, const SRenderExit* window)
{
    return ClipRenderExit(out, corners, window);
}

void ZRoomWalk::RoomToCamera(const ZROOM* room, const SWalkCamera& camera, float* rotation, float* translation)
{
    float roomMat[9], roomPos[3];
    room->m_pBaseGeom->GetRootTM(roomMat, roomPos);
    mmmul(rotation, roomMat, camera.m_InvMat);
    // The camera position is subtracted before turning, which keeps the translation relative to
    // the camera: a room at x = 10 seen from x = 4 gives an offset of 6, and that offset is then
    // rotated.
    const float offset[3] = {roomPos[0] - camera.m_Pos[0], roomPos[1] - camera.m_Pos[1], roomPos[2] - camera.m_Pos[2]};
    vmmul(translation, offset, camera.m_InvMat);
}

bool ZRoomWalk::IsAttached(const ZROOM* room)
{
    return (room->m_nWalkMark & kAttachedMark) != 0;
}

ZExitViewEntry* ZRoomWalk::NewExitEntry()
{
    // Entries are handed out in order and are not given back singly; the pool of 2,304 becomes
    // free again only in EndWalk.
    return m_iExitEntries < kMaxExitEntries ? &m_aExitEntries[m_iExitEntries++] : nullptr;
}

ZTempRoom* ZRoomWalk::Find(const ZROOM* room)
{
    return WalkEntry(room);
}

ZTempRoom* ZRoomWalk::AddRoom(ZROOM* room, bool cameraRoom)
{
    if (m_iRooms >= kMaxRooms) {
        SDL_Log("render view: a walk reaches more than %d rooms; \"%s\" is left out", kMaxRooms,
                room->m_pBaseGeom ? room->m_pBaseGeom->DisplayName() : "?");
        return nullptr;
    }
    // Registration comes before a slot is taken, so a refused room uses none and keeps its null
    // walk pointer. Nothing here looks for duplicates: callers check the walk pointer first.
    ZRoomViewEntry* entry = OnRoomNotify(room);
    if (!entry)
        return nullptr;
    ZTempRoom& temp = m_aRooms[m_iRooms++];
    temp = ZTempRoom{entry, nullptr, nullptr, 0, uint8_t(cameraRoom ? 1 : 0), room};
    room->m_pWalkEntry = &temp;
    return &temp;
}

ZTempRoom* ZRoomWalk::AddRootGroup(ZROOM* root)
{
    if (!root)
        return nullptr;
    if (ZTempRoom* known = Find(root))
        return known;
    return AddRoom(root, false);
}

void ZRoomWalk::LocateRoomsAndExits(ZROOM* const* cameraRooms, unsigned count, const SWalkCamera& camera,
                                    bool onlyCameraRooms)
{
    const int first = m_iRooms;
    for (unsigned i = 0; i < count; ++i) {
        ZROOM* room = cameraRooms[i];
        if (!room || WalkEntry(room))
            continue;
        ZTempRoom* temp = AddRoom(room, true);
        if (!temp)
            continue;
        // Marking the camera rooms before any exit is followed keeps the walk from entering one of
        // them through another.
        room->m_nWalkMark = 1;
        if (ZExitViewEntry* exit = NewExitEntry()) {
            exit->m_Exit = camera.m_Exit;
            exit->m_pNext = nullptr;
            temp->m_pExits = exit;
            temp->m_lExits = 1;
        }
    }
    const int cameraRoomsEnd = m_iRooms;
    if (!onlyCameraRooms) {
        // The keepMark of 1 leaves each camera room closed after its own visit, while the
        // remaining camera rooms are walked.
        for (int i = first; i < cameraRoomsEnd; ++i)
            CheckExitsInRoom(m_aRooms[i].m_pRoom, nullptr, camera, 1);
    }
    // Objects in a room that holds the camera are tested against the camera planes alone.
    for (int i = first; i < cameraRoomsEnd; ++i) {
        // The windows were needed only to start the walk. The marks must be cleared before the
        // attached step below, which would otherwise lose the bits it sets.
        m_aRooms[i].m_pRoom->m_nWalkMark = 0;
        m_aRooms[i].m_pExits = nullptr;
        m_aRooms[i].m_lExits = 0;
    }
    // Attached rooms, including those of rooms this step appends.
    for (int i = 0; i < m_iRooms; ++i) {
        ZROOM* room = m_aRooms[i].m_pRoom;
        for (unsigned long ref : {room->m_rAttached1, room->m_rAttached2}) {
            ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
            if (!geom || !geom->IsA<ZROOM>())
                continue;
            ZROOM* attached = static_cast<ZROOM*>(geom);
            // The bit is set on rooms already listed through an exit too, so IsAttached does not
            // depend on how a room was first reached.
            attached->m_nWalkMark |= kAttachedMark;
            if (!WalkEntry(attached))
                AddRoom(attached, false);
        }
    }
}

void ZRoomWalk::TakeRooms(ZROOM* const* rooms, unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        // A room given twice is skipped the second time, because its walk pointer is already set.
        if (!rooms[i] || WalkEntry(rooms[i]))
            continue;
        // A full walk stops here (AddRoom's one line).
        if (!AddRoom(rooms[i], true) && m_iRooms >= kMaxRooms)
            break;
    }
    // Attached rooms among them keep their mark, as in a walk of their own.
    for (int i = 0; i < m_iRooms; ++i) {
        for (unsigned long ref : {m_aRooms[i].m_pRoom->m_rAttached1, m_aRooms[i].m_pRoom->m_rAttached2}) {
            ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
            if (geom && geom->IsA<ZROOM>() && WalkEntry(static_cast<ZROOM*>(geom)))
                static_cast<ZROOM*>(geom)->m_nWalkMark |= kAttachedMark;
        }
    }
}

// Works in two steps: first it clips every usable exit against this room's new windows and stores
// the results with the neighbours, then it visits those neighbours. A neighbour behind several
// successive exits is thus visited once with all their windows. stopExit is the head the window
// list had before the caller added to it; null means that all windows are new.
void ZRoomWalk::CheckExitsInRoom(ZROOM* room, ZExitViewEntry* stopExit, const SWalkCamera& camera, uint8_t keepMark)
{
    if (!room->m_nExits || !room->m_pExits) {
        // Only the path bit changes, so the attached bit survives. A room without exits still has
        // to honour keepMark.
        room->m_nWalkMark = uint8_t((room->m_nWalkMark & ~1u) | keepMark);
        return;
    }
    ZTempRoom* self = WalkEntry(room);
    float rotation[9], translation[3];
    RoomToCamera(room, camera, rotation, translation);
    struct SPair {
        ZROOM* m_pRoom;
        ZExitViewEntry* m_pHead;
    } pairs[kMaxNeighbours];
    int pairCount = 0;
    ZROOM* lastNeighbour = nullptr;
    for (uint32_t e = 0; e < room->m_nExits; ++e) {
        const ZROOM::ZExit& exit = room->m_pExits[e];
        if (!(exit.m_nFlags & ZROOM::kExitToNeighbor) || (exit.m_nFlags & ZROOM::kExitClosed))
            continue;
        ZROOM* neighbour = exit.m_pNeighbor;
        if (!neighbour || (neighbour->m_nWalkMark & 1))
            continue;
        float plane[4], corners[12];
        if (!InitializeExit(camera.m_Corners, plane, corners, rotation, translation, room, int(e)))
            continue;
        // New windows are put in front, so the loop ends at the first old one. If the list was w1
        // and the caller added w2 and w3, it reads w3, w2, w1; with stopExit at w1 only w3 and w2
        // are followed.
        for (ZExitViewEntry* window = self ? self->m_pExits : nullptr; window && window != stopExit;
             window = window->m_pNext) {
            SRenderExit clipped;
            if (!ExitVsExitChck(&clipped, corners, &window->m_Exit))
                continue;
            ZTempRoom* target = WalkEntry(neighbour);
            if (neighbour != lastNeighbour) {
                if (!target)
                    target = AddRoom(neighbour, false);
                // Without an entry there is nowhere to store a window, so the exit's other windows
                // are given up as well.
                if (!target)
                    break;
                lastNeighbour = neighbour;
                // Past 64 neighbours in one visit, recording stops.
                if (pairCount < kMaxNeighbours)
                    pairs[pairCount++] = {neighbour, target->m_pExits};
            }
            ZExitViewEntry* entry = NewExitEntry();
            // With the pool spent this window is dropped, but the neighbour stays listed and is
            // still visited.
            if (!entry)
                continue;
            entry->m_Exit = clipped;
            entry->m_pNext = target->m_pExits;
            target->m_pExits = entry;
            ++target->m_lExits;
        }
    }
    // Set before the recursion, so that no room further along the path can lead back into this one
    // and loop for ever.
    room->m_nWalkMark |= 1;
    for (int i = 0; i < pairCount; ++i)
        CheckExitsInRoom(pairs[i].m_pRoom, pairs[i].m_pHead, camera, 0);
    // With keepMark 0 the room opens again, so that another path may reach it and bring further
    // windows.
    room->m_nWalkMark = uint8_t((room->m_nWalkMark & ~1u) | keepMark);
}

void ZRoomWalk::EndWalk()
{
    // The rooms outlive the walk, so their pointers into m_aRooms are cleared before the slots are
    // reused. The exit entries need no clearing, since each is filled again when it is handed out.
    for (int i = 0; i < m_iRooms; ++i) {
        ZROOM* room = m_aRooms[i].m_pRoom;
        room->m_pWalkEntry = nullptr;
        room->m_nWalkMark = 0;
    }
    m_iRooms = 0;
    m_iExitEntries = 0;
}
