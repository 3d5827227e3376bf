// ZOldViewBase: the draw database's view. It keeps its cameras apart from the base's camera
// slots (GetCamera answers null for it) and is driven by the draw database every frame.
//
// The room walk (roomwalk.h), its batch culling (roomcull.h), the draw id lists (drawidlist.h),
// the view entry types and the draw buffer exist, but the view does not use them yet: it keeps
// its cameras in a plain ordered list, and its per-frame hooks (GetVisible, Update, BeginDraw,
// Draw, EndDraw) do nothing.
#pragma once

#include "engine/render/drawbuffer.h"
#include "engine/render/renderview.h"

#include <cstdint>

struct SDrawSortEntry;
struct ZPrimInstViewEntry;
struct ZOldDrawResource;
struct ZPrimInstDrawEntry;
class ZBaseGeom;
class ZOldDrawSortListBase;

class ZOldViewBase : public ZRenderViewBase {
public:
    ZOldViewBase(ZRender* render, ZRenderDrawBase* draw, uint32_t index, uint32_t flags);
    ~ZOldViewBase() override = default;

    void Init() override;
    void End() override;
    void EnablePostfilter() override;
    void RemoveCameras() override;
    void AddCamera(ZCAMERA* camera) override;
    void RemoveCamera(ZCAMERA* camera) override;
    void GetDrawInfo(ZOldDrawInfo* info) override;
    bool IsCameraInView(ZGEOM* camera) override;

    // The frame, in the draw database's order.
    virtual void GetVisible() {}
    virtual void Update() {}
    virtual void BeginDraw(ZOldDrawSortListBase* /*sortList*/) {}
    // Bit 0 of the answer asks for another pass.
    virtual int Draw() { return 0; }
    virtual void EndDraw() {}
    virtual void UpdateDynamic() {}
    virtual void InitializeGlobalResources() {}
    // Releases everything the view holds; its cameras go with it.
    virtual void Flush();
    // Frees a view entry the release queue handed back.
    virtual void Free(ZOldDrawResource* /*entry*/) {}
    virtual void InvalidateId(uint32_t /*id*/) {}
    // The view's part of a geom's removal from the render core (its view entries of the geom).
    virtual void RemoveBaseGeom(ZBaseGeom* /*geom*/) {}
    // The view entry of the draw id re-evaluates its prim instances (its level of detail).
    virtual void ReevaluateGeom(uint32_t /*id*/) {}
    // Takes the prim instance's view entry out of the geom view entry of the draw id.
    virtual void UnlinkPrimInstance(uint32_t /*id*/, ZPrimInstDrawEntry* /*instance*/) {}
    // Of the view entries the view holds for the draw id: false when it holds none; else the
    // smallest level-of-detail byte and the smallest squared distance to its camera.
    virtual bool GetViewEntryFigures(uint32_t /*id*/, uint8_t* /*lod*/, float* /*distance2*/) { return false; }
    virtual void BeginShadows() {}
    virtual void EndShadows() {}
    virtual void* FindDrawBufferForCamera(ZGEOM* /*camera*/) { return nullptr; }
    // A sort entry for an entered instance of a draw id list: the instance, its list bit set and
    // its key (so far only the list index of the key).
    virtual void GetEnterEntry(SDrawSortEntry* out, ZPrimInstViewEntry* instance, uint32_t list);

    // An extended prim-instance entry for an instance made at draw time (sprites, bone arrays):
    // null when forList is set and the main list is not being filled, or for a negative id (an
    // address cannot be carried in 31 bits here). Stand-in: the view keeps no prim-instance
    // entries yet, so it gives none.
    virtual ZPrimInstViewEntry* ExtendPrimInstanceNotify(int32_t id, uint8_t sortPriority, bool forList);
    ZDrawBuffer* GetDrawBuffer() { return &m_DrawBuffer; }

    // Puts a camera back with the key it had (the camera itself is not read: it may be gone).
    void RestoreCamera(ZCAMERA* camera, int32_t key);
    int32_t ViewCameraKey(int i) const { return i >= 0 && i < m_iViewCameras ? m_aiViewCameraKeys[i] : 0; }
    int ViewCameraCount() const { return m_iViewCameras; }
    ZCAMERA* ViewCamera(int i) const { return i >= 0 && i < m_iViewCameras ? m_apViewCameras[i] : nullptr; }
    bool IsInitialised() const { return m_bInitialised != 0; }

protected:
    ZCAMERA* m_apViewCameras[kMaxCameras] = {};
    int32_t m_aiViewCameraKeys[kMaxCameras] = {};
    int32_t m_iViewCameras = 0;
    uint8_t m_bInitialised = 0;
    ZDrawBuffer m_DrawBuffer;
};
