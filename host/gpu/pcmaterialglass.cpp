// The view's PC material routines: static prims with a PC material, mirror overlays that are
// switched off, and runs of refracting glass of one draw-id list drawn as one group: the frame
// copied once, the group's coverage written into the copy's alpha, then each glass drawn
// refracting the copy where glass covers it.
#include "host/gpu/pcmaterialdraw.h"

#include "engine/foundation/envswitch.h"
#include "engine/render/drawcontainers.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/waterdraw.h"
#include "host/pcdata/pcdata.h"

#include <SDL3/SDL_gpu.h>

namespace {

SPcGlassStatsSDL s_Glass{};

bool MirrorOverlayOn()
{
    static const bool on = EnvSwitchInt("KELVANE_PC_MIRROR_OVERLAY", 1) != 0;
    return on;
}

}  // namespace

SPcGlassStatsSDL PcGlassStats()
{
    return s_Glass;
}

void PcGlassCopyFrame(SDrawListSDL* list)
{
    // The copy runs between render passes; the draws after it go to the copy.
    DrawListAddPass(list, RunWaterCopy, list, list->m_pGpu ? list->m_pGpu->m_pFrameCopy : nullptr, false);
    ++s_Glass.m_lCopies;
}

bool PcGlassEntry(const SDrawSortEntry* entry)
{
    const SPcMaterialExtension* ext = PcMaterialEntryExtension(entry, nullptr);
    return ext && (ext->m_uKind == kPmfxKindGlass || ext->m_uKind == kPmfxKindGlassSurface) &&
           (ext->m_lFeatures & kPmfxRefraction);
}

uint32_t PcGlassList(const SDrawSortEntry* entry)
{
    const uint32_t list = (entry->m_lKey >> 24) & 15;
    return list == 0 ? 15 : list;
}

unsigned PcGlassDrawRun(ZOldViewSDL* view, const SDrawSortEntry* entries, unsigned available)
{
    SDrawListSDL* list = view ? view->DrawList() : &s_DrawList;
    unsigned n = 1;
    while (n < available && PcGlassEntry(&entries[n]) && PcGlassList(&entries[n]) == PcGlassList(&entries[0]))
        ++n;
    SDL_GPUTexture* copy = list->m_pGpu ? list->m_pGpu->m_pFrameCopy : nullptr;
    if (!copy) {
        for (unsigned i = 0; i < n; ++i)
            DrawPcMaterialEntry(view, &entries[i], 0);
        return n;
    }
    PcGlassCopyFrame(list);
    DrawListSetColorMaskOverride(list, 0x8);
    DrawListFillRect(list, 0.0f, 0.0f, 512.0f, 448.0f, 0, true, false, 0);
    DrawListSetColorMaskOverride(list, 0);
    for (unsigned i = 0; i < n; ++i) {
        if (DrawPcMaterialEntry(view, &entries[i], 1))
            ++s_Glass.m_lAlphaPasses;
    }
    DrawListAddPass(list, nullptr, nullptr, nullptr, false);
    PcMaterialSetRefraction(copy);
    for (unsigned i = 0; i < n; ++i) {
        if (DrawPcMaterialEntry(view, &entries[i], 0))
            ++s_Glass.m_lDraws;
    }
    PcMaterialSetRefraction(nullptr);
    return n;
}

unsigned ZOldViewSDL::DrawPcMaterialStrips(const SDrawSortEntry* entries, unsigned available)
{
    if (!entries || available == 0 || !PcDataActive())
        return 0;
    PcMaterialSceneLog();
    const SPrims* prim = nullptr;
    const SPcMaterialExtension* ext = PcMaterialEntryExtension(entries, &prim);
    if (!ext || RecordField<uint16_t>(prim, 2) != 0)
        return 0;
    if (ext->m_uKind == kPmfxKindMirror && !MirrorOverlayOn())
        return 1;
    if (PcGlassEntry(entries))
        return PcGlassDrawRun(this, entries, available);
    return DrawPcMaterialEntry(this, entries, 0) ? 1 : 0;
}

bool ZOldViewSDL::DrawPcMaterial(const SDrawSortEntry* entry)
{
    return DrawPcMaterialEntry(this, entry, 0);
}
