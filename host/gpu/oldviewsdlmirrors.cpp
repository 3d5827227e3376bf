// The desktop view's mirrors: the sorted entries of a mirror's draw id list are drawn once more
// from the camera reflected in the mirror, inside the mirror's surface (a stencil mark) and
// behind its plane (a user clip plane), the surface's depth cleared before and restored after.
// The runs of a water mirror group are only recorded here; the water pass draws them.
#include "host/gpu/olddrawsdl.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/drawidlist.h"
#include "engine/render/primhandles.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/cameraspace.h"
#include "engine/scene/geom.h"
#include "host/pcdata/pcdata.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/meshcache.h"
#include "host/gpu/pcmaterialdraw.h"
#include "host/gpu/pcmaterialfx.h"
#include "host/gpu/mirrorstate.h"
#include "host/gpu/stripdraw.h"
#include "host/gpu/waterdraw.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

// The list id is bits 24 to 27 of the sort key. An id of 0 becomes 15, which DrawMirrors takes as
// the end of the mirror entries: key 0x13000000 gives 3, key 0x10000000 gives 15.
uint32_t ListOfKey(uint32_t key)
{
    const uint32_t list = (key >> 24) & 0xF;
    return list ? list : 15;
}

// Copies the bytes out, so the offset need not be aligned for T. There is no bounds check here:
// the caller must know that the record reaches offset plus the size of T.
template <class T>
T At(const void* record, uint32_t offset)
{
    T v;
    std::memcpy(&v, static_cast<const unsigned char*>(record) + offset, sizeof v);
    return v;
}

// A record of the handle table with at least `bytes` bytes, or null.
const unsigned char* HandleRecord(uint32_t handle, uint32_t bytes)
{
    // The top bit is dropped before the lookup, so 0x80000005 and 5 name the same slot. Slot 0
    // counts as no record.
    const uint32_t h = handle & 0x7FFFFFFFu;
    if (h == 0 || h >= kPrimHandleCount || !g_apPrimHandleToPointerTable[h] || g_alPrimHandleToSizeTable[h] < bytes)
        return nullptr;
    return g_apPrimHandleToPointerTable[h];
}

// The prim of a prim-instance view entry, or null.
const SPrims* InstancePrim(const ZPrimInstViewEntry* instance)
{
    const ZPrimInstDrawEntry* draw = instance ? instance->m_pDrawEntry : nullptr;
    return draw && draw->m_pPrimEntry ? draw->m_pPrimEntry->m_pPrim : nullptr;
}

// The mirror's fog: the data record of the mirror prim (its linked record, handle at 24; a
// kind-5 prim takes that of the record it instances) holds the colour at 112, start and end at
// 116 and 120; an end of 0 is no fog.
struct SMirrorFog {
    uint32_t m_lColour = 0;
    float m_fStart = 0.0f;
    float m_fEnd = 0.0f;
};

SMirrorFog MirrorFog(const SPrims* prim)
{
    SMirrorFog fog;
    const void* record = prim;
    // A kind-5 prim is followed one step through its handle at 28. The 32 bytes asked for cover
    // the handle at 24 that is read next, and the 124 bytes asked for below cover the end value at
    // 120.
    if (record && At<uint16_t>(record, 2) == 5)
        record = HandleRecord(At<uint32_t>(record, 28), 32);
    const unsigned char* data = record ? HandleRecord(At<uint32_t>(record, 24), 124) : nullptr;
    if (!data)
        return fog;
    // The end value is tested before anything is stored, so a mirror without fog returns the
    // all-zero default and DrawMirror can decide on m_fEnd alone.
    const float end = At<float>(data, 120);
    if (end == 0.0f)
        return fog;
    fog.m_lColour = At<uint32_t>(data, 112) & 0xFFFFFFu;
    fog.m_fStart = At<float>(data, 116);
    fog.m_fEnd = end;
    return fog;
}

// Used for the trace lines only. It returns a printable string in every case, so the result can go
// straight to a %s.
const char* GeomNameOf(const ZGeomViewEntry* entry)
{
    const ZGeomDrawEntry* draw = entry ? entry->m_pDrawEntry : nullptr;
    const ZGEOM* geom = draw && draw->m_pGeom ? draw->m_pGeom->m_pGeom : nullptr;
    if (!geom)
        return "?";
    const char* name = geom->GetName();
    return name ? name : "<NONAME>";
}

bool TraceMirrorsNow()
{
    // The switch is looked up once per process, so changing it later has no effect. When it is on,
    // every hundredth frame is traced.
    static const bool on = EnvSwitchValue("KELVANE_TRACE_MIRRORS") != nullptr;
    return on && g_pSysInterface && g_pSysInterface->m_lFrameCount % 100 == 0;
}

}  // namespace

// Turns the view's camera entry into the reflected camera, in place. The caller keeps the copy
// needed to undo it.
void MirrorLoadReflectedSpace(ZOldViewBase* view, ZCameraViewEntrySDL* camera, const ZCameraSpace& space)
{
    std::memcpy(camera->m_Mat, space.m_Mat, sizeof camera->m_Mat);
    std::memcpy(camera->m_Pos, space.m_Pos, sizeof camera->m_Pos);
    // m_InvMat has to be filled before the position is turned with it: m_InvPos is the negated
    // camera position carried through that matrix. UpdateMatrices comes last, once all four fields
    // describe the new space.
    tmat(camera->m_InvMat, camera->m_Mat);
    float turned[3];
    vmmul(turned, camera->m_Pos, camera->m_InvMat);
    for (int i = 0; i < 3; ++i)
        camera->m_InvPos[i] = -turned[i];
    camera->UpdateMatrices(view, &space, false);
}

// Splits the sorted entries into runs, one per mirror and camera, and returns how many entries
// were used up. Entries with lists 3, 3, 5, 0 make a run of two and a run of one, then stop, and
// the result is 3. The result is at least 1, even when the first entry belongs to no mirror, so a
// caller that advances by it always moves on.
unsigned ZOldViewSDL::DrawMirrors(ZCameraViewEntrySDL* camera, const SDrawSortEntry* entries, unsigned count)
{
    unsigned i = 0;
    while (i < count) {
        const uint32_t key = entries[i].m_lKey;
        const uint32_t id = ListOfKey(key);
        if (id == 15)
            break;
        // A run: the same list, and the same camera.
        unsigned run = 1;
        // Only neighbouring entries are joined, so this relies on the sort order. The top four
        // bits of the key must match as well, or entries of two cameras would be drawn as one run.
        while (i + run < count && ListOfKey(entries[i + run].m_lKey) == id &&
               (entries[i + run].m_lKey >> 28) == (key >> 28))
            ++run;
        ZOldDrawIdList* list = FindDrawIdList(int32_t(id));
        // The runs of a water mirror group are kept for the water pass, which draws the reflection.
        if (list && list->Type() == ZOldDrawIdList::eMirrorGroup)
            WaterRecordMirrorGroup(static_cast<ZOldDrawIdListMirrorGroup*>(list), entries + i, run);
        else if (list && list->Type() == ZOldDrawIdList::eMirror)
            DrawMirror(static_cast<ZOldDrawIdListMirror*>(list), camera, entries + i, run);
        // A run whose list is not found or has another type is still stepped over and counted.
        i += run;
    }
    return i ? i : 1;
}

// Draws the mirror's own prims in one of three modes: mark and paint, clear depth, or restore
// depth. The matrices come from the camera as it stands at the call, so the camera must hold the
// viewer's space, not the reflected one, for the surface to land on the same pixels each time.
void ZOldViewSDL::DrawMirrorSurface(const ZGeomViewEntry* mirror, ZCameraViewEntrySDL* camera, int mode,
                                    uint32_t colour)
{
    SDrawListSDL* list = DrawList();
    SStripCameraSDL view{};
    std::memcpy(view.m_Projection, camera->m_Projection, sizeof view.m_Projection);
    std::memcpy(view.m_ViewProjection, camera->m_ViewProjection, sizeof view.m_ViewProjection);
    std::memcpy(view.m_WorldRotation, camera->m_Mat, sizeof view.m_WorldRotation);
    std::memcpy(view.m_vEye, camera->m_Pos, sizeof view.m_vEye);
    view.m_fFogScale = camera->m_fFogScale;
    view.m_fFogOffset = camera->m_fFogOffset;
    for (const auto* i = mirror->m_pFirstInstance; i; i = static_cast<const ZPrimInstViewEntry*>(i->m_pNext)) {
        const SPrims* prim = InstancePrim(i);
        SMeshSDL* mesh = prim ? MeshForDraw(list, prim) : nullptr;
        if (!mesh)
            continue;
        SStripEntrySDL strip{};
        strip.m_pPrim = prim;
        strip.m_pInstance = i->m_pDrawEntry;
        strip.m_pGeom = mirror->m_pDrawEntry;
        strip.m_pCamera = &view;
        SDrawUniformsSDL uniforms;
        StripsUniforms(&strip, nullptr, &uniforms, false);
        if (mode == kMirrorClearDepth) {
            // Zeroes the four terms that make up clip z. Each vertex then gets depth 0 wherever it
            // lies, while x, y and w stay as they were and the surface covers the same pixels.
            for (int r = 0; r < 4; ++r)
                uniforms.ObjectToClip[r * 4 + 2] = 0.0f;
        }
        SFragmentUniformsSDL fragment;
        std::memset(&fragment, 0, sizeof fragment);
        if (mode == kMirrorMarkAndPaint) {
            // Full fog in the flat colour.
            uniforms.FogDepth[0] = 0.0f;
            uniforms.FogDepth[1] = 1.0f;
            uniforms.FogDepth[3] = 0.0f;
            // The colour is packed with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7:
            // 0xFF8000 becomes 1.0, about 0.502 and 0.0.
            fragment.FogColor[0] = float((colour >> 16) & 0xFF) / 255.0f;
            fragment.FogColor[1] = float((colour >> 8) & 0xFF) / 255.0f;
            fragment.FogColor[2] = float(colour & 0xFF) / 255.0f;
            fragment.FogColor[3] = 1.0f;
        }
        SDrawStateSDL state;
        MirrorSurfaceState(&state, mode);
        // One uniform block is added per prim and shared by all its submeshes.
        const uint32_t block = DrawListAddUniforms(list, &uniforms, &fragment);
        for (uint32_t s = 0; s < mesh->m_lSubMeshCount; ++s) {
            const SPrimDecodeSubMesh& sub = mesh->m_pSubMeshes[s];
            if ((sub.m_uByteA & 0x02) || sub.m_lIndexCount == 0)
                continue;
            DrawListAddMesh(list, &state, nullptr, 2, block, 0, mesh->m_pVertices, mesh->m_pIndices, true,
                            sub.m_lFirstIndex, sub.m_lIndexCount, sub.m_lFirstVertex);
        }
    }
}

// The order of the steps matters. The surface is marked and its depth cleared with the viewer's
// camera, then the camera is swapped for the reflected one while the entries are drawn, and the
// surface depth is put back with the viewer's camera again.
void ZOldViewSDL::DrawMirror(ZOldDrawIdListMirror* mirror, ZCameraViewEntrySDL* camera, const SDrawSortEntry* entries,
                             unsigned count)
{
    const ZGeomViewEntry* surface = mirror ? mirror->GetGeomViewEntry() : nullptr;
    ZCAMERA* geom = camera ? camera->Camera() : nullptr;
    if (!surface || !surface->m_pFirstInstance || !surface->m_pFirstInstance->InUse() || !geom)
        return;
    ZCameraSpace space;
    space = *geom;
    // The space goes in as a copy of the viewer's camera and comes back as the mirror's reflected
    // space, which is loaded further down. The camera object itself is still untouched here, so
    // the return for an invisible mirror has nothing to undo.
    const bool visible = mirror->UpdateCameraSpace(space);
    float plane[4];
    mirror->GetMirrorPlane(plane);
    const bool tracing = TraceMirrorsNow();
    if (tracing)
        SDL_Log("mirror: frame %u %s: %u entries, %s, plane %.2f %.2f %.2f %.0f", g_pSysInterface->m_lFrameCount,
                GeomNameOf(surface), count, visible ? "visible" : "not visible", double(plane[0]), double(plane[1]),
                double(plane[2]), double(plane[3]));
    if (!visible)
        return;
    const SPrims* prim = InstancePrim(surface->m_pFirstInstance);
    const SMirrorFog fog = MirrorFog(prim);
    const bool fogged = fog.m_fEnd != 0.0f;
    // Without fog the surface is painted black, which shows wherever no reflected entry covers it.
    // With fog it takes the fog colour, so distant reflections fade into the same background.
    DrawMirrorSurface(surface, camera, kMirrorMarkAndPaint, fogged ? fog.m_lColour : 0);
    DrawMirrorSurface(surface, camera, kMirrorClearDepth, 0);

    // The whole entry is saved because the matrices and, with fog, the fog terms are overwritten.
    // Any new exit between here and the restore must put it back.
    const ZCameraViewEntrySDL saved = *camera;
    MirrorLoadReflectedSpace(this, camera, space);
    SDrawOverrideSDL override{};
    // Must follow the loading of the reflected space, because the plane is built with the camera's
    // m_FullMatrix.
    MirrorClipPlane(override.m_afClipPlane, camera->m_FullMatrix, plane, MirrorClipMargin());
    // With the debug switch set, the stencil mode is 0 and the reflection is no longer held to the
    // marked surface.
    override.m_bStencil = EnvSwitchValue("KELVANE_MIRROR_DEBUG") ? 0 : 2;
    override.m_bNoDestinationAlpha = 1;
    // A reflection reverses the winding of triangles, so without the flip the back faces would be
    // drawn instead of the front ones.
    override.m_bFlipCull = 1;
    if (fogged) {
        CameraFogTerms(fog.m_fStart, fog.m_fEnd, &camera->m_fFogScale, &camera->m_fFogOffset);
        override.m_bFog = 1;
        override.m_afFogColor[0] = float((fog.m_lColour >> 16) & 0xFF) / 255.0f;
        override.m_afFogColor[1] = float((fog.m_lColour >> 8) & 0xFF) / 255.0f;
        override.m_afFogColor[2] = float(fog.m_lColour & 0xFF) / 255.0f;
    }
    DrawListSetOverride(DrawList(), &override);
    // Bit 1 of the mirror prim's flag byte 19 keeps skinned prims out of the reflection.
    const bool skip = prim && (At<uint8_t>(prim, 19) & 0x02);
    // Reflections record no shadow casters, outlines or projections.
    MirrorSuspendRecording(true);
    for (unsigned i = 0; i < count; ++i) {
        // The result is not used: an entry that is refused is simply absent from the reflection.
        DrawMirrorEntry(&entries[i], skip);
        if (tracing) {
            const ZPrimInstViewEntry* instance = entries[i].m_pEntry;
            const ZGeomViewEntry* owner = instance ? instance->m_pOwner : nullptr;
            const ZGeomDrawEntry* draw = owner ? owner->m_pDrawEntry : nullptr;
            const SPrims* p = InstancePrim(instance);
            const float* at = draw ? draw->m_Pos : nullptr;
            SDL_Log("mirror:   entry %s at %.0f %.0f %.0f: material %u layer %u, draw mode 0x%x", GeomNameOf(owner),
                    at ? double(at[0]) : 0.0, at ? double(at[1]) : 0.0, at ? double(at[2]) : 0.0,
                    entries[i].m_lKey & 15, (entries[i].m_lKey >> 15) & 31, p ? At<uint32_t>(p, 16) : 0u);
        }
    }
    MirrorSuspendRecording(false);
    // The override has to go before the last surface pass, which would otherwise be drawn with the
    // reflection's clip plane, stencil and flipped culling.
    DrawListClearOverride(DrawList());
    *camera = saved;
    DrawMirrorSurface(surface, camera, kMirrorRestoreDepth, 0);
}

// Picks the drawer for one reflected entry. False means that the entry was left out or, for bone
// strips, that no call was recorded.
bool ZOldViewSDL::DrawMirrorEntry(const SDrawSortEntry* entry, bool skip)
{
    const uint32_t key = entry->m_lKey;
    // The kind is the low four bits of the key and the sort class is bits 15 to 19. Key 0x03018004
    // has kind 4 and sort class 3, in list 3.
    const uint32_t kind = key & 15, sortClass = (key >> 15) & 31;
    if (sortClass == 6 || sortClass == 16 || kind == 9 || kind == 11 || kind == 15)
        return false;
    const ZPrimInstViewEntry* instance = entry->m_pEntry;
    const SPrims* prim = InstancePrim(instance);
    if (!prim || !instance->m_pOwner)
        return false;
    // Sprites leave before the prim kind and skip tests, so the skip flag does not remove them.
    if (kind == 2) {
        DrawSprites(entry);
        return true;
    }
    const uint16_t primKind = At<uint16_t>(prim, 2);
    if (primKind == 9 || primKind == 11)
        return false;
    // The skip flag keeps bodies out of the reflection, and with them the geoms hung on a parent
    // entry (flag 0x10 with its link): what a body carries.
    if (skip) {
        const ZGeomDrawEntry* geom = instance->m_pOwner->m_pDrawEntry;
        if (primKind == 1 || primKind == 5 || (geom && geom->Owner()))
            return false;
    }
    // The mask ignores bit 2, so kinds 1 and 5 both match. The list's call count is compared
    // before and after to tell whether DrawBoneStrips recorded anything.
    if ((key & 0xB) == 1) {
        const uint32_t calls = DrawList()->m_lCallCount;
        DrawBoneStrips(entry);
        return DrawList()->m_lCallCount != calls;
    }
    if (PcDataActive()) {
        const SPrims* pcPrim = nullptr;
        if (const SPcMaterialExtension* ext = PcMaterialEntryExtension(entry, &pcPrim)) {
            // Mirror materials are not drawn inside a reflection. The two glass kinds fall through
            // to the ordinary strips below, and the other extension kinds go to DrawPcMaterial.
            if (ext->m_uKind == kPmfxKindMirror)
                return false;
            if (ext->m_uKind != kPmfxKindGlass && ext->m_uKind != kPmfxKindGlassSurface)
                return DrawPcMaterial(entry);
        }
    }
    // The mask ignores bit 1, so kinds 4 and 6 both match. Kind 0 tries the lit strips first and
    // falls back to plain strips when they decline.
    if (sortClass == 4 || (key & 0xD) == 4 || kind == 3 || kind == 0) {
        if (kind == 0 && DrawLitStrips(entry))
            return true;
        DrawStrips(entry);
        return true;
    }
    // Reached by kinds 7, 8, 10, 12, 13 and 14 when the sort class is not 4.
    NotDrawnYet(kind);
    return false;
}
