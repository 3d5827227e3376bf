// ZOldViewBase: the draw database's view. It keeps its cameras apart from the base's camera
// slots (GetCamera answers null for it) and is driven by the draw database every frame.
//
// Its view entries of rooms, geoms and lights live in arrays of the draw database's pages (tagged
// with the view's index + 1, so that the draw database's cleanup frees them through the view's
// Free) and are found by draw id in the view table; each is counted in once while in use, and its
// draw entry leaves the draw database when no view uses it any more (oldviewentries.cpp). The
// frame pass runs UpdateCamera for every active camera and lets the rooms, geoms and lights it
// did not reach leave (oldviewframe.cpp).
//
// Each camera of the view has a camera entry (oldviewcameras.cpp) beside it in the ordered camera
// list: made through the camera's draw id when the view has its tables, else at the next frame
// pass; its list position is the camera's 1-based place in the list.
//
// A collected geom's entry gets a prim-instance entry for each row of its draw entry's sub-prim
// table; the instances count their prims in, and the prims their textures (oldviewprims.cpp).
//
// The base UpdateCamera collects nothing (the desktop view walks the rooms).
#pragma once

#include "engine/render/drawbuffer.h"
#include "engine/render/renderview.h"
#include "engine/render/sortcollections.h"
#include "engine/render/viewentries.h"
#include "engine/foundation/proptypes.h"

#include <cstdint>

struct SDrawSortEntry;
struct SPrims;
struct ZPrimInstViewEntry;
struct ZOldDrawResource;
struct ZPrimInstDrawEntry;
struct ZRoomViewEntry;
struct ZGeomViewEntry;
struct ZLightViewEntry;
struct ZCameraViewEntry;
struct SCameraViewEntrySlot;
struct ZPrimViewEntry;
struct ZTextureViewEntry;
struct ZTextureDrawEntry;
class ZTextureBase;
class ZCameraSpace;
class ZBaseGeom;
class ZROOM;
class ZGROUP;
class ZOldDrawBase;
class ZRoomWalk;
struct SWalkCamera;
class ZOldDrawSortListBase;
class ZOldDrawArrayBase;
class ZOldDrawListBase;
class ZOldDrawIdList;
class ZOldDrawIdListMirror;
class ZOldDrawIdListMirrorGroup;
template <class T>
class ZOldDrawArray;
template <class T>
class ZOldDrawList;

class ZOldViewBase : public ZRenderViewBase {
public:
    static constexpr uint32_t kViewTableSlots = 4096;

    ZOldViewBase(ZRender* render, ZOldDrawBase* draw, uint32_t index, uint32_t flags);
    // Gives back what End has not.
    ~ZOldViewBase() override;

    void Init() override;
    void End() override;
    void EnablePostfilter() override;
    void RemoveCameras() override;
    void AddCamera(ZCAMERA* camera) override;
    void RemoveCamera(ZCAMERA* camera) override;
    void GetDrawInfo(ZOldDrawInfo* info) override;
    bool IsCameraInView(ZGEOM* camera) override;

    // The frame, in the draw database's order.
    // The visibility pass: UpdateCamera for every active camera in list order, between the
    // camera's ViewUpdateBegin/End and the view's BeginCamera/EndCamera; then the room entries
    // not visited this frame leave.
    virtual void GetVisible();
    // The geom entries not collected this frame leave, and the light entries not visited this
    // frame unless their light serves a geom as environment light.
    virtual void Update();
    virtual void BeginDraw(ZOldDrawSortListBase* /*sortList*/) {}
    // Bit 0 of the answer asks for another pass.
    virtual int Draw() { return 0; }
    virtual void EndDraw() {}
    // Once a frame: the post filter's own animation (heat shimmer) moves on.
    virtual void UpdateDynamic();
    // Finds the main camera entry again and makes the resident entries for it afresh; a sort
    // list out of key order then is fatal.
    virtual void InitializeGlobalResources();
    // Releases everything the view holds; its cameras go with it.
    virtual void Flush();
    // Frees a view entry the release queue handed back.
    virtual void Free(ZOldDrawResource* entry);
    // Clears the view-table slot of the draw id.
    virtual void InvalidateId(uint32_t id);
    // For a geom this view holds: out of every draw id list and its prim instances' list bits
    // cleared, so that its next collection enters it afresh (and asks its object again which
    // prims it hides).
    virtual void RemoveBaseGeom(ZBaseGeom* geom);
    // The geom's prims are asked again, at its next collection, whether its object hides them.
    void ReevaluatePrimHiding(ZBaseGeom* geom) { RemoveBaseGeom(geom); }
    // The geom's prim table grew: its view entry's level is marked stale, so that the update
    // after its next collection gives it the prim instances of its rows afresh.
    virtual void ReevaluateGeom(uint32_t id);
    // The geom's prim table lost the instance's row: the instance's view entry leaves the geom
    // view entry of the draw id (its view bit cleared, left when in use).
    virtual void UnlinkPrimInstance(uint32_t id, ZPrimInstDrawEntry* instance);
    // Of the view entries the view holds for the draw id: false when it holds none; else the
    // smallest level-of-detail byte and the smallest squared distance to its camera.
    virtual bool GetViewEntryFigures(uint32_t /*id*/, uint8_t* /*lod*/, float* /*distance2*/) { return false; }
    virtual void BeginShadows() {}
    virtual void EndShadows() {}
    virtual void* FindDrawBufferForCamera(ZGEOM* /*camera*/) { return nullptr; }
    // ---- sort entries (oldviewsort.cpp) ----
    // The camera flag that sends priority-9 prims of the main list to the special pass.
    static constexpr uint32_t kCameraSpecialPass = 0x1000000;
    // A sort entry for an entered instance of a draw id list: the instance, its list bit set and
    // its key. An instance that is not entered is fatal.
    virtual void GetEnterEntry(SDrawSortEntry* out, ZPrimInstViewEntry* instance, uint32_t list);
    // Routes an entered instance without the list's bit into the collections: the special pass
    // (main list, priority 9, not a sprite array, its camera with kCameraSpecialPass), else by
    // the prim's sort flags (byte 0): the main collection unless bit 0x80 is set without 0x01;
    // with 0x80 and the main list also the main camera's 0x02 collection and the 0x04 one.
    void GetEnterEntry(ZSortEntryControler* controller, ZPrimInstViewEntry* instance, uint32_t list);
    // The key: camera list position, list (0 for pack type 4 in the main list), sort priority,
    // texture priority, texture id, prim kind.
    uint32_t SortKey(ZPrimInstViewEntry* instance, uint32_t list);
    // The texture priority of the key (0 in the base).
    virtual uint32_t TexturePriority(const ZPrimInstViewEntry* /*instance*/) { return 0; }
    // Every draw id list's differences since the last frame: the instances of a geom new to a
    // list go through GetEnterEntry (or the list's AddActivePrimitiveInstances when the geom's
    // draw entry adds them itself), those of a geom gone from it lose the list's bit.
    void EnterDrawIdLists();
    ZOldDrawIdList* MainList() const { return m_pMainList; }

    // ---- resident entries (oldviewalways.cpp) ----
    // The entries a view draws every frame whatever its cameras see. They hang off the view's
    // resident geom entry, whose camera is the default (main) camera entry, stay in use for good
    // and keep their place in the sort list through every merge.
    static constexpr uint32_t kAlwaysDrawMax = 4;
    // Appends the view's resident entries (none in the base).
    virtual void AddAlwaysDrawMaterials() {}
    // Lists a resident instance under the key and puts it into the sort list at the key's
    // place. A key below the last one listed is fatal; false (one line) when the always-draw
    // list or the sort list is full.
    bool AddAlwaysDraw(ZPrimInstViewEntry* instance, uint32_t key);
    // Takes the resident entries out of the sort list and empties the always-draw list.
    void RemoveAlwaysDraw();
    // The resident entries made again for the current main camera entry when it, or its place
    // in the camera list, changed since they were made, or one of them lost its sort entry.
    void RefreshAlwaysDraw();
    uint32_t AlwaysDrawCount() const { return m_lAlwaysDraw; }
    // The resident geom entry takes the main camera entry and the resident entries are listed
    // afresh through AddAlwaysDrawMaterials.
    void MakeResidentEntries();
    const SDrawSortEntry* AlwaysDrawEntries() const { return m_aAlwaysDraw; }
    ZGeomViewEntry* ResidentGeom() { return &m_ResidentGeom; }

    // ---- hidden prims (oldviewhidden.cpp) ----
    using ZPrimInstStack = ZStackArray<4096, ZPrimInstViewEntry*>;
    // For every entered geom entry whose hidden state changed since it was last asked (the
    // prims-hidden flag of its draw entry), its hideable prim instances, and those of the
    // standard objects its bones carry, go to hide or unhide. More than 4,096 in one is fatal.
    virtual void GetHiddenPrimInstEntries(ZPrimInstStack* hide, ZPrimInstStack* unhide);
    // Hidden while the camera that saw the geom stands inside its body (the bone modifier's
    // shape, in the draw entry's space); never from its second level of detail on, for a prim
    // with rigid bones, or for a first-person body seen by a special-pass camera.
    virtual bool CheckHideGeomDrawEntry(ZGeomViewEntry* entry);
    // False for a prim its object keeps as it is (it answers both hide requests and hiding it).
    static bool PrimHideable(ZGEOM* object, const ZPrimInstViewEntry* instance);
    // The update's step: hidden instances lose the main list's bit, shown ones are sorted again.
    void ApplyHiddenPrims();

    // ---- draw id lists (oldviewidlists.cpp) ----
    // Slot i of the table holds the list of index i; slot 15 the main list, 1-14 mirror lists
    // and mirror groups, slot 0 none.
    static constexpr int kDrawIdListSlots = 16;
    // A new list of that type (2 mirror, 3 mirror group) for the view entry at a free index of
    // 1-14; null when every index is in use.
    ZOldDrawIdList* AddDrawIdList(int type, ZOldDrawResource* viewEntry);
    // Out of the table; every geom the list knows has its instances lose the list's bit; the
    // index is free again and the list is destroyed in its array.
    void RemoveDrawIdList(ZOldDrawIdList* list);
    // The update's step before the lists' walk: a mirror list that is no longer valid takes the
    // geom entry the view table now holds for its geom's draw id; when there is none with a geom
    // it is removed, and its former entry may own a list again.
    void RebuildMirrorLists();
    // Lists held in the view's three list arrays (the main list among them).
    int32_t HeldDrawIdLists() const;
    // The list of that index, null when none (the slot of a list that went with its mirror geom is
    // asked for by the update and the mirror pass). A slot holding a list of another index is
    // fatal.
    ZOldDrawIdList* FindDrawIdList(int32_t index);
    // The first list (by index) made for that view entry, or null.
    ZOldDrawIdList* FindDrawIdList(const ZOldDrawResource* viewEntry);
    // The first mirror group of that group id (mirror number + 1), or null.
    ZOldDrawIdListMirrorGroup* FindDrawIdListMirrorGroup(uint8_t id);
    // The entry leaves the main list and, when it was entered in another list, every list.
    void RemoveGeomFromIdLists(ZGeomViewEntry* entry);
    // A mirror geom without a list gets its own mirror list, or joins the group of its mirror
    // number; false when no list could be had.
    bool EnterMirrorList(ZGeomViewEntry* entry);
    // The list collected geoms are entered into (the main list outside a mirror pass).
    void SetFillList(ZOldDrawIdList* list) { m_pFillList = list; }
    ZOldDrawIdList* FillList() const { return m_pFillList ? m_pFillList : m_pMainList; }
    // The collections merge into the sort list and, with a post filter, its three lists; then
    // they are empty.
    void MergeSortCollections();
    void ClearSortList();
    ZOldDrawSortList<4096>& SortList() { return m_SortList; }
    ZSortEntryControler& Collections() { return m_Collections; }

    // ---- splash textures and rain splashes (oldviewsplash.cpp) ----
    // A new room entry counts in the textures of its room's splash object (at most 16; the draw
    // entry keeps them in an array from the draw database's pool); RoomFree counts them out and
    // gives the array back when no other view holds the room.
    void RoomCreate(ZRoomViewEntry* entry);
    void RoomFree(ZRoomViewEntry* entry, uint32_t id);
    // The entered rooms whose room has a rain-splash object.
    int32_t CountRainSplashesRooms() const;
    // The rain-splash pass (no caller yet): the two statistics cleared, every entered room with
    // splashes whose bound box the rain kernel finds in the camera's clip planes (at most
    // kRainDistance outside) goes to DrawRoomRainSplashes; the splash counter advances by one
    // unless the engine is paused, back to 1 past 2,000. Answers the rooms handed on.
    static constexpr float kRainDistance = 2000.0f;
    int32_t DrawRainSplashes(const ZCameraSpace& space, bool paused);
    virtual void DrawRoomRainSplashes(ZRoomViewEntry* /*entry*/) {}
    virtual void DrawRoomRainSplashesFinalize() {}
    float RainSplashCounter() const { return m_fRainSplashCounter; }
    // The two rain-splash statistics that GetDrawInfo reports.
    uint32_t m_alRainSplashStats[2] = {};
    // The rain-splash tuning values.
    float m_afRainTuning[12] = {0.7f, 0.5f, 0.01f, 0.5f, 1.0f, 1.0f, 0.5f, 0.4f, 0.35f, 0.9f, 0.375f, 0.2f};

    // ---- extended prim instances (oldviewextended.cpp) ----
    // An extended prim-instance entry for an instance made at draw time (sprites, bone arrays) of
    // the prim handle id: null when forList is set and the main list is not being filled, for a
    // negative id (an address cannot be carried in 31 bits here), or when none can be had. A
    // spare instance of the prim is taken when the prim's texture is unchanged; the instance is
    // bound to the list being filled (the main list between camera updates), owned by the draw
    // buffer's current geom entry, and waits to be sorted.
    virtual ZPrimInstViewEntry* ExtendPrimInstanceNotify(int32_t id, uint8_t sortPriority, bool forList);
    // A new extended instance (its own instance draw entry, and a matrix entry for prims of kind
    // 2 or more), entered and listed; null, giving back what it took, on any failure.
    ZPrimInstViewEntry* ExtendPrimInstanceCreate(int32_t id, bool forList);
    // Out of its prim's spare chain and its list, and left.
    void ExtendPrimInstanceRemove(ZPrimInstViewEntry* entry);
    // The update's step: instances asked for this frame are sorted for their list (which loses
    // them when it is gone) and become spares of their prim; the others are removed.
    void UpdateExtendedInstances();
    void FlushExtendedInstances();
    // Gives the instance's matrix entry back.
    void ReleaseExtendedMatrix(ZPrimInstViewEntry* entry);
    int32_t ExtendedInstances() const;
    static SPrims* ExtendedPrim(int32_t id);
    ZDrawBuffer* GetDrawBuffer() { return &m_DrawBuffer; }

    // Puts a camera back with the key it had (the camera itself is not read: it may be gone).
    void RestoreCamera(ZCAMERA* camera, int32_t key);
    int32_t ViewCameraKey(int i) const { return i >= 0 && i < m_iViewCameras ? m_aiViewCameraKeys[i] : 0; }
    int ViewCameraCount() const { return m_iViewCameras; }
    ZCAMERA* ViewCamera(int i) const { return i >= 0 && i < m_iViewCameras ? m_apViewCameras[i] : nullptr; }
    bool IsInitialised() const { return m_bInitialised != 0; }

    // ---- camera entries (oldviewcameras.cpp) ----
    // The camera flag that makes a camera a candidate for the main camera entry.
    static constexpr uint32_t kMainCameraCandidate = 0x400000;
    // The camera entry beside the i-th camera of the list (null while it has none).
    ZCameraViewEntry* CameraEntry(int i) const { return i >= 0 && i < m_iViewCameras ? m_apCameraEntries[i] : nullptr; }
    // The first camera entry, in list order, whose camera is active, has the main-camera
    // candidate flag and a list position; null when there is none.
    ZCameraViewEntry* MainCameraEntry() const { return m_pMainCamera; }
    ZCameraViewEntry* FindMainCameraEntry();
    // The entry of the camera being updated by the frame pass (null between camera updates).
    ZCameraViewEntry* CurrentCameraEntry() const { return m_pCurrentCamera; }
    // The view's camera entry of the camera: found through the camera's draw id, or made with a
    // camera draw entry (shared with other views that have the camera); null without tables,
    // when no entry can be had, or when the camera's draw id names another kind of entry.
    ZCameraViewEntry* CameraEntryFor(ZCAMERA* camera);
    // Constructs the view's camera entry type in a fresh slot of the camera-entry array.
    virtual ZCameraViewEntry* NewCameraEntry(SCameraViewEntrySlot* slot);
    // Enters the camera entry (and its draw entry when not in use) and puts the camera with it
    // into the list by priority: key -(list priority), after every camera of an equal or
    // greater key; the list positions are renumbered. A camera already listed or a 17th is fatal.
    void CameraEnter(ZCAMERA* camera, ZCameraViewEntry* entry);
    // The entry leaves; its draw entry leaves too when no other view uses it.
    void CameraLeave(ZCameraViewEntry* entry);
    int32_t HeldCameraEntries() const;

    // ---- prim, prim-instance and texture entries (oldviewprims.cpp) ----
    // The render module's texture of the id (ids from 2,048 up stand for id - 2,048); null, with a
    // line, when the slot holds a texture of another number.
    static ZTextureBase* GetTexture(uint32_t id);
    // The texture's view entry (with its draw entry), made when missing, and likewise for every
    // further frame of an animated texture; null when the texture gets no entry.
    ZTextureViewEntry* TextureCreate(ZTextureBase* texture);
    // For every frame of the texture: the frame's view entry counts a user in or out; its first
    // user enters it (and its draw entry), its last lets both go (the draw entry when no other
    // view uses it).
    void TextureEnter(ZTextureDrawEntry* texture);
    void TextureLeave(ZTextureDrawEntry* texture);
    // The prim's texture (none for a water patch with texture id 0xFFFF): its texture entries,
    // and the prim draw entry takes the texture draw entry; a normal-mapped prim (kind 6) also
    // gets entries for its two further textures (ids at bytes 92 and 94). Always true.
    virtual bool PrimCreate(ZPrimViewEntry* entry);
    // Sets the view's bit in the instance's draw entry; the prim gets its view entry when it has
    // none. False when no prim entry can be had.
    bool PrimInstanceCreate(ZPrimInstViewEntry* instance);
    // The entry enters or leaves, and counts its texture in or out (a normal-mapped prim's two
    // further textures too, when this view has entries for them).
    virtual void PrimEnter(ZPrimViewEntry* entry);
    virtual void PrimLeave(ZPrimViewEntry* entry);
    // Counts the instance in: the entry, the instance draw entry, the prim draw entry and the
    // prim's view entry (each entered at its first user); flags an animated texture.
    void PrimInstanceEnter(ZPrimInstViewEntry* instance);
    // The reverse, in the order entry, prim view entry, instance draw entry, prim draw entry.
    void PrimInstanceLeave(ZPrimInstViewEntry* instance);
    // Gives the geom entry the prim instances of its effective level mask (the memo's override,
    // else the wanted one): instances of prims not drawn at it leave, and every row of its draw
    // entry's sub-prim table drawn at it that this view has none of gets an instance entry
    // (making the instance draw entry when the row has none), at the head of its list, entered
    // when the geom is. Stops at the first row that fails, giving back what that row took, with
    // the applied mask set so that the next update tries again. When instances changed, every
    // draw id list enters the geom afresh.
    virtual void AllocatePrimInstances(ZGeomViewEntry* geom);
    int32_t HeldPrimEntries() const;
    int32_t HeldPrimInstanceEntries() const;
    int32_t HeldTextureEntries() const;

    // ---- levels of detail (oldviewlevels.cpp) ----
    // A geom entry's level masks (bit n: level n) start with every level.
    static constexpr uint8_t kAllLevels = 0xFF;
    // Whether a prim is drawn at the level mask: kinds 0, 1, 5 and 6 by their byte 12, kind 8 by
    // its byte 14, all others at every level.
    static bool PrimAtLevel(const SPrims* prim, uint8_t mask);
    // The mask of a level in a level table at a distance bucket (clamped to 0-255).
    static uint8_t LevelMaskAt(const uint8_t* table, float distance);
    // The mask a geom wants seen from the eye: every level for an object that asks for all, the
    // object's own mask when it has one, else the level of its distance bucket (distance × the
    // level scale, 0-255) in the render's character table (link objects, the distance divided by
    // the character-detail setting) or geometry table.
    uint8_t WantedLevelMask(const ZGeomViewEntry* entry, const float* eye) const;
    // The draw-distance override of scenery: while the camera being collected has a draw-distance
    // scale other than 1 (SetLevelDrawDistance), a geom without active bones that is no mirror,
    // no character and does not choose its own levels takes the geometry table's level at its
    // distance divided by that scale; 0 otherwise.
    uint8_t LevelOverrideMask(const ZGeomViewEntry* entry, const float* eye) const;
    // The memo's override when it has one, else the wanted mask.
    static uint8_t EffectiveLevelMask(const ZGeomViewEntry* entry);
    // A collection's masks: the wanted one into the entry, the override into the memo.
    void SetLevelMasks(ZGeomViewEntry* entry);
    // The draw-distance scale of the camera being collected: 1 (the default) when its camera space
    // keeps the distances unscaled or allows no override.
    void SetLevelDrawDistance(float scale) { m_fLevelDrawDistance = scale; }
    // While an eye is set, every geom entry registered gets its wanted mask from it; null clears.
    void SetLevelEye(const float* eye, float fieldOfView);
    // The field of view (radians) the collections count distances with (67.4 degrees until the
    // camera update sets its own).
    void SetLevelFieldOfView(float fieldOfView) { m_fLevelFieldOfView = fieldOfView; }
    static float LevelScale(float fieldOfView);
    // The update's first step: every geom entry collected this frame whose wanted mask changed,
    // or whose effective mask is not the one the memo last applied, takes the wanted mask and its
    // prim instances are made again for the effective one; the memo records it as applied.
    void UpdateLevels();
    // Every draw id list reports the geom as entered at its next walk (its instances changed).
    void ForceReenterEverywhere(ZGeomViewEntry* entry);

    // ---- the camera's rooms and lights (oldviewcameralights.cpp) ----
    // The rooms the last fill of the main list walked, in walk order (none after a group-tree
    // fill), and which of them hold the camera.
    int32_t ViewRooms() const { return m_iViewRooms; }
    ZROOM* ViewRoom(int32_t i) const { return i >= 0 && i < m_iViewRooms ? m_apViewRooms[i] : nullptr; }
    bool ViewRoomHoldsCamera(int32_t i) const { return i >= 0 && i < m_iViewRooms && m_abViewCameraRoom[i]; }
    // The walked rooms that hold the camera, in walk order; answers how many were written.
    unsigned CameraRooms(ZROOM** out, unsigned maximum) const;
    // The camera's lights: the entry's light list is emptied, then filled with up to four lights
    // whose own flags have kCameraLightFlag, taken in walk order from the walked rooms' dynamic
    // lights (up to kCameraLightsPerRoom a room). Answers the count.
    static constexpr uint32_t kCameraLightFlag = 0x02;
    static constexpr int kCameraLightsPerRoom = 100;
    uint32_t RecordCameraLights(ZCameraViewEntry* entry);

    // ---- the draw buffer's per-view hook (oldviewframe.cpp) ----
    // Every geom entry collected this frame whose draw entry asks for draw-buffer control is
    // made the draw buffer's current entry and its geom's DrawBufferViewUpdate(draw buffer,
    // camera space) runs; its answer sets or clears the entry's filled-buffer flag.
    void DrawBufferViewUpdates(ZCameraSpace* space);

    // ---- view entries (oldviewentries.cpp) ----
    // Makes the entry arrays that do not exist yet; RemoveTables deletes them all.
    virtual void CreateTables();
    virtual void RemoveTables();
    // The per-camera update: the base collects nothing (the desktop view walks the rooms).
    virtual void UpdateCamera(ZCAMERA* /*camera*/) {}
    virtual void BeginCamera() {}
    virtual void EndCamera() {}
    // One list fill from rooms: walks from the camera rooms through open exits, tests every
    // reached room's culling elements against the six camera planes (camera space) and the
    // room's windows; the camera's root group then joins as a room without exits, and every
    // reached room's dynamic geoms, then its dynamic lights, are tested the same way (up to
    // 1,024 of each a room). Registers what passes and answers how many were registered. With
    // `takeRooms` the given rooms are the whole walk (ZRoomWalk::TakeRooms): no exit is followed.
    int CollectVisible(ZROOM* const* cameraRooms, unsigned count, const SWalkCamera& camera, const float (*planes)[4],
                       ZROOM* root, ZCameraViewEntry* cameraEntry, bool takeRooms = false);
    int WalkedRooms() const { return m_iWalkedRooms; }
    // The list fill of a camera that disables gates: the group tree from the group down, rooms
    // registered as they are met, each group's static lights (AddAllStaticLightsInGroup), and every
    // standard object with a prim whose bounding sphere is not wholly outside one of the six
    // camera planes. Children that are inactive, hidden or disabled are left out with their
    // subtrees; objects that draw themselves are left out.
    static constexpr int kGroupTreeDepthMax = 64;
    // Registers the group's static lights (up to 256 ranges of its light list) that are neither
    // inactive nor hidden and are no environment lights; answers how many were registered.
    static constexpr int kStaticLightRanges = 256;
    int32_t AddAllStaticLightsInGroup(ZGROUP* group);
    void CollectGroupTree(ZGROUP* group, const SWalkCamera& camera, const float (*planes)[4],
                          ZCameraViewEntry* cameraEntry, int depth = 0);
    // The view entry of a draw id (low 12 bits), null when none.
    ZOldDrawResource* GetViewEntry(uint32_t id) const;
    // Registration of what a walk reaches: the view entry (made when the draw id has none),
    // stamped with the frame and entered when not in use; null when no entry can be had. A geom
    // joins the main draw id list.
    ZRoomViewEntry* OnRoomNotify(ZROOM* room, ZCameraViewEntry* camera);
    ZGeomViewEntry* OnGeomNotify(ZCameraViewEntry* camera, ZBaseGeom* geom, bool flag);
    ZOldDrawResource* OnLightNotify(ZBaseGeom* light);
    void GeomEnter(ZGeomViewEntry* entry);
    void GeomLeave(ZGeomViewEntry* entry);
    void LightEnter(ZLightViewEntry* entry);
    void LightLeave(ZLightViewEntry* entry);
    void RoomLeave(ZRoomViewEntry* entry);
    // The generic leave: not in use, stamped, into the draw database's release queue.
    void Leave(ZOldDrawResource* entry);
    ZOldDrawBase* DrawBase() const { return m_pDrawBase; }
    int32_t EnteredRooms() const;
    int32_t EnteredGeoms() const;
    int32_t EnteredLights() const;
    // Entries held in the view's arrays (in use or waiting for release).
    int32_t HeldEntries() const;

    // This view's bit in the prim instances' view masks.
    uint32_t ViewBit() const;

protected:
    // Destroys the list in the array of its type.
    void DestroyDrawIdList(ZOldDrawIdList* list);
    ZTextureViewEntry* TextureViewEntryFor(ZTextureBase* texture);
    // The texture draw entry of a normal-mapped prim's further texture 0 or 1 in this view, or null.
    ZTextureDrawEntry* ExtraTexture(const SPrims* prim, int which) const;
    // The view entry of the texture's frame, null when none.
    ZTextureViewEntry* FrameEntry(ZTextureDrawEntry* texture, uint32_t frame) const;
    ZPrimViewEntry* PrimViewEntryFor(ZPrimInstViewEntry* instance, bool make);
    void ListHideable(ZGeomViewEntry* entry, ZPrimInstStack* out);
    void UnlinkSpare(ZPrimInstViewEntry* entry);

    // Whether another view of the draw database holds an entry in use for the draw id.
    bool OtherViewUses(uint32_t id) const;
    // The draw id of a view entry's draw entry (its owner's field, else a search of the table).
    uint32_t ViewEntryId(const ZOldDrawResource* entry) const;

    // Numbers the camera entries 1, 2, ... in list order (the main camera entry is found again by
    // the frame pass: a listed camera may be gone by then).
    void RenumberCameras();
    // Inserts the camera (with its entry, may be null) at its key's place.
    void InsertCamera(ZCAMERA* camera, ZCameraViewEntry* entry, int32_t key);
    // Gives every listed camera without an entry one and enters it.
    void EnterMissingCameraEntries();

    // Resident entries: the geom entry they hang off, the always-draw list in ascending key
    // order, and the camera entry and list position the keys were made for.
    ZGeomViewEntry m_ResidentGeom;
    SDrawSortEntry m_aAlwaysDraw[kAlwaysDrawMax] = {};
    uint32_t m_lAlwaysDraw = 0;
    ZCameraViewEntry* m_pResidentCamera = nullptr;
    uint8_t m_nResidentOrder = 0;
    bool m_bResidentMade = false;

    ZCAMERA* m_apViewCameras[kMaxCameras] = {};
    ZCameraViewEntry* m_apCameraEntries[kMaxCameras] = {};
    int32_t m_aiViewCameraKeys[kMaxCameras] = {};
    int32_t m_iViewCameras = 0;
    ZCameraViewEntry* m_pMainCamera = nullptr;
    ZCameraViewEntry* m_pCurrentCamera = nullptr;
    uint8_t m_bInitialised = 0;
    ZDrawBuffer m_DrawBuffer;

    // View entries.
    ZOldDrawBase* m_pDrawBase;
    ZOldDrawResource** m_ppViewTable = nullptr;   // kViewTableSlots, from the draw database's pool
    ZOldDrawArray<SCameraViewEntrySlot>* m_pCameraEntries = nullptr;
    ZOldDrawArray<ZRoomViewEntry>* m_pRoomEntries = nullptr;
    ZOldDrawArray<ZGeomViewEntry>* m_pGeomEntries = nullptr;
    ZOldDrawArray<ZLightViewEntry>* m_pLightEntries = nullptr;
    ZOldDrawArray<ZPrimViewEntry>* m_pPrimEntries = nullptr;
    ZOldDrawArray<ZPrimInstViewEntry>* m_pPrimInstEntries = nullptr;
    ZOldDrawArray<ZTextureViewEntry>* m_pTextureEntries = nullptr;
    ZOldDrawList<ZRoomViewEntry*>* m_pEnteredRooms = nullptr;
    ZOldDrawList<ZGeomViewEntry*>* m_pEnteredGeoms = nullptr;
    ZOldDrawList<ZLightViewEntry*>* m_pEnteredLights = nullptr;
    ZOldDrawList<ZPrimInstViewEntry*>* m_pExtended = nullptr;
    ZRoomWalk* m_pWalk = nullptr;   // made at the first collection
    ZOldDrawIdList* m_pMainList = nullptr;   // made with the tables
    // The lists live in the view's arrays of their types, built in place and destroyed on removal.
    ZOldDrawArray<ZOldDrawIdList>* m_pMainLists = nullptr;
    ZOldDrawArray<ZOldDrawIdListMirror>* m_pMirrorLists = nullptr;
    ZOldDrawArray<ZOldDrawIdListMirrorGroup>* m_pMirrorGroups = nullptr;
    ZOldDrawIdList* m_apDrawIdLists[kDrawIdListSlots] = {};
    uint16_t m_nListIndices = 0;   // bit i: index i in use
    ZOldDrawIdList* m_pFillList = nullptr;
    ZOldDrawSortList<4096> m_SortList;
    ZSortEntryControler m_Collections;
    int m_iWalkedRooms = 0;
    float m_fRainSplashCounter = 1.0f;
    float m_LevelEye[3] = {};
    uint8_t m_bLevelEye = 0;
    float m_fLevelScale = 0.01f;
    float m_fLevelFieldOfView = 1.1763518f;
    float m_fLevelDrawDistance = 1.0f;
    // The rooms of the last main-list fill.
    static constexpr int kViewRoomsMax = 128;   // a walk's rooms at most
    ZROOM* m_apViewRooms[kViewRoomsMax] = {};
    uint8_t m_abViewCameraRoom[kViewRoomsMax] = {};
    int32_t m_iViewRooms = 0;
};
