/*
 * Moves the rendered picture into the frame-copy or reflection texture, and gives the water passes
 * their surface, camera and uniform rows. WaterCopyFrame only queues a pass with the draw list as
 * its user data, so the list must still exist when the callback runs. The callback then picks the
 * destination from the list's device state and hands it to CopyPicture.
 */
#include "engine/foundation/envswitch.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/viewentries.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/drawuniforms.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/waterdraw.h"
#include "host/gpu/waterpatches.h"

#include <SDL3/SDL_stdinc.h>

#include <cstddef>
#include <cstring>

namespace {

void CopyPicture(SDrawListSDL* list, SDL_GPUTexture* destination, SDL_GPUCommandBuffer* commandBuffer)
{
    SGpuSDL* gpu = list ? list->m_pGpu : nullptr;
    if (!gpu || !gpu->m_pPicture || !destination || !commandBuffer)
        return;
    const SGpuViewSDL& v = GpuView();
    SDL_GPUCopyPass* pass = SDL_BeginGPUCopyPass(commandBuffer);
    if (!pass)
        return;
    // Zero-initialised locations mean mip 0, layer 0 and origin 0 on both sides, so the
    // destination must be at least as large as the picture.
    SDL_GPUTextureLocation from{};
    from.texture = gpu->m_pPicture;
    SDL_GPUTextureLocation to{};
    to.texture = destination;
    SDL_CopyGPUTextureToTexture(pass, &from, &to, v.m_lPictureWidth, v.m_lPictureHeight, 1, false);
    SDL_EndGPUCopyPass(pass);
}

}  // namespace

void RunWaterCopy(void* list, SDL_GPUCommandBuffer* commandBuffer)
{
    auto* l = static_cast<SDrawListSDL*>(list);
    CopyPicture(l, l && l->m_pGpu ? l->m_pGpu->m_pFrameCopy : nullptr, commandBuffer);
}

void RunWaterReflectCopy(void* list, SDL_GPUCommandBuffer* commandBuffer)
{
    auto* l = static_cast<SDrawListSDL*>(list);
    CopyPicture(l, l && l->m_pGpu ? l->m_pGpu->m_pReflect : nullptr, commandBuffer);
}

void WaterCopyFrame(SDrawListSDL* list, bool reflection)
{
    if (!list)
        return;
    // The reflection texture is asked for now, before queuing; the callback only reads the pointer
    // and skips a null one.
    if (reflection && !(list->m_pGpu && GpuReflectTarget(list->m_pGpu)))
        return;
    DrawListAddPass(list, reflection ? RunWaterReflectCopy : RunWaterCopy, list, nullptr, false);
}

int WaterDebugView()
{
    return int(EnvSwitchInt("KELVANE_WATER_DEBUG", 0));
}

float* WaterFragmentRow(SFragmentUniformsSDL* block, int row)
{
    // The rows after the bone terms, one block of 16 (MoreRows in the programs).
    auto* bytes = reinterpret_cast<unsigned char*>(block) + offsetof(SFragmentUniformsSDL, SpecularColor);
    // A row is four floats: kWaterRowBump (3) starts 12 floats, or 48 bytes, past SpecularColor.
    return reinterpret_cast<float*>(bytes) + 4 * row;
}

const SWaterSurfaceSDL* WaterEntrySurface(const SDrawSortEntry* entry)
{
    const ZPrimInstViewEntry* view = entry ? entry->m_pEntry : nullptr;
    return view ? WaterSurfaceFor(view->m_pDrawEntry) : nullptr;
}

ZCameraViewEntrySDL* WaterEntryCamera(const SDrawSortEntry* entry)
{
    const ZPrimInstViewEntry* view = entry ? entry->m_pEntry : nullptr;
    const ZGeomViewEntry* owner = view ? view->m_pOwner : nullptr;
    // The cast is unchecked: owners of water entries must hold a ZCameraViewEntrySDL.
    return owner ? static_cast<ZCameraViewEntrySDL*>(owner->m_pCamera) : nullptr;
}

void WaterVertexUniforms(const ZCameraViewEntrySDL* camera, SDrawUniformsSDL* out)
{
    // Defaults go first because the lines below set only some fields; FogDepth[2] and
    // Material[1][3] keep theirs.
    DrawUniformsDefault(out);
    // Row-vector world-to-clip, stored row by row: the column-major form the program reads.
    std::memcpy(out->ObjectToClip, camera->m_FullMatrix, sizeof out->ObjectToClip);
    out->FogDepth[0] = camera->m_fFogScale;
    out->FogDepth[1] = camera->m_fFogOffset;
    out->FogDepth[3] = 1.0f;
    std::memcpy(out->Material[1], camera->m_Pos, 3 * sizeof(float));
}
