// The scene-effects test's environment-light dump: every environment light of the scene with
// its light switches, the fields of its light record and the environment that casts its
// characters' shadows.
#include "engine/objects/zenvlight.h"
#include "engine/render/primhandles.h"
#include "engine/render/primlight.h"
#include "host/launcher/selftests/selftestharness.h"

#include <SDL3/SDL_log.h>

#include <cstdint>

namespace {

// The words of the environment record that its value record leaves out: the projector word
// (word 6) and word 7 (kLightField28).
constexpr uint32_t kScenefxEnvProjector = 0x18;

bool ScenefxVisitEnvironment(ZGEOM* geom, void* /*context*/)
{
    if (!geom->IsA<ZENVIRONMENT>() || !geom->m_pBaseGeom)
        return true;
    // The record through the prim table; a handle with bit 31 set names no block here.
    uint32_t size = 0;
    const unsigned char* record = PrimBlock(geom->m_pBaseGeom->GetPrim(), &size);
    if (!record)
        return true;
    const auto* env = static_cast<const ZENVIRONMENT*>(geom);
    const uint32_t con = env->m_lLightFlags;
    SDL_Log("scenefx test: environment %s, light con %08x (character light %u, character shadow %u), diffuse %08x "
            "back %08x x %.2f, control %04x, projector %08x, word 0x1c %08x, character shadow environment %s",
            SelfTestName(geom), con, (con >> 14) & 1u, (con >> 15) & 1u, BlockField<uint32_t>(record, size, kLightColor),
            BlockField<uint32_t>(record, size, kLightColor2), double(BlockField<float>(record, size, kLightMultiplier)),
            unsigned(BlockField<uint16_t>(record, size, kLightField14)),
            BlockField<uint32_t>(record, size, kScenefxEnvProjector), BlockField<uint32_t>(record, size, kLightField28),
            env->m_pCharacterShadow ? SelfTestName(env->m_pCharacterShadow) : "none");
    return true;
}

}  // namespace

void ScenefxDumpEnvironments()
{
    SelfTestWalkScene(ScenefxVisitEnvironment, nullptr);
}
