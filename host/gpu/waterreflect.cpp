// Water reflections: the runs of a water mirror group are recorded for the water pass, which
// draws them from the reflected camera into the reflection texture (or, with
// KELVANE_WATER_STENCIL_REFLECTION, onto the frame inside the water's stencil mark, then copies
// the frame into that texture).
#include "host/gpu/olddrawsdl.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawidlist.h"
#include "engine/scene/cameraspace.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/mirrorstate.h"
#include "host/gpu/waterdraw.h"
#include "host/gpu/waterrecord.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Keeps one record for each water mirror group id and draws a group's reflected entries from a
// mirrored camera. DrawWaterMirrorGroup chooses between a separate reflection target and the
// stencil path on the frame, and both go through DrawWaterReflectedView. That method overwrites
// the camera entry and the draw list's override for the length of its loop, then puts both back.
// The records change only through WaterRecordMirrorGroup and WaterGroupsClear.
SWaterGroupSDL s_aGroups[16];

bool StencilReflection()
{
    return EnvSwitchInt("KELVANE_WATER_STENCIL_REFLECTION", 0) != 0;
}

}  // namespace

void WaterRecordMirrorGroup(ZOldDrawIdListMirrorGroup* group, const SDrawSortEntry* entries, uint32_t count)
{
    const uint32_t id = group ? group->m_nGroupId : 0;
    // A null group counts as id 0 and is dropped here, so slot 0 stays empty. A second record for
    // the same id replaces the first.
    if (id < 1 || id > 15)
        return;
    s_aGroups[id] = {group, entries, count, g_pSysInterface ? g_pSysInterface->m_lFrameCount : 0};
}

const SWaterGroupSDL* WaterGroupRecord(uint32_t id)
{
    // Null comes back only for ids from 16 up; id 0 or an id not recorded since the last clear
    // gives a pointer to an empty record.
    return id < 16 ? &s_aGroups[id] : nullptr;
}

void WaterGroupsClear()
{
    for (SWaterGroupSDL& g : s_aGroups)
        g = SWaterGroupSDL{};
}

uint32_t WaterReflectionClearColor(const ZCameraViewEntrySDL* camera)
{
    const ZCAMERA* geom = camera ? camera->Camera() : nullptr;
    if (!geom)
        return GsRoomFogColor();
    // A back colour of exactly 1 gives black; any other loses its top byte, so 0xFF204060 becomes
    // 0x204060.
    return geom->m_lBackColor == 1 ? 0 : geom->m_lBackColor & 0xFFFFFFu;
}

bool ZOldViewSDL::DrawWaterMirrorGroup(ZOldDrawIdListMirrorGroup* group, ZCameraViewEntrySDL* camera,
                                       const SDrawSortEntry* water, unsigned waterCount,
                                       const SDrawSortEntry* reflected, unsigned reflectedCount,
                                       const SPcWaterExtension* extension)
{
    ZCAMERA* geom = camera ? camera->Camera() : nullptr;
    if (!group || !geom)
        return false;
    ZCameraSpace space;
    space = *geom;
    if (!group->UpdateCameraSpace(space))
        return false;
    const uint32_t clear = WaterReflectionClearColor(camera);
    SDrawListSDL* list = DrawList();
    SGpuSDL* gpu = list->m_pGpu;
    // With the switch on, no device, or either target missing, the stencil path below runs
    // instead.
    SDL_GPUTexture* target = gpu && !StencilReflection() ? GpuReflectTarget(gpu) : nullptr;
    SDL_GPUTexture* depth = target ? GpuReflectDepthTarget(gpu) : nullptr;
    if (target && depth) {
        DrawListAddTargetPass(list, target, true, depth, true);
        DrawListFillRect(list, 0.0f, 0.0f, 512.0f, 448.0f, clear, true, false, 128);
        DrawWaterReflectedView(group, camera, space, reflected, reflectedCount, 0, extension);
        // Opens a new pass so that later draws do not go on into the reflection texture.
        DrawListAddPass(list, nullptr, nullptr, nullptr, false);
        return true;
    }
    const uint32_t id = group->m_nGroupId;
    // The order matters: the mark must stand before the reflected view is drawn inside it, and the
    // copy must follow that view to contain it.
    DrawWaterSurfaces(water, waterCount, id, kMirrorMarkAndPaint, GsRoomFogColor());
    DrawWaterSurfaces(water, waterCount, id, kMirrorClearDepth, 0);
    DrawWaterReflectedView(group, camera, space, reflected, reflectedCount, 2, extension);
    WaterCopyFrame(list, true);
    DrawWaterSurfaces(water, waterCount, id, kMirrorRestoreDepth, 0);
    return true;
}

void ZOldViewSDL::DrawWaterReflectedView(ZOldDrawIdListMirrorGroup* group, ZCameraViewEntrySDL* camera,
                                         const ZCameraSpace& space, const SDrawSortEntry* entries, unsigned count,
                                         uint8_t stencil, const SPcWaterExtension* extension)
{
    const ZCameraViewEntrySDL saved = *camera;
    MirrorLoadReflectedSpace(this, camera, space);
    float plane[4];
    group->GetMirrorPlane(plane);
    SDrawOverrideSDL override{};
    // Uses the camera's matrix as the reflected space left it, so the load above has to come
    // first.
    MirrorClipPlane(override.m_afClipPlane, camera->m_FullMatrix, plane, MirrorClipMargin());
    override.m_bStencil = stencil;
    override.m_bNoDestinationAlpha = 1;
    // Mirroring reverses the winding of triangles, so the culled side is swapped.
    override.m_bFlipCull = 1;
    const ZCAMERA* geom = camera->Camera();
    if (extension && extension->m_fFogEnd != 0.0f && geom) {
        const float far = geom->m_fFar;
        const float start = far * extension->m_fFogStart;
        // With far 1000, start 0.2 and end 0.8, fog begins at 200 and spans 600: scale 1/600 and
        // offset -1/3, giving 0 at depth 200 and 1 at 800. An empty or reversed span sets both to
        // 0.
        const float length = far * extension->m_fFogEnd - start;
        camera->m_fFogScale = length > 0.0f ? 1.0f / length : 0.0f;
        camera->m_fFogOffset = length > 0.0f ? -start / length : 0.0f;
        override.m_bFog = 1;
        override.m_afFogColor[0] = float((extension->m_lFogColour >> 16) & 0xFF) / 255.0f;
        override.m_afFogColor[1] = float((extension->m_lFogColour >> 8) & 0xFF) / 255.0f;
        override.m_afFogColor[2] = float(extension->m_lFogColour & 0xFF) / 255.0f;
    }
    DrawListSetOverride(DrawList(), &override);
    MirrorSuspendRecording(true);
    for (unsigned i = 0; i < count; ++i)
        DrawMirrorEntry(&entries[i], false);
    MirrorSuspendRecording(false);
    DrawListClearOverride(DrawList());
    *camera = saved;
}
