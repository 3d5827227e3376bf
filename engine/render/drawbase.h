// The draw database of a render target.
//
// IDraw is the draw interface the engine reaches through IDraw::Instance(): the draw database of
// the system's render (the first of the system object's render list). ZRenderDrawBase keeps the
// render's views (at most 32, by index and in drawing order) and the valid flag. ZOldDrawBase
// owns one pool from which every draw entry, list, bone block and room array is taken in
// 4,096-byte pages, names entries by 12-bit draw ids and frees an entry only once it has been
// out of use for 8 frames, through a release ring.
//
#pragma once

#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/geometrydecal.h"
#include "engine/foundation/zmathmatrix.h"

#include <cstdint>

class ZOffsetAlloc;
class ZAllocIndex;
class ZRender;
class ZRenderViewBase;
class ZOldViewBase;
class ZPostFilter;
class ZBaseGeom;
class ZGEOM;
class ZROOM;
class ZLNKOBJ;
class ZBoneModifyBase;
class ZTextureBase;
struct ZBone;
struct ZOldDrawInfo;

class IDraw {
public:
    static IDraw* Instance();

    virtual ~IDraw() = default;
    virtual bool IsValid() = 0;
    virtual bool ShouldFlush() = 0;
    virtual void InitAllocation() = 0;
    virtual int GetLargestFreeBlock() = 0;
    virtual void* Alloc(int size, const char* tag, unsigned flags) = 0;
    virtual void Free(void* block, int size) = 0;
    // Sprite memory (from the high end of the draw database's pool); null when nothing fits.
    virtual void* AllocSprites(int size) = 0;
    virtual void FreeSprites(void* block, int size) = 0;
    virtual void End() = 0;
    virtual void Flush() = 0;
    virtual void Invalidate() = 0;
    // The size of the memory the next InitAllocation makes (only the draw database has one).
    virtual void SetMemorySize(unsigned /*bytes*/) {}
    // The entry a draw id names, null when none.
    virtual ZOldDrawResource* GetDrawIdEntry(uint32_t /*id*/) { return nullptr; }
};

// The draw interface of a render: its views and the valid flag. Draw memory requests reaching
// it are fatal (the draw database provides the memory).
class ZRenderDrawBase : public IDraw {
public:
    static constexpr uint32_t kMaxViews = 32;

    ZRenderDrawBase() = default;
    ~ZRenderDrawBase() override = default;
    ZRenderDrawBase(const ZRenderDrawBase&) = delete;
    ZRenderDrawBase& operator=(const ZRenderDrawBase&) = delete;

    bool IsValid() override { return m_bValid != 0; }
    bool ShouldFlush() override { return m_bValid != 1; }
    void InitAllocation() override {}
    int GetLargestFreeBlock() override { return 0; }
    void* Alloc(int size, const char* tag, unsigned flags) override;
    void Free(void* block, int size) override;
    void* AllocSprites(int size) override;
    void FreeSprites(void* block, int size) override;

    // A new view in the lowest free index slot, ordered by its target (1 − target as a byte,
    // higher keys first, equal keys in creation order); a 33rd view is fatal.
    virtual ZRenderViewBase* CreateView(ZRender* render, uint32_t id, uint32_t target);
    // Id 0: the first ordered view, whatever its id; otherwise the first with that id.
    virtual ZRenderViewBase* FindView(uint32_t id);
    virtual ZRenderViewBase* GetViewByIndex(int i);
    virtual bool RemoveView(ZRenderViewBase* view);
    virtual void RemoveViewsUsingRender(ZRender* render);
    virtual void Init();
    void End() override;
    void Flush() override { m_bValid = 1; }
    virtual void Update(ZRender* /*render*/) {}
    virtual void BeginFrame() {}
    virtual void EndFrame() {}
    void Invalidate() override { m_bValid = 0; }
    // Marks: the draw database's decal store answers them.
    virtual ZDecalMark* AddMark(const float* position, const float* direction, uint32_t allocator,
                                uint32_t templatePrim, float half1, float half2, const float* rect, bool keep,
                                float angle) = 0;
    virtual ZBonesDecal* AddBoneMark(ZGEOM* /*geom*/, const float* /*position*/, const float* /*direction*/,
                                     float /*size*/, uint32_t /*bone*/, uint32_t /*flags*/)
    {
        return nullptr;
    }
    virtual void RemoveMark(ZDecalMark* mark) = 0;
    virtual void ModifyMark(ZDecalMark* mark, float opacity) = 0;
    virtual void SetMarkCallBack(ZDecalMark* mark, ZDecalCallBack function, void* user, uint32_t value) = 0;
    virtual uint32_t GetVisibleBoneObjects(ZBaseGeom** out, uint32_t max) = 0;
    virtual void RemoveBaseGeom(ZBaseGeom* geom, bool flag) = 0;
    // The views ask the geom's object again which prims it hides (at the geom's next collection).
    virtual void ReevaluatePrimHiding(ZBaseGeom* /*geom*/) {}
    virtual void UpdateBaseGeom(ZBaseGeom* /*geom*/) {}
    virtual void ChangePrim(ZBaseGeom* /*geom*/, uint32_t /*prim*/) {}
    virtual bool ValidateCaster(ZGEOM* /*geom*/) { return true; }
    virtual bool ValidateReceiver(ZGEOM* /*geom*/) { return true; }
    virtual void* GetBaseGeomBones(ZBaseGeom* /*geom*/) { return nullptr; }
    virtual void* GetBaseGeomBones2(ZBaseGeom* /*geom*/) { return nullptr; }
    virtual void EnableOwnerDraw(ZBaseGeom* /*geom*/) {}
    virtual void DisableOwnerDraw(ZBaseGeom* /*geom*/) {}
    virtual void GetDrawInfo(ZOldDrawInfo* info);
    virtual ZPostFilter* FindPostFilterForCamera(ZGEOM* camera);
    virtual int AddPrimArray(const uint32_t* /*ids*/, int /*count*/) { return 0; }
    virtual void UpdateRenderSize(ZRender* render, uint32_t width, uint32_t height);
    virtual void FreeDeviceBuffers() {}
    virtual void AllocateDeviceBuffers() {}
    // The view count followed by the ordered views.
    const uint32_t* GetViewList() const { return &m_lViewCount; }
    // Makes the view object (the draw database's subclass knows which).
    virtual ZRenderViewBase* NewView(ZRender* render, uint32_t index, uint32_t id) = 0;

    bool IsInitialised() const { return m_bInitialised != 0; }
    uint32_t ViewCount() const { return m_lViewCount; }

protected:
    // Takes the view out of the ordered list and the index table; false when it is not there.
    bool TakeOutView(ZRenderViewBase* view);
    static void DestroyView(ZRenderViewBase* view);

    uint8_t m_bValid = 0;
    uint8_t m_bInitialised = 0;
    ZRenderViewBase* m_apViewsByIndex[kMaxViews] = {};
    uint32_t m_lViewCount = 0;
    ZRenderViewBase* m_apOrdered[kMaxViews] = {};
    uint8_t m_anOrderKeys[kMaxViews] = {};
};

// A ZStackArray of 16 texture entries: adding a 17th is fatal.
struct STextureStack16 {
    int Find(const ZTextureDrawEntry* entry) const;
    void Add(ZTextureDrawEntry* entry);
    // False (nothing added) when 16 are held.
    bool TryAdd(ZTextureDrawEntry* entry);
    void RemoveAt(int i);   // the last element moves into its place

    uint32_t m_lCount = 0;
    ZTextureDrawEntry* m_apItems[16] = {};
};

class ZOldDrawBase : public ZRenderDrawBase {
public:
    static constexpr unsigned kDefaultPoolSize = 0x310000;
    static constexpr unsigned kDrawIdTableBytes = 0x8000;
    static constexpr uint32_t kDrawIds = 4096;
    static constexpr uint32_t kRingSize = 8192;
    static constexpr uint32_t kCleanupThreshold = 2048;
    static constexpr uint32_t kPagesPerSuperBlock = 16;
    static constexpr uint32_t kSuperBlockBytes = kPagesPerSuperBlock * kDrawPageSize + 0x1020;
    static constexpr uint64_t kFrameCleanupBudget = 400000;
    static constexpr uint32_t kReleaseDelay = 8;
    static constexpr uint32_t kDrawPassesMax = 16;

    ZOldDrawBase();
    ~ZOldDrawBase() override;

    // ---- memory ----
    void InitAllocation() override;
    int GetLargestFreeBlock() override;
    // From the low end of the pool; null (and the valid flag cleared) when nothing fits.
    void* Alloc(int size, const char* tag, unsigned flags) override;
    void Free(void* block, int size) override;
    // Rounded up to 16 from the high end of the pool, counted; null (the valid flag kept) when
    // nothing fits.
    void* AllocSprites(int size) override;
    void FreeSprites(void* block, int size) override;
    void SetMemorySize(unsigned bytes) override { m_lPoolSize = bytes; }
    virtual void SetRainLevel(uint32_t level) { m_lRainLevel = level; }
    [[noreturn]] virtual void OutOfMemory();

    // ---- views and state ----
    bool ShouldFlush() override;
    void Init() override;
    void End() override;
    void Flush() override;
    bool RemoveView(ZRenderViewBase* view) override;
    void RemoveViewsUsingRender(ZRender* render) override;
    void GetDrawInfo(ZOldDrawInfo* info) override;
    int AddPrimArray(const uint32_t* ids, int count) override;
    // ---- marks (drawmarks.cpp) ----
    // A new mark waiting for projection (the decal store's Add, in its order; the angle is stored
    // plus 90); null when all 128 are in use.
    ZDecalMark* AddMark(const float* position, const float* direction, uint32_t allocator, uint32_t templatePrim,
                        float half1, float half2, const float* rect, bool keep, float angle) override;
    void RemoveMark(ZDecalMark* mark) override;
    void ModifyMark(ZDecalMark* mark, float opacity) override;
    void SetMarkCallBack(ZDecalMark* mark, ZDecalCallBack function, void* user, uint32_t value) override;
    ZBonesDecal* AddBoneMark(ZGEOM* geom, const float* position, const float* direction, float size, uint32_t bone,
                             uint32_t flags) override;
    void FreeDeviceBuffers() override;
    void AllocateDeviceBuffers() override;
    ZRenderViewBase* NewView(ZRender* /*render*/, uint32_t /*index*/, uint32_t /*id*/) override { return nullptr; }
    virtual void CreateTables();
    virtual void InitializeGlobalResources();
    virtual void* FindDrawBufferForCamera(ZGEOM* camera);

    // ---- frame ----
    void BeginFrame() override;
    void EndFrame() override;
    void Update(ZRender* render) override;
    // Steps 5 to 7 of Update and the views' EndDraw, for the given views.
    void Draw(ZOldViewBase** views, uint32_t count);
    virtual void UpdateDynamic();
    // The shadow pass (the desktop renderer draws the shadows).
    virtual void HandleShadows() {}
    virtual void UpdateBoneModifiers() {}
    // Whether this frame's bone pass already ran the machine's bone updates over the entry's
    // bones (the moving pass then leaves them); the base's bone pass runs none.
    virtual bool BonePassRanMachine(const ZGeomDrawEntry* /*entry*/) const { return false; }
    virtual void UpdateLightList();
    virtual void UpdateLight();
    virtual void UpdateAnimatedTextures() {}
    virtual void UpdateMovingMatrices();
    // The geoms the modifier's bones carry follow the entry's bones; attachments whose geom is
    // gone are dropped.
    void UpdateBoneAttachments(ZGeomDrawEntry* entry, ZBoneModifyBase* modifier);
    virtual void UpdateGeomWithKeys();

    // ---- draw ids and the entry life cycle ----
    // The next draw id (1..4,095) for the entry; the 4,096th is fatal.
    uint32_t NewDrawId(ZOldDrawResource* entry);
    void FreeDrawId(uint32_t id);
    // Every view drops its view entry of the id, then as FreeDrawId.
    void InvalidateId(uint32_t id);
    ZOldDrawResource* GetDrawIdEntry(uint32_t id) override;
    void Enter(ZOldDrawResource* entry);
    void Leave(ZOldDrawResource* entry);
    // Frees the entry through its kind (the owner's draw id field is cleared).
    void Free(ZOldDrawResource* entry);
    // Releases queued entries not in use that left at or before oldestFrame; with a budget, stops
    // once the time-stamp counter moved that far while at most 2,048 slots are queued.
    void Cleanup(uint64_t budget, int32_t oldestFrame);
    uint32_t QueuedCount() const;

    // ---- registration (drawregister.cpp, drawrooms.cpp) ----
    static constexpr uint32_t kSubPrimsMax = 256;
    static constexpr uint32_t kRoomRecordsMax = 2048;
    // The entry of a geom a view found visible: entered (made on first sight); null when it
    // cannot be made.
    ZGeomDrawEntry* OnGeomNotify(ZBaseGeom* geom);
    ZRoomDrawEntry* OnRoomNotify(ZROOM* room);
    ZTextureDrawEntry* OnTextureNotify(ZTextureBase* texture);
    void CameraEnter(ZCameraDrawEntry* entry) { Enter(entry); }
    void CameraLeave(ZCameraDrawEntry* entry) { Leave(entry); }
    void GeomEnter(ZGeomDrawEntry* entry);
    void GeomLeave(ZGeomDrawEntry* entry);
    virtual void PrimInstanceEnter(ZPrimInstDrawEntry* entry) { Enter(entry); }
    virtual void PrimInstanceLeave(ZPrimInstDrawEntry* entry) { Leave(entry); }
    virtual bool GeomCreate(ZGeomDrawEntry* entry);
    virtual void GeomFree(ZGeomDrawEntry* entry);
    virtual void AllocatePrimInstances(ZGeomDrawEntry* entry);
    virtual void FreePrimInstances(ZGeomDrawEntry* entry);
    virtual bool PrimInstanceCreate(ZPrimInstDrawEntry* instance, SPrims* prim, ZGeomDrawEntry* geomEntry);
    virtual void PrimInstanceFree(ZPrimInstDrawEntry* instance);
    virtual bool PrimCreate(ZPrimDrawEntry* /*entry*/) { return true; }
    virtual void PrimFree(ZPrimDrawEntry* /*entry*/) {}
    virtual void TextureCreate(ZTextureDrawEntry* /*entry*/) {}
    virtual void TextureFree(ZTextureDrawEntry* /*entry*/) {}
    virtual void NotifyGeomDrawEntryTransformUpdated(ZGeomDrawEntry* /*entry*/) {}
    virtual void RoomCreate(ZRoomDrawEntry* entry);
    virtual void RoomFree(ZRoomDrawEntry* entry);
    void UpdateRoomGeomsArray(ZRoomDrawEntry* entry);
    // A record's culling element in the room entry's space.
    static void CreateBoundElement(SRoomCullElement& out, const ZBaseGeom* record, const ZRoomDrawEntry* entry);
    // The records a room's entry culls: moving ones first, lights last; more than 2,048 keep
    // the first 2,048 (one log line).
    void GetGeomsInRoom(uint32_t& total, uint32_t& moving, uint32_t& lights, ZBaseGeom** geoms, ZROOM* room);
    void DepackRoomSplashTriangles(ZRoomDrawEntry* entry);
    void ReallocRoomAndNeighbors(ZROOM* room);
    void AttachPrim(ZBaseGeom* geom, uint32_t prim);
    void DetachPrim(ZBaseGeom* geom, uint32_t prim);
    void ChangePrim(ZBaseGeom* geom, uint32_t prim) override;
    void UpdateBaseGeom(ZBaseGeom* geom) override;
    void RemoveBaseGeom(ZBaseGeom* geom, bool flag) override;
    void ReevaluatePrimHiding(ZBaseGeom* geom) override;
    void RemoveAttachedGeoms(ZGeomDrawEntry* entry);
    void EnableOwnerDraw(ZBaseGeom* geom) override;
    void DisableOwnerDraw(ZBaseGeom* geom) override;
    // The seed of the splash random words shared by every room (0x12FFA58A at start).
    static uint32_t s_lSplashSeed;
    // The environment light of the default room (the scene root), null when none.
    static ZBaseGeom* DefaultRoomEnvironment();

    // ---- lights, moving transforms and bones (drawlights.cpp, drawmoving.cpp, drawbonelights.cpp) ----
    ZLightDrawEntry* OnLightNotify(ZBaseGeom* light);
    void LightCreate(ZLightDrawEntry* entry);
    void LightEnter(ZLightDrawEntry* entry);
    void LightLeave(ZLightDrawEntry* entry);
    void UpdateEnvLightChoice(ZGeomDrawEntry* entry);
    virtual void GeomDrawEntryUpdate(ZGeomDrawEntry* entry);
    // The light record of the environment light boned lighting uses, null when none.
    ZBaseGeom* CalcBoneEnvironment(ZBaseGeom* geom);
    virtual void CalcBoneLightSources(ZGeomDrawEntry* entry);
    // The entry's high-quality light buffer from the lights that reach it and its hemisphere:
    // colour A on the side facing against `direction`, colour B on the other (world space).
    virtual void CreatePrettyLightsBuffer(ZGeomDrawEntry* /*entry*/, ZBaseGeom** /*lights*/, uint32_t /*count*/,
                                          const float* /*colourA*/, const float* /*colourB*/,
                                          const float* /*direction*/)
    {
    }
    // Writes the entry's static shadow byte (0-255); the desktop renderer samples the baked
    // shadow.
    virtual void ComputeStaticShadowMultiplier(ZGeomDrawEntry* entry);
    void* GetBaseGeomBones(ZBaseGeom* geom) override;
    void* GetBaseGeomBones2(ZBaseGeom* geom) override;
    void CreateDefaultBones(ZBone* bones, ZLNKOBJ* object, unsigned firstBone);
    virtual void CreateDefaultBones(ZGeomDrawEntry* entry, bool reset, unsigned firstBone);
    uint32_t GetVisibleBoneObjects(ZBaseGeom** out, uint32_t max) override;
    uint8_t GetShadowLODLevel(uint32_t id);
    float GetNearestVisibleDistance(uint32_t id);
    bool ValidateCaster(ZGEOM* geom) override;
    bool ValidateReceiver(ZGEOM* geom) override;
    float CalculateShadowIntensity(ZBaseGeom* light, ZBaseGeom* caster);
    virtual void BeginShadows();
    virtual void EndShadows();
    // A character shadow the shadow pass takes: the caster over the receiver.
    virtual void DrawShadow(const ZBaseGeom* /*caster*/, const ZBaseGeom* /*receiver*/,
                            const ZBaseGeom* const* /*others*/, uint32_t /*count*/)
    {
    }

    // ---- data ----
    uint8_t m_bUpdating = 0;
    uint8_t m_bCutSequence = 0;
    uint32_t m_lRainLevel = 0;
    uint32_t m_alFrameStats[4] = {};
    uint32_t m_lSpriteBlocks = 0;
    uint32_t m_lSpriteBytes = 0;
    unsigned m_lPoolSize = kDefaultPoolSize;
    ZRoomDrawEntry m_GlobalRoom;
    ZOffsetAlloc* m_pPoolAllocator = nullptr;
    unsigned char* m_pPoolRaw = nullptr;
    unsigned char* m_pPoolBase = nullptr;   // the raw pool rounded up to 128 bytes
    ZOldDrawResource** m_ppDrawIds = nullptr;   // 4,096 entries from the pool
    STextureStack16 m_ScrollingTextures;
    STextureStack16 m_AnimatedTextures;
    ZOldDrawBaseAllocator m_PageSource;
    ZOldDrawArrayBlocks m_Pages;
    ZOldDrawList<struct ZOldDrawEntryMatrixPosition*> m_MovingEntries;
    ZOldDrawList<ZGeomDrawEntry*> m_BonedGeoms;
    ZOldDrawList<ZGeomDrawEntry*> m_KeyedGeoms;
    ZOldDrawList<ZGeomDrawEntry*> m_VisibleGeoms;
    ZOldDrawList<ZLightDrawEntry*> m_VisibleLights;
    ZOldDrawArray<ZCameraDrawEntry>* m_pCameras = nullptr;
    ZOldDrawArray<ZRoomDrawEntry>* m_pRooms = nullptr;
    ZOldDrawArray<ZGeomDrawEntry>* m_pGeoms = nullptr;
    ZOldDrawArray<ZPrimInstDrawEntry>* m_pPrimInstances = nullptr;
    ZOldDrawArray<ZPrimDrawEntry>* m_pPrims = nullptr;
    ZOldDrawArray<ZTextureDrawEntry>* m_pTextures = nullptr;
    ZOldDrawArray<ZLightDrawEntry>* m_pLights = nullptr;
    ZOldDrawArray<ZMatrix>* m_pMatrices = nullptr;
    uint32_t m_lRingWrite = 0;
    uint32_t m_lRingRead = 0;
    ZOldDrawResource* m_apRing[kRingSize] = {};
    ZGeomDrawEntry m_GlobalGeom;
    ZAllocIndex* m_pDrawIdAlloc;
    ZGeometryDecal m_Decals;

private:
    void DeleteTables();
    void FreePool();
    // The owner's 16-bit draw-id field of an entry, null when it has none.
    static uint16_t* OwnerDrawIdField(ZOldDrawResource* entry);
};
