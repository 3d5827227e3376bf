// ZOldDrawSDL: the desktop draw database of the render, and ZOldViewSDL, the desktop view it
// makes, with its camera entry. So far the view draws nothing; it makes its post filter; of its
// own operations it has the texture priority, the camera's window and the camera update that
// collects through the rooms. The draw database's shadow pass
// builds and reads back the frame's shadow list but draws no shadows yet; its dynamic update
// lights the boned objects.
#pragma once

#include "engine/render/drawbase.h"
#include "engine/render/oldview.h"
#include "engine/render/viewentries.h"

#include <cstdint>

struct SPrims;
struct SRenderExit;
class ZCameraSpace;

class ZOldViewSDL : public ZOldViewBase {
public:
    using ZOldViewBase::ZOldViewBase;
    // Calls the base first.
    void Init() override;
    // The desktop post filter (postfiltersdl.h), made once.
    void CreatePostfilter() override;
    // The texture priority of an instance's sort key, 0 to 22 (texturepriority.h).
    int CalcTexturePrioity(const SPrims* prim, uint32_t primBytes, const ZPrimInstViewEntry* instance);
    // CalcTexturePrioity of the instance's prim (its header and strip fields).
    uint32_t TexturePriority(const ZPrimInstViewEntry* instance) override;
    // The camera's window and far corner points (cameraexit.h), wide when the system's first
    // render is in wide-screen mode.
    void CalcCameraExit(float (*outCorners)[3], SRenderExit* outExit, const ZCameraSpace& cameraSpace);
    // The camera's six planes in camera space: near, far, then the four planes of its window.
    static void CameraPlanes(float (*planes)[4], const SRenderExit& exit, const ZCameraSpace& cameraSpace);
    // The camera's list fill: from the rooms that hold its position, or for a camera with
    // DisableGates the group tree from its root group (the scene root without one); then its
    // current room and its always-drawn geoms; then the draw buffer's hook of the collected
    // objects that ask for draw-buffer control, with the camera space; the draw buffer's list
    // index is 15 while the list fills, 255 after.
    void UpdateCamera(ZCAMERA* camera) override;
    // The scene once more through every valid mirror group and every mirror list seen by this
    // camera, each into its own draw id list; the mirror geoms count as disabled meanwhile.
    void UpdateMirrorLists(ZCAMERA* camera, ZCameraViewEntry* entry, ZGEOM* root);
    // Draws one sort entry of a static strip prim from its cached mesh (stripdraw.h).
    void DrawStrips(const SDrawSortEntry* entry);
};

// The desktop camera entry: the base's update, then the view-to-screen matrix of a 512 × 448
// picture over the view's viewport with the depth range 0 to 1.
struct ZCameraViewEntrySDL : ZCameraViewEntry {
    void Update(ZOldViewBase* view) override;

    float m_CameraToView[16] = {};
};

class ZOldDrawSDL : public ZOldDrawBase {
public:
    ZOldDrawSDL() = default;
    ~ZOldDrawSDL() override = default;

    ZRenderViewBase* NewView(ZRender* render, uint32_t index, uint32_t id) override;
    // The draw database's own, then the bounds and lighting of every boned geom.
    void UpdateDynamic() override;
    // The frame's shadow list in g_Scratchpad: a set per visible light, then the character
    // shadows; read back set by set (the pictures are not drawn yet).
    void HandleShadows() override;
    // 255 × (1 - the baked shadow at the entry's position in its owner room).
    void ComputeStaticShadowMultiplier(ZGeomDrawEntry* entry) override;

    // The shadow setting: 0 no shadows, 1 no shadows of controlled characters, 2 all.
    uint32_t m_lShadowSetting = 2;
    // What the last shadow pass read back: sets, casters and receivers.
    uint32_t m_alShadowFigures[3] = {};
};
