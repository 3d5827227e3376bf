// ZOldDrawSDL: the desktop draw database of the render, and ZOldViewSDL, the desktop view it
// makes (its camera entries: cameraviewentrysdl.h). The view draws its sorted entries camera by
// camera into the draw list (oldviewdraw.cpp); it makes its post filter; of its own operations
// it has the texture priority, the camera's window and the camera update that collects through
// the rooms. The draw database's shadow pass
// builds and reads back the frame's shadow list but draws no shadows yet; its dynamic update
// lights the boned objects.
#pragma once

#include "engine/render/drawbase.h"
#include "engine/render/oldview.h"
#include "engine/render/viewentries.h"

#include <cstdint>

struct SBoneDefinition;
struct SBoneGroupItemSDL;
struct SDL_GPUTexture;
struct SPcWaterExtension;
struct SDrawListSDL;
struct SDrawSortEntry;
struct SShadowEntrySDL;
struct ZCameraViewEntrySDL;
struct SPrims;
struct SRenderExit;
struct SSpriteArrayHead;
struct SSpriteEntrySDL;
class ZBoneModifyBase;
class ZCameraSpace;
class ZLNKOBJ;
class ZROOM;
namespace Animation {
class Model;
}

class ZOldViewSDL : public ZOldViewBase {
public:
    using ZOldViewBase::ZOldViewBase;
    // Calls the base first.
    void Init() override;
    // The desktop post filter (postfiltersdl.h), made once while enabled: initialised and set
    // to the view's viewport.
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
    // camera, each into its own draw id list; the mirror geoms count as disabled meanwhile. A
    // water list (a mirror group) on PC data keeps the camera's own side planes unless
    // KELVANE_WATER_BOUND_PLANES is a nonzero number, and sees exactly the rooms the camera saw
    // this frame (no exit followed) unless KELVANE_WATER_ENGINE_ROOMS is a nonzero number; the
    // other lists walk from the rooms that hold the reflected camera.
    void UpdateMirrorLists(ZCAMERA* camera, ZCameraViewEntry* entry, ZGEOM* root);
    static bool WaterListKeepsCameraPlanes(bool waterList, bool pcData, long boundPlanes);
    static bool WaterListTakesCameraRooms(bool waterList, bool pcData, long engineRooms);
    // Six planes that cut nothing: a camera without plane culling walks its group tree whole.
    static void NoCullPlanes(float (*planes)[4]);

    // ---- drawing (oldviewdraw.cpp) ----
    // Camera entries of this view are ZCameraViewEntrySDL.
    ZCameraViewEntry* NewCameraEntry(SCameraViewEntrySlot* slot) override;
    // Matrices of every camera entry whose camera is active.
    void UpdateDynamic() override;
    // The scissor of the camera about to be updated.
    void BeginCamera() override;
    // The cursor goes back to the first entry of `sortList` (null: the view's own sort list).
    void BeginDraw(ZOldDrawSortListBase* sortList) override;
    // Back to the view's own sort list.
    void EndDraw() override;
    // Draws another sort list of this view (the post filter's bloom, first-person or z-blur
    // list) from its first entry, as often as the draw pass asks, and comes back to the list
    // and entry it was drawing (viewentrylists.cpp).
    void DrawSortList(ZOldDrawSortListBase* sortList);
    // One draw pass from the cursor: bit 0 set when a break entry stopped it with entries left.
    int Draw() override;
    // The draw list the view records into: the frame's one list.
    SDrawListSDL* DrawList() const;
    // Clears the camera's area once a frame (by its type), then scissors to the camera.
    void Clear(ZCameraViewEntrySDL* camera);
    void SetCameraScissor(ZCameraViewEntrySDL* camera);
    // Draws one entry by its kind; the number of sort entries consumed (at least 1).
    unsigned DrawEntry(const SDrawSortEntry* entry, unsigned remaining, ZCameraViewEntrySDL* camera);
    // The post-filter entry that closes a camera's entries.
    void DrawPostFilter(ZCameraViewEntrySDL* camera);
    // Black bands round a camera whose viewport is not the whole screen.
    void FillCameraViewBorder(ZCameraViewEntrySDL* camera);
    // The camera's rectangle (x0, y0, x1, y1) within the view's viewport.
    void CameraViewport(const ZCameraViewEntrySDL* camera, unsigned* rect);
    // Whether the camera sees the entry's prim from behind both planes of its linked record
    // (StripsBehindNormalPlanes); never for camera-space geoms or entries without a camera.
    bool BehindNormalPlanes(const SDrawSortEntry* entry);
    // Draws one sort entry of a static strip prim from its cached mesh (stripdraw.h).
    void DrawStrips(const SDrawSortEntry* entry);
    // Draws one sort entry of a normal-mapped (kind 6) prim in its dot3 passes (dot3draw.h).
    void DrawNormalMapped(const SDrawSortEntry* entry);
    // Boned bodies (skinview.cpp): bone strips (kinds 1 and 5; a bone array goes on to
    // DrawBoneArrays), every instance of a bone array, and plain strips carried rigidly by a
    // boned owner (false: not such strips, the caller draws them as ordinary strips).
    void DrawBoneStrips(const SDrawSortEntry* entry);
    void DrawBoneArrays(const SDrawSortEntry* entry);
    bool DrawLitStrips(const SDrawSortEntry* entry);
    // Static prims with a PC material (pcmaterialglass.cpp): the sort entries consumed (0: the
    // entry is none, the caller draws it its own way), a run of refracting glass as one group;
    // DrawPcMaterial draws one entry, false when it is no PC material.
    unsigned DrawPcMaterialStrips(const SDrawSortEntry* entries, unsigned available);
    bool DrawPcMaterial(const SDrawSortEntry* entry);
    // ---- sprites (spritedispatch.cpp, spritequads.cpp, particledraw.cpp, weatherdraw.cpp) ----
    // A sprite entry (kind 2): its attached array by the sprite prim's type.
    void DrawSprites(const SDrawSortEntry* entry);
    // Camera-facing quads (types 1 and 5) and raw quads (type 6).
    void DrawSpriteQuads(const SSpriteEntrySDL& entry, const SSpriteArrayHead* array, uint32_t type);
    void DrawSpriteRaw(const SSpriteEntrySDL& entry, const SSpriteArrayHead* array);
    // Particle systems (type 7).
    void DrawSpritesParticles(const SSpriteEntrySDL& entry, const SSpriteArrayHead* array);
    // Snow (type 3) and rain (type 4) boxes.
    void DrawSpritesBox(const SSpriteEntrySDL& entry, const SSpriteArrayHead* array);
    void DrawSpritesBoxScale(const SSpriteEntrySDL& entry, const SSpriteArrayHead* array);
    void DrawSpritesWeather(const SSpriteEntrySDL& entry, const SSpriteArrayHead* array, bool rain);
    // The leading run of water entries (waterpatches.h): the number of entries it consumed, 0
    // when the first is no water entry (viewwater.cpp).
    unsigned DrawWater(const SDrawSortEntry* entries, unsigned count);
    // Water surfaces (viewwater.cpp, viewwaterpc.cpp, waterreflect.cpp): a console patch; a PC
    // run and one PC patch (with its group's reflection texture or none); the bare PC grids in a
    // mirror surface role (mode 3: alpha only); a water mirror group's reflection (false when the
    // group is not visible) and its reflected entries under the given stencil mode.
    bool DrawWaterPatch(const SDrawSortEntry* entry);
    void DrawWaterPc(const SDrawSortEntry* entries, unsigned count);
    bool DrawWaterPatchPc(const SDrawSortEntry* entry, SDL_GPUTexture* reflection);
    void DrawWaterSurfaces(const SDrawSortEntry* entries, unsigned count, uint32_t group, int mode, uint32_t colour);
    bool DrawWaterMirrorGroup(ZOldDrawIdListMirrorGroup* group, ZCameraViewEntrySDL* camera,
                              const SDrawSortEntry* water, unsigned waterCount, const SDrawSortEntry* reflected,
                              unsigned reflectedCount, const SPcWaterExtension* extension);
    void DrawWaterReflectedView(ZOldDrawIdListMirrorGroup* group, ZCameraViewEntrySDL* camera,
                                const ZCameraSpace& space, const SDrawSortEntry* entries, unsigned count,
                                uint8_t stencil, const SPcWaterExtension* extension);
    // One scatter entry: its grass blades, cell by cell, in batches (grassview.cpp).
    void DrawGrass(const SDrawSortEntry* entry);
    // Kinds without a drawing routine: the "not drawn yet" line once per kind.
    static void NotDrawnYet(uint32_t kind);
    // The KELVANE_TRACE_VIEWS line of the view.
    void TraceView();
    // Sets the cursor back to the first entry (tests).
    void ResetCursor() { m_lCursor = 0; }
    // Makes a camera entry the view's default camera entry, with the resident entries for it
    // (tests).
    void SetMainCameraEntry(ZCameraViewEntry* entry)
    {
        m_pMainCamera = entry;
        RefreshAlwaysDraw();
    }

    // ---- mirrors (oldviewsdlmirrors.cpp) ----
    // The runs of mirror-list entries from `entries` on (a list number of 1-14 in bits 24-27,
    // one camera): a mirror list's run is drawn through its mirror; a water mirror group's run is
    // recorded for the water pass. Answers the entries walked (at least 1).
    unsigned DrawMirrors(ZCameraViewEntrySDL* camera, const SDrawSortEntry* entries, unsigned count);
    // A visible mirror: its surface marked in the stencil and painted in its fog colour, the
    // depth inside cleared, the entries drawn from the reflected camera (culling flipped) inside
    // the mark and behind the mirror plane, then the surface's depth restored.
    void DrawMirror(ZOldDrawIdListMirror* mirror, ZCameraViewEntrySDL* camera, const SDrawSortEntry* entries,
                    unsigned count);
    // The mirror geom's meshes untextured in one of the roles of mirrorstate.h; role 0 paints
    // them in the colour (0xRRGGBB).
    void DrawMirrorSurface(const ZGeomViewEntry* mirror, ZCameraViewEntrySDL* camera, int mode, uint32_t colour);
    // One reflected entry by its kind (strips; the other kinds have no routine yet); with `skip`
    // skinned prims are left out. False when nothing was drawn.
    bool DrawMirrorEntry(const SDrawSortEntry* entry, bool skip);

    // ---- static shadows (staticshadowdraw.cpp) ----
    // The run of static-shadow entries from `first` (at most 768): the PC-lit ones the PC way,
    // the coloured console ones as densities in the shadow target's channels merged onto the
    // picture, the others straight into it. The sort entries consumed (at least 1).
    unsigned DrawStaticShadows(const SDrawSortEntry* first, unsigned count);
    // Draws the PC-lit entries; the others are moved to the front in order, their count returned.
    int DrawPcStaticShadows(SShadowEntrySDL* entries, int count);
    // The colour slots of the coloured entries (ShadowChooseColors).
    int ChooseShadowColors(SShadowEntrySDL* entries, int count, unsigned* colours, int capacity);
    // Each entry's mesh with the blend of `kind` (0 replace, 1 add, 2 subtract, 3 alpha blend)
    // into the channels of the mask; merged entries carry densities, the others their colour.
    void DrawShadowsOfType(const SShadowEntrySDL* entries, int count, unsigned kind, unsigned colourMask, bool merged);
    // The picture pulled towards the colour (0xBBGGRR) by the shadow target's channel.
    void MergeShadows(unsigned colour, unsigned channel);
    // The picture's channel times one minus the same channel of the shadow target.
    void MergePcShadows(unsigned channel);
    // Whether the sort list being drawn is one of the post filter's.
    bool DrawingPostFilterList() const { return m_pDrawingList != nullptr; }

    // ---- resident entries (viewresident.cpp) ----
    // The shadow break entry (kind 15, texture 2047, class 7, layer 7, main list): behind the
    // default camera's entries of layers 0-6 and those of layer 7 up to class 7; the draw pass
    // returns there so that the shadows are made between the passes.
    static constexpr uint32_t kShadowBreakKey = 0x0f73ffffu;
    // The post-filter entry (kind 13, texture 2047, class 23, layer 9, main list): behind the
    // default camera's entries of layers 0-9. Through it a default camera that sees nothing is
    // still cleared to its background.
    static constexpr uint32_t kPostFilterKey = 0x0f9bfffdu;
    // The shadow detail setting goes to the system object; with shadows the break entry is
    // listed (under key 15 without a default camera), and with a default camera the post-filter
    // entry.
    void AddAlwaysDrawMaterials() override;

    // The sort key of the entry whose camera was last cleared, -1 when none.
    int64_t m_iCurrentCameraKey = -1;
    uint32_t m_lCursor = 0;
    // The extra sort list being drawn; null while the view's own is.
    ZOldDrawSortListBase* m_pDrawingList = nullptr;
    ZPrimInstViewEntry m_ShadowBreakEntry;
    ZPrimInstViewEntry m_PostFilterEntry;
    uint32_t m_lDefaultSpriteMask = 0xff000000u;
    bool m_bDisableStaticShadowAdditive = false;
};

class ZOldDrawSDL : public ZOldDrawBase {
public:
    ZOldDrawSDL() = default;
    ~ZOldDrawSDL() override = default;

    ZRenderViewBase* NewView(ZRender* render, uint32_t index, uint32_t id) override;
    // The debug camera (KELVANE_CAMERA), then the base update (olddrawsdlframe.cpp).
    void Update(ZRender* render) override;
    // Every view's default camera at the eye (values 0-2) looking at the target (values 3-5).
    void PlaceDebugCamera(const float values[6]);
    // ---- relighting (olddrawsdllights.cpp) ----
    // Every geom of the update list: the base update; when its lights changed (or it is a
    // child relit with its parent's bones) its light list is fixed and refreshed, its light set
    // gathered and, without bones, its per-vertex-lit prims relit; then UpdateDynamicBeforeDraw.
    void UpdateLight() override;
    // The frame's dynamic update, after which the frame's next UpdateDynamic call only clears
    // the flag; then the flip callbacks.
    void UpdateDynamicBeforeDraw();
    // Relights the per-vertex-lit prim instances in use of the geom from its light set.
    void UpdateStaticLights(ZGeomDrawEntry* entry);
    // A geom's stored light set is forgotten when it is created and when it is freed.
    bool GeomCreate(ZGeomDrawEntry* entry) override;
    void GeomFree(ZGeomDrawEntry* entry) override;
    // An instance's lit mesh is forgotten when it is created and freed; a prim lit per vertex or
    // normal-mapped marks its geom for relighting.
    bool PrimInstanceCreate(ZPrimInstDrawEntry* instance, SPrims* prim, ZGeomDrawEntry* geomEntry) override;
    void PrimInstanceFree(ZPrimInstDrawEntry* instance) override;
    // The frame of every animated texture.
    void UpdateAnimatedTextures() override;
    // ---- the bone pass (olddrawsdlbonepass.cpp) ----
    // The boned objects still in use, sorted into the players, the IK group and the plain
    // group (drawdatabaseframe.h), each group's steps in turn.
    void UpdateBoneModifiers() override;
    // How the bone pass sorts a boned geom: whether its link object's model has an animation
    // state, whether it is a player, whether its bone modifier animates.
    static SBoneGroupItemSDL BoneGroupItem(const ZGeomDrawEntry* entry);
    // ---- the bone pass's steps for one body (olddrawsdlbonesteps.cpp) ----
    // Step H0: the object's bone modifier takes its nearest visible distance over the views; an
    // animated model takes the modifier's bone count (never more than the entry holds) and
    // orders its playing layers.
    void UpdateBoneModifiersIKH0(ZGeomDrawEntry* entry);
    // Step IK: for an enabled modifier of an animated model, the bones of the frame in the
    // scratch pad, from the model's state and layers over its base pose (or, on the fast path,
    // as they are), then the finishing hook and FinishBones.
    void UpdateBoneModifiersIK(ZGeomDrawEntry* entry);
    // Step H1 (two-stage models): the state of the frame, with the root in the scratch pad.
    void UpdateBoneModifiersIKH1(ZGeomDrawEntry* entry);
    // Step H2 (two-stage models): the bones from the state H1 animated, as step IK makes them.
    void UpdateBoneModifiersIKH2(ZGeomDrawEntry* entry);
    // The working bones go to the second bone set (then AnimDone) and to the entry's bones, to
    // which the model's bone pointer returns; the modifier's bone box comes from the bones, or
    // beyond 300 from the object's own bounds.
    void FinishBones(ZGeomDrawEntry* entry, ZLNKOBJ* object, ZBoneModifyBase* modifier, Animation::Model* model,
                     const SBoneDefinition* definitions);
    // A hands object's attach records follow the animation for the hands whose attacher is
    // animated and drive it for the hands that its attacher mask holds, whose hand bones keep
    // the base pose.
    static void RestoreAttacherBones(ZGEOM* object, Animation::Model* model);
    // The last bone pass's group sizes: players, IK group, plain group.
    uint32_t m_alBoneGroupFigures[3] = {};
    // The machines whose bone updates this frame's bone pass ran (the moving pass leaves them).
    void NoteMachineBonePass(const ZGeomDrawEntry* entry);
    bool BonePassRanMachine(const ZGeomDrawEntry* entry) const override;
    static constexpr uint32_t kBonePassMachinesMax = 8 + 2 * 256;
    const ZGeomDrawEntry* m_apBonePassMachines[kBonePassMachinesMax] = {};
    uint32_t m_lBonePassMachines = 0;

    // ---- bones and shadows (olddrawsdlbones.cpp) ----
    // For every boned geom: its deform bones (and the second set's) = its bones composed with
    // the bind matrices of its prim record, for as many bones as both have.
    void CreateDeformBones();
    // The base's default bones; with `reset`, the active deform bones become the identity and
    // the bone lighting is marked not computed.
    void CreateDefaultBones(ZGeomDrawEntry* entry, bool reset, unsigned firstBone) override;
    // A character shadow of the caster on the receiver, handed to the first view's draw list
    // (ShadowMapDraw) when there is a receiver with a draw id and a view; false otherwise.
    bool QueueShadow(const ZBaseGeom* caster, const ZBaseGeom* receiver, float strength);
    // QueueShadow at full strength.
    void DrawShadow(const ZBaseGeom* caster, const ZBaseGeom* receiver, const ZBaseGeom* const* others,
                    uint32_t count) override;
    // LightsPrettyBuffer (gpulighting.h).
    void CreatePrettyLightsBuffer(ZGeomDrawEntry* entry, ZBaseGeom** lights, uint32_t count, const float* colourA,
                                  const float* colourB, const float* direction) override;
    // ---- the dynamic update (olddrawsdldynamic.cpp) ----
    // The light trace on the call KELVANE_TRACE_LIGHTS names; nothing more but clearing the flag
    // when UpdateLight ran it this frame; else the water manager's frame (the manager made first
    // on PC data), the draw database's own update, the deform bones, and the bounds and lighting
    // of every boned geom.
    void UpdateDynamic() override;
    // How many times UpdateDynamic was called in the process (the light trace counts them).
    static uint32_t DynamicCallCount();
    // One line for every light in use.
    void TraceLights();
    // A boned geom's bounding box from its bone modifier's bone box; its bone lighting, under PC
    // lighting with its environment colour moving towards the environment light's colour (at
    // once the first time or for an object that asks for it, else by a fifth a frame).
    void UpdateBoneGeom(ZGeomDrawEntry* entry);
    // 1 after UpdateLight's dynamic update.
    uint8_t m_bDynamicUpdated = 0;
    // How many times the dynamic update ran (tests).
    uint32_t m_lDynamicUpdates = 0;
    // The frame's shadow list in g_Scratchpad (a set per visible light, then the character
    // shadows), read back; the strongest caster-light pairs are queued as QueueShadow(light,
    // caster, strength) (shadowcollect.cpp).
    void HandleShadows() override;
    // 255 × (1 - the baked shadow at the entry's position in its owner room).
    void ComputeStaticShadowMultiplier(ZGeomDrawEntry* entry) override;

    // The shadow setting: 0 no shadows, 1 no shadows of controlled characters, 2 all.
    uint32_t m_lShadowSetting = 2;
    // What the last shadow pass read back: sets, casters and receivers.
    uint32_t m_alShadowFigures[3] = {};
    // Counted over the run: casters seen, their receivers, shadows queued, their receivers.
    uint32_t m_alShadowCounters[4] = {};
};
