/*
 * Decides what a camera view collects for drawing. UpdateCamera sets the projection, derives the
 * culling planes and collects either the visible rooms or a whole group tree; UpdateMirrorLists
 * then repeats the collection from the reflected space of each mirror list. Both passes share the
 * draw buffer's list index, and the mirror pass also redirects the fill list. The mirror pass has
 * to come second, as it can reuse the rooms the camera's own pass found.
 */
#include "host/gpu/olddrawsdl.h"

#include "engine/animphys/roomquery.h"
#include "engine/foundation/scratchpad.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/roomwalk.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawentries.h"
#include "engine/render/drawidlist.h"
#include "engine/render/drawprimfields.h"
#include "engine/scene/cameraspace.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/render.h"
#include "host/gpu/cameraexit.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawdistance.h"
#include "host/gpu/texturepriority.h"
#include "host/pcdata/pcdata.h"
#include "engine/render/shadowlist.h"
#include "engine/render/staticshadow.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "host/gpu/postfiltersdl.h"
#include "game/campaign/portcamera.h"
#include "engine/render/zpostfilters.h"
#include "engine/foundation/envswitch.h"
#include "engine/objects/zlight.h"

#include <cfloat>
#include <cstring>

void ZOldViewSDL::Init()
{
    ZOldViewBase::Init();
    // 0 without the value or without a scene.
    m_bDisableStaticShadowAdditive = PostFilterSceneValue("PS2_DisableStaticShadowAdditive") != 0;
}

void ZOldViewSDL::CreatePostfilter()
{
    // An engine object of the view, deleted with it; only while the post filter is enabled.
    if (m_bPostfilterEnabled != 1 || m_pPostfilter)
        return;
    // Reached once per view: a filter that already exists makes the method return above.
    m_pPostfilter = new ZPostFilterSDL();
    m_pPostfilter->Init();
    const uint32_t* v = Viewport();
    // The viewport holds edges while SetViewport takes a position and a size: edges 0, 64, 640,
    // 512 become 0, 64, 640, 448.
    m_pPostfilter->SetViewport(v[0], v[1], v[2] - v[0], v[3] - v[1]);
}

int ZOldViewSDL::CalcTexturePrioity(const SPrims* prim, uint32_t primBytes, const ZPrimInstViewEntry* instance)
{
    // A missing instance counts as not extended.
    const bool extended = instance && (instance->m_nFlags & kViewFlagExtended);
    return CalcTexturePriority(reinterpret_cast<const uint8_t*>(prim), primBytes, extended, PcDataActive());
}

// Follows the instance to its draw entry and on to the prim record; a missing link on the way
// gives priority 0.
uint32_t ZOldViewSDL::TexturePriority(const ZPrimInstViewEntry* instance)
{
    const ZPrimInstDrawEntry* draw = instance ? instance->m_pDrawEntry : nullptr;
    const ZPrimDrawEntry* prim = draw ? draw->m_pPrimEntry : nullptr;
    if (!prim || !prim->m_pPrim)
        return 0;
    uint16_t kind = 0;
    // Copied bytewise because the record is raw memory, with no demand on its alignment or type.
    std::memcpy(&kind, reinterpret_cast<const unsigned char*>(prim->m_pPrim) + kPrimKind, 2);
    // The registered records hold at least their header, strips their strip fields.
    const uint32_t bytes = IsStripKind(kind) ? kPrimStripBytes : kPrimHeaderBytes;
    return uint32_t(CalcTexturePrioity(prim->m_pPrim, bytes, instance));
}

namespace {

// The group a room walk adds as a room without exits: the camera's own root when it is a room,
// else the scene's root, so that what stands under the root (the particle controller, say) is
// collected whichever rooms the camera sees.
ZROOM* WalkRootRoom(ZGEOM* cameraRoot)
{
    if (cameraRoot && cameraRoot->IsA<ZROOM>())
        return static_cast<ZROOM*>(cameraRoot);
    return g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
}

}  // namespace

void ZOldViewSDL::CalcCameraExit(float (*outCorners)[3], SRenderExit* outExit, const ZCameraSpace& cameraSpace)
{
    // The wide-screen flag comes from the first render in the system list, which need not be this
    // view's own; without one it is false.
    ZRender* first = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    ::CalcCameraExit(outCorners, outExit, cameraSpace, first && first->m_bWideScreen);
}

// Fills the planes in the order near, far, four sides, as a normal and an offset in camera space.
// A positive value lies outside: with near 10 and far 1000, a point at z = 500 gives -490 and
// -500, while z = 5 gives 5 on the near plane.
void ZOldViewSDL::CameraPlanes(float (*planes)[4], const SRenderExit& exit, const ZCameraSpace& cameraSpace)
{
    const float near[4] = {0, 0, -1, cameraSpace.m_fNear};
    const float far[4] = {0, 0, 1, -cameraSpace.m_fFar};
    std::memcpy(planes[0], near, sizeof(near));
    std::memcpy(planes[1], far, sizeof(far));
    for (int k = 0; k < 4; ++k) {
        std::memcpy(planes[2 + k], exit.m_Planes[k], 3 * sizeof(float));
        // The side planes pass through the camera's position, the origin of this space, so their
        // offset is zero.
        planes[2 + k][3] = 0.0f;
    }
}

void ZOldViewSDL::UpdateCamera(ZCAMERA* camera)
{
    // The clip planes and projection for this view's viewport; the camera's stored field of
    // view stays as it was.
    const float fov = camera->m_fFOV;
    const float fieldOfView = PortCameraFieldOfView(camera, fov);
    const uint32_t* viewport = Viewport();
    float aspectX = 1.0f, aspectY = 1.0f;
    if (Render())
        Render()->PixelAspectXY(&aspectX, &aspectY);
    // The last argument is the pixel aspect ratio; a zero height falls back to 1 instead of
    // dividing by it.
    camera->SetCam6ClipPlanes(fieldOfView, camera->m_fNear, camera->m_fFar,
                              int(viewport[2] - viewport[0]), int(viewport[3] - viewport[1]),
                              aspectY != 0.0f ? aspectX / aspectY : 1.0f);
    // Puts back the value read at the top, so that an adjusted field of view is not adjusted again
    // on the next update.
    camera->m_fFOV = fov;
    ZCameraViewEntry* entry = CurrentCameraEntry();
    if (entry)
        entry->Update(this);
    // Copied only now, so that it takes the camera as it stands after the projection update.
    ZCameraSpace space;
    space = *camera;
    // Levels of detail count distances with the picture's field of view and the draw distance.
    SetLevelFieldOfView(fieldOfView);
    SetLevelDrawDistance(PortDrawDistanceScale(&space));
    SWalkCamera walk{};
    // The transpose serves as the inverse, which holds as long as the matrix is a pure rotation.
    tmat(walk.m_InvMat, space.m_Mat);
    std::memcpy(walk.m_Pos, space.m_Pos, sizeof(walk.m_Pos));
    CalcCameraExit(walk.m_Corners, &walk.m_Exit, space);
    float planes[6][4];
    CameraPlanes(planes, walk.m_Exit, space);

    static constexpr unsigned kCameraRoomsMax = 256;
    ZROOM* rooms[kCameraRoomsMax];
    unsigned count = 0;
    // With gates disabled no rooms are looked up, so FindCurrentRoom below receives an empty list.
    if (!(camera->m_lFlags & ZCAMERA::kDisableGates)) {
        // This matrix exchanges the first and third axes; the mirror pass hands the same one to
        // its own room lookup.
        const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        const float none[3] = {0, 0, 0};
        count = GetInnerRoomsLst(identity, space.m_Pos, none, rooms, kCameraRoomsMax);
    }
    ZGEOM* root = space.m_CameraRoot ? ZGEOM::RefToPtr(static_cast<unsigned long>(space.m_CameraRoot)) : nullptr;
    // Set before anything is collected. UpdateMirrorLists switches it for each list, and the end
    // of this method sets 255.
    m_DrawBuffer.m_nListIndex = 15;
    if (camera->m_lFlags & ZCAMERA::kDisableGates) {
        // A camera root that is missing or is not a group gives way to the scene's root.
        ZGROUP* tree = root && root->IsA<ZGROUP>() ? static_cast<ZGROUP*>(root) : nullptr;
        if (!tree && g_pEngineData)
            tree = g_pEngineData->m_pRoot;
        // Replaces the planes of this pass only; UpdateMirrorLists computes its own and does not
        // look at this flag.
        if (camera->m_lFlags & ZCAMERA::kFlag200000)
            NoCullPlanes(planes);
        CollectGroupTree(tree, walk, planes, entry);
    } else {
        CollectVisible(rooms, count, walk, planes, WalkRootRoom(root), entry);
    }
    RecordCameraLights(entry);
    camera->FindCurrentRoom(rooms, count);
    // These geoms are reported whether or not the collection above reached them.
    for (unsigned i = 0; i < camera->AlwaysDrawCount(); ++i) {
        if (ZGEOM* geom = camera->AlwaysDrawGeom(i))
            OnGeomNotify(entry, geom->m_pBaseGeom, false);
    }
    // Objects that draw through the draw buffer see this view's camera space (its clip planes
    // and mirror flag).
    DrawBufferViewUpdates(&space);
    UpdateMirrorLists(camera, entry, root);
    m_DrawBuffer.m_nListIndex = 255;
}

// Works in three passes: open every valid list, fill those that apply to this camera, close every
// opened one. The local array remembers which lists were opened, so a list skipped halfway is
// still closed. Slot 0 and the main list are not touched.
void ZOldViewSDL::UpdateMirrorLists(ZCAMERA* camera, ZCameraViewEntry* entry, ZGEOM* root)
{
    ZOldDrawIdList* lists[kDrawIdListSlots] = {};
    for (int index = 1; index < ZOldDrawIdList::kMainIndex; ++index) {
        ZOldDrawIdList* list = FindDrawIdList(index);
        if (list && list->Valid()) {
            list->BeginVisible();
            lists[index] = list;
        }
    }
    for (int index = 1; index < ZOldDrawIdList::kMainIndex; ++index) {
        ZOldDrawIdList* list = lists[index];
        if (!list)
            continue;
        if (list->Type() == ZOldDrawIdList::eMirror) {
            const ZGeomViewEntry* mirror = list->GetGeomViewEntry();
            // A mirror is filled only by the camera its view entry belongs to; mirror groups have
            // no such test.
            if (!mirror || mirror->m_pCamera != entry)
                continue;
        } else if (list->Type() != ZOldDrawIdList::eMirrorGroup) {
            continue;
        }
        m_DrawBuffer.m_nListIndex = uint8_t(index);
        list->FrameUpdate();
        // A fresh copy for each list, so one mirror's reflection does not carry over into the
        // next.
        ZCameraSpace space;
        space = *camera;
        list->UpdateCamera(space, entry);
        const bool ownSides = WaterListKeepsCameraPlanes(list->Type() == ZOldDrawIdList::eMirrorGroup, PcDataActive(),
                                                         EnvSwitchInt("KELVANE_WATER_BOUND_PLANES", 0));
        float sides[4][4];
        // Saved before UpdateCameraSpace, which may replace the planes, and put back afterwards
        // when the list keeps the camera's own.
        std::memcpy(sides, space.m_aClipPlanes, sizeof sides);
        // On false the list gets no geoms, but it is still closed in the last loop.
        if (!list->UpdateCameraSpace(space))
            continue;
        if (ownSides)
            std::memcpy(space.m_aClipPlanes, sides, sizeof sides);
        // The scene seen through the mirror: the reflected camera, its window planes.
        SWalkCamera walk{};
        tmat(walk.m_InvMat, space.m_Mat);
        std::memcpy(walk.m_Pos, space.m_Pos, sizeof(walk.m_Pos));
        CalcCameraExit(walk.m_Corners, &walk.m_Exit, space);
        float planes[6][4];
        CameraPlanes(planes, walk.m_Exit, space);
        // Replaces the four side planes derived from the exit, keeping near and far. All four
        // floats are copied, so unlike in the camera's own pass these planes may have an offset
        // and need not pass through the origin.
        for (int k = 0; k < 4; ++k)
            std::memcpy(planes[2 + k], space.m_aClipPlanes[k], sizeof(planes[2 + k]));
        // From here until the reset to null, what is collected goes to this list.
        SetFillList(list);
        if (camera->m_lFlags & ZCAMERA::kDisableGates) {
            ZGROUP* tree = root && root->IsA<ZGROUP>() ? static_cast<ZGROUP*>(root) : nullptr;
            if (!tree && g_pEngineData)
                tree = g_pEngineData->m_pRoot;
            CollectGroupTree(tree, walk, planes, entry);
        } else {
            static constexpr unsigned kCameraRoomsMax = 256;
            ZROOM* rooms[kCameraRoomsMax];
            ZROOM* rootRoom = WalkRootRoom(root);
            if (WaterListTakesCameraRooms(list->Type() == ZOldDrawIdList::eMirrorGroup, PcDataActive(),
                                          EnvSwitchInt("KELVANE_WATER_ENGINE_ROOMS", 0))) {
                // The rooms the camera itself saw this frame, taken as they are.
                unsigned count = 0;
                // Stops at 256 rooms, the size of the local array; further rooms are left out.
                for (int32_t i = 0; i < ViewRooms() && count < kCameraRoomsMax; ++i)
                    rooms[count++] = ViewRoom(i);
                CollectVisible(rooms, count, walk, planes, rootRoom, entry, true);
            } else {
                const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
                const float none[3] = {0, 0, 0};
                // Looks the rooms up at the reflected position, which can lie in other rooms than
                // the camera itself.
                const unsigned count = GetInnerRoomsLst(identity, space.m_Pos, none, rooms, kCameraRoomsMax);
                CollectVisible(rooms, count, walk, planes, rootRoom, entry);
            }
        }
        SetFillList(nullptr);
    }
    for (ZOldDrawIdList* list : lists) {
        if (list)
            list->EndVisible();
    }
}

void ZOldViewSDL::NoCullPlanes(float (*planes)[4])
{
    // With a zero normal every point evaluates to -FLT_MAX, which is never positive, so no plane
    // rejects anything.
    for (int k = 0; k < 6; ++k) {
        planes[k][0] = planes[k][1] = planes[k][2] = 0.0f;
        planes[k][3] = -FLT_MAX;
    }
}

bool ZOldViewSDL::WaterListKeepsCameraPlanes(bool waterList, bool pcData, long boundPlanes)
{
    // True only for a mirror-group list on PC data while the switch is 0; a nonzero
    // KELVANE_WATER_BOUND_PLANES selects the planes that UpdateCameraSpace left.
    return waterList && pcData && boundPlanes == 0;
}

bool ZOldViewSDL::WaterListTakesCameraRooms(bool waterList, bool pcData, long engineRooms)
{
    // The same test for the rooms: a nonzero KELVANE_WATER_ENGINE_ROOMS brings back the lookup at
    // the reflected position.
    return waterList && pcData && engineRooms == 0;
}

ZRenderViewBase* ZOldDrawSDL::NewView(ZRender* render, uint32_t index, uint32_t id)
{
    // An engine object of the render, on the game heap like the render itself.
    return new ZOldViewSDL(render, this, index, id);
}
