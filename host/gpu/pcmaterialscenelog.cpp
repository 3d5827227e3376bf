// The scene's PC materials at a glance (KELVANE_TRACE_PCMATERIAL at 3 or more): once per mesh
// generation, every PMFX record in the prim chains of the scene's standard objects that asks for
// more than a plain opaque material (a technique or blend code other than 0, alpha fade or
// scrolling) is logged with its object.
#include "host/gpu/pcmaterialdraw.h"

#include "engine/render/drawprimfields.h"
#include "engine/render/primhandles.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "host/gpu/meshcache.h"

#include <SDL3/SDL_log.h>

namespace {

constexpr uint32_t kSceneChainMax = 4096;

bool s_bSceneLogged = false;
uint32_t s_lSceneGeneration = 0;

bool WorthLogging(const SPcMaterialExtension* ext)
{
    return ext->m_uKind != 0 || ext->m_uBlendCode != 0 || (ext->m_lFeatures & (kPmfxAlphaFade | kPmfxScroll));
}

void LogChain(const ZBaseGeom* record)
{
    float matrix[9], position[3];
    record->GetRootTM(matrix, position);
    const char* name = record->GetName();
    if (!name || !*name)
        name = "<NONAME>";
    uint32_t handle = record->m_lPrim;
    for (uint32_t link = 0; handle && link < kSceneChainMax; ++link) {
        uint32_t size = 0;
        const unsigned char* prim = PrimBlock(handle, &size);
        if (!prim)
            break;
        const SPcMaterialExtension* ext = PcMaterialExtension(reinterpret_cast<const SPrims*>(prim));
        if (ext && WorthLogging(ext))
            SDL_Log("pc material scene: %s at %.0f %.0f %.0f: technique %u, blend %u, flags 0x%x, type %u", name,
                    double(position[0]), double(position[1]), double(position[2]), unsigned(ext->m_uKind),
                    unsigned(ext->m_uBlendCode), unsigned(ext->m_lFeatures),
                    unsigned(BlockField<uint16_t>(prim, size, kPrimKind)));
        handle = BlockField<uint32_t>(prim, size, kPrimNext);
    }
}

}  // namespace

void PcMaterialSceneLog()
{
    if (PcMaterialTraceLevel() < 3)
        return;
    const uint32_t generation = MeshCacheGeneration();
    if (s_bSceneLogged && s_lSceneGeneration == generation)
        return;
    s_bSceneLogged = true;
    s_lSceneGeneration = generation;
    ZGROUP* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root || !root->m_pBaseGeom)
        return;
    const ZBaseGeom* cursor = root->m_pBaseGeom;
    for (ZBaseGeom* record = root->m_pBaseGeom; record; record = root->RecurGetNext(&cursor)) {
        const ZGEOM* object = record->m_pGeom;
        if (object && object->IsA<ZSTDOBJ>())
            LogChain(record);
    }
}
