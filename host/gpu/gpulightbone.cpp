// The directional light set of a boned geom on PC data: the bone lighting the draw database
// keeps in the geom's bone block (two lights, the environment and the ambient, smoothed from
// frame to frame) read as three directional lights.
#include "host/gpu/gpulighting.h"

#include "engine/foundation/envswitch.h"
#include "engine/render/drawentries.h"
#include "host/pcdata/pcdata.h"

#include <cmath>
#include <cstring>

namespace {

// The bone lighting in the bone block: directions and colours of two lights and of the
// environment, each four floats, then the ambient; the fourth word of the first direction is -1
// until the lighting was first computed.
constexpr uint32_t kBoneLightMarker = 44;
constexpr uint32_t kBoneLightDirections[3] = {32, 64, 96};
constexpr uint32_t kBoneLightColours[3] = {48, 80, 112};
constexpr uint32_t kBoneLightAmbient = 128;

void ReadVector(const unsigned char* block, uint32_t at, float out[3])
{
    std::memcpy(out, block + at, sizeof(float) * 3);
    for (int k = 0; k < 3; ++k)
        out[k] = std::isfinite(out[k]) ? out[k] : 0.0f;
}

}  // namespace

bool LightsBoneSet(ZGeomDrawEntry* entry, SLightSetSDL* set)
{
    if (!entry || !set || !PcDataActive() || EnvSwitchInt("KELVANE_PC_RIGID_STATIC_LIGHTS", 0) != 0)
        return false;
    const ZGeomDrawEntry* source = entry;
    if (const ZGeomDrawEntry* owner = entry->Owner(); owner && owner->m_pBoneBlock)
        source = owner;
    const unsigned char* block = source->m_pBoneBlock;
    if (!block || source->m_nBones == 0 || source->m_nStaticShadow == 0)
        return false;
    int32_t marker = 0;
    std::memcpy(&marker, block + kBoneLightMarker, sizeof marker);
    if (marker == -1)
        return false;
    const uint32_t serial = set->m_lSerial;
    std::memset(set, 0, sizeof *set);
    set->m_lSerial = serial + 1;
    for (int i = 0; i < 3; ++i) {
        SLightSetEntrySDL& light = set->m_aLights[i];
        light.m_bType = eLightDirectional;
        ReadVector(block, kBoneLightDirections[i], light.m_vAxis1);
        ReadVector(block, kBoneLightColours[i], light.m_vTypeColour);
        light.m_fIntensity = 1.0f;
    }
    set->m_lCount = 3;
    ReadVector(block, kBoneLightAmbient, set->m_vAmbient);
    return true;
}
