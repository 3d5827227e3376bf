// The walk of one list fill: from the rooms that hold the camera through the open exits of each
// room to every room that can be seen, narrowing the window at each exit. Each room reached
// gets a ZTempRoom with the windows through which it is seen (newest first). A room is never
// re-entered while it is on the current path (its walk mark), but is visited again through
// every other path that reaches it, each time only with the windows the new path added.
//
// The view registers rooms through OnRoomNotify; the walk keeps its own exit entries.
#pragma once

#include "engine/render/renderexit.h"

#include <cstdint>

class ZROOM;
struct ZRoomViewEntry;
struct ZGeomViewEntry;

struct ZTempRoom {
    ZRoomViewEntry* m_pRoomEntry;
    ZExitViewEntry* m_pExits;      // newest first
    ZGeomViewEntry* m_pGeoms;      // collected this pass, newest first
    uint32_t m_lExits;
    uint8_t m_bCameraRoom;
    ZROOM* m_pRoom;
};

// The camera as the walk sees it: world-to-camera rotation (engine layout), world position, the
// camera's own window and its four far corner points in camera space.
struct SWalkCamera {
    float m_InvMat[9];
    float m_Pos[3];
    SRenderExit m_Exit;
    float m_Corners[4][3];
};

class ZRoomWalk {
public:
    static constexpr int kMaxRooms = 128;
    static constexpr int kMaxNeighbours = 64;
    static constexpr int kMaxExitEntries = 72 * 32;

    ZRoomWalk() = default;
    virtual ~ZRoomWalk() = default;
    ZRoomWalk(const ZRoomWalk&) = delete;
    ZRoomWalk& operator=(const ZRoomWalk&) = delete;

    // The view's registration of a room reached; null leaves the room out of this walk.
    virtual ZRoomViewEntry* OnRoomNotify(ZROOM* room) = 0;
    // Carries an exit into camera space (TransformRenderExit).
    virtual bool InitializeExit(const float (*cameraCorners)[3], float* outPlane, float* outCorners,
                                const float* rotation, const float* translation, const ZROOM* room, int exit);
    // Narrows a window by an exit's corners (ClipRenderExit).
    virtual bool ExitVsExitChck(SRenderExit* out, const float* corners, const SRenderExit* window);

    // Fills the room list from the camera rooms (in the order given); with onlyCameraRooms set,
    // no exit is followed. Attached rooms of every room in the list are appended too.
    void LocateRoomsAndExits(ZROOM* const* cameraRooms, unsigned count, const SWalkCamera& camera,
                             bool onlyCameraRooms);
    // Takes the rooms as they are (in the order given): each room not yet in the walk joins it as
    // a room that holds the camera, without windows and without following any exit, so that its
    // objects are tested against the camera planes alone; attached rooms of the list's rooms that
    // are in the list are marked attached. Past 128 rooms the rest is left out with one line.
    void TakeRooms(ZROOM* const* rooms, unsigned count);
    void CheckExitsInRoom(ZROOM* room, ZExitViewEntry* stopExit, const SWalkCamera& camera, uint8_t keepMark);
    // Appends a room to the walk (registered first); null when it cannot be registered or the
    // walk holds 128 rooms (one log line).
    ZTempRoom* AddRoom(ZROOM* room, bool cameraRoom);
    // The camera's root group joins the walk as a room without exits when the walk has not
    // reached it, so that its dynamic objects are tested against the camera planes alone (a
    // camera outside every room still sees them). Answers the root's entry, or null.
    ZTempRoom* AddRootGroup(ZROOM* root);
    // Clears every reached room's walk pointer, mark and attached mark, and forgets the walk.
    void EndWalk();

    // The room-to-camera transform of a room: rotation = room rotation then the camera's,
    // translation = (room position - camera position) turned by the camera's.
    static void RoomToCamera(const ZROOM* room, const SWalkCamera& camera, float* rotation, float* translation);

    // The room was reached as an attached room in the current walk.
    static bool IsAttached(const ZROOM* room);

    int RoomCount() const { return m_iRooms; }
    ZTempRoom& Room(int i) { return m_aRooms[i]; }
    ZTempRoom* Find(const ZROOM* room);
    int ExitEntriesUsed() const { return m_iExitEntries; }

protected:
    ZExitViewEntry* NewExitEntry();

    ZTempRoom m_aRooms[kMaxRooms] = {};
    int m_iRooms = 0;
    ZExitViewEntry m_aExitEntries[kMaxExitEntries];
    int m_iExitEntries = 0;
};
