// The frame's character shadows: the shadow list built from the visible lights, read back, and
// the strongest caster-light pairs queued to the shadow maps.
#include "host/gpu/shadowcollect.h"

#include "engine/actors/lnkobj.h"
#include "engine/actors/lnkobjrender.h"
#include "engine/actors/player.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/scratchpad.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/drawentries.h"
#include "engine/render/pclighting.h"
#include "engine/render/primhandles.h"
#include "engine/render/shadowlist.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "host/gpu/olddrawsdl.h"
#include "host/pcdata/pcdata.h"

#include <cstring>

namespace {

// Chooses the caster-light pairs whose shadows a frame draws. HandleShadows feeds the visible
// lights to a builder that writes the shadow list to the scratchpad, reads that list back set by
// set, scores each pair and keeps the best in a small sorted array before queuing them. The list
// must be compiled before reading starts, since both sides use the same scratchpad memory. PC
// lighting changes the range, the score, the limit and whether players go first. The constants
// here are offsets into a light's record and a mask for its flag word.
constexpr uint32_t kLightType = 12;
constexpr uint32_t kLightFlags = 14;
constexpr uint32_t kLightShadowColour = 28;
constexpr uint16_t kLightNoShadows = 0x0004;

const unsigned char* LightPrim(const ZBaseGeom* light, uint32_t* size)
{
    *size = 0;
    return light && light->m_lPrim ? PrimBlock(light->m_lPrim, size) : nullptr;
}

// The caster's nearest visible distance: kept by its bone modifier for a link object, else the
// distance the views measured for its draw id.
float CasterDistance(ZOldDrawSDL* draw, const ZBaseGeom* caster)
{
    ZGEOM* geom = caster->m_pGeom;
    if (geom && geom->IsA<ZLNKOBJ>()) {
        const SLnkObjRender* data = LnkObjRenderFind(static_cast<ZLNKOBJ*>(geom));
        if (data && data->m_pBoneModifier)
            return data->m_pBoneModifier->m_fCameraDistance;
    }
    return draw->GetNearestVisibleDistance(caster->m_nDrawId);
}

bool IsPlayer(const ZBaseGeom* caster)
{
    if (caster->m_pGeom)
        return caster->m_pGeom->IsA<ZPlayer>();
    return caster->IsDerivedFromStdObj(ZPlayer::m_Id);
}

}  // namespace

uint32_t ShadowCasterLimit(bool pcLighting, bool cutSequence)
{
    if (pcLighting)
        return 16;
    return cutSequence ? 15 : 8;
}

bool ShadowDistanceStrength(float distance, bool pcLighting, float* strength)
{
    // The cap of 64 is reached 300 units before the limit, so the term itself ramps down only over
    // the last 300. At 1,900 it is about 21.3 and the factor 0.715, giving about 15.3; at 500 the
    // capped 64 times 0.925 gives 59.2.
    if (pcLighting) {
        const float left = 2000.0f - distance;
        // The negated test also refuses a NaN distance, along with one at or past the limit;
        // strength is then left unwritten.
        if (!(left > 0.0f))
            return false;
        const float term = left * 0.21333334f;
        *strength = (1.0f - 0.00015f * distance) * (term < 64.0f ? term : 64.0f);
        return true;
    }
    // The same ramp without the extra distance factor: 64 up to 700 units, about 21.3 at 900.
    const float left = 1000.0f - distance;
    if (!(left > 0.0f))
        return false;
    const float term = left * 0.21333332f;
    *strength = term < 64.0f ? term : 64.0f;
    return true;
}

float ShadowLightDarkness(const ZBaseGeom* light)
{
    uint32_t size = 0;
    const unsigned char* prim = LightPrim(light, &size);
    if (!prim)
        return 1.0f;
    const uint32_t colour = BlockField<uint32_t>(prim, size, kLightShadowColour);
    float sum = 0.0f;
    for (int k = 0; k < 3; ++k)
        sum += 1.0f - float((colour >> (8 * k)) & 0xff) / 255.0f;
    return sum / 3.0f;
}

bool ShadowLightCastsNone(const ZBaseGeom* light)
{
    uint32_t size = 0;
    const unsigned char* prim = LightPrim(light, &size);
    return prim && (BlockField<uint16_t>(prim, size, kLightFlags) & kLightNoShadows);
}

uint8_t ShadowLightType(const ZBaseGeom* light)
{
    uint32_t size = 0;
    const unsigned char* prim = LightPrim(light, &size);
    return prim ? BlockField<uint8_t>(prim, size, kLightType, 0xff) : 0xff;
}

bool ShadowCasterInsert(SShadowCasterSDL* list, uint32_t* count, uint32_t limit, const SShadowCasterSDL& pair)
{
    if (limit > kShadowCastersMax)
        limit = kShadowCastersMax;
    uint32_t at = 0;
    while (at < *count) {
        const SShadowCasterSDL& e = list[at];
        // Players before the others; within a group the stronger first, a new one after equals.
        if (pair.m_bPlayer && !e.m_bPlayer)
            break;
        if (pair.m_bPlayer == e.m_bPlayer && pair.m_fStrength > e.m_fStrength)
            break;
        ++at;
    }
    if (*count >= limit) {
        // A full list takes a better pair by giving up its last slot: with limit 8 and place 3 the
        // count drops to 7, entries 3 to 6 move up one and the count returns to 8. A limit of 0
        // returns here, so the subtraction cannot wrap.
        if (at >= limit)
            return false;
        *count = limit - 1;
    }
    for (uint32_t i = *count; i > at; --i)
        list[i] = list[i - 1];
    list[at] = pair;
    ++*count;
    return true;
}

float ShadowQueuedStrength(const SShadowCasterSDL* list, uint32_t index, bool pcLighting)
{
    if (!pcLighting || (index == 0 && list[0].m_bPlayer))
        return 1.0f;
    // The scale reaches 1 at a strength of about 60.1, a little under the distance term's cap of
    // 64; a strength of 30 gives about 0.5.
    const float s = list[index].m_fStrength * 0.01662745f;
    return s < 1.0f ? s : 1.0f;
}

void ZOldDrawSDL::HandleShadows()
{
    // Cleared before the early return so a frame without shadows reports zeros; the counters
    // further down are not cleared here and keep adding up.
    std::memset(m_alShadowFigures, 0, sizeof m_alShadowFigures);
    CListUser* lists = g_pEngineData ? g_pEngineData->m_pLightTable : nullptr;
    if (m_lShadowSetting == 0 || !lists || !g_pSysInterface || g_pSysInterface->m_lShadowDetail == 0)
        return;
    const bool pcData = PcDataActive();
    const bool pcLighting = PcLightingActive();
    ZShadowListBuild build(this);
    build.Init(g_Scratchpad, ZShadowListBuild::kArea);
    for (auto it = m_VisibleLights.begin(); it; ++it) {
        ZLightDrawEntry* light = ZOldDrawList<ZLightDrawEntry*>::Item(it);
        if (!light || !light->InUse() || !light->m_pLight)
            continue;
        if (pcData && ShadowLightCastsNone(light->m_pLight))
            continue;
        build.ProcessLight(lists, light->m_pLight);
    }
    build.ProcessEnvironment();
    build.Compile();
    BeginShadows();

    ZShadowListUser user;
    user.Init(g_Scratchpad);
    const uint32_t limit = ShadowCasterLimit(pcLighting, m_bCutSequence != 0);
    SShadowCasterSDL casters[kShadowCastersMax];
    uint32_t count = 0;
    const uint32_t sets = user.GetNumSets();
    m_alShadowFigures[0] = sets;
    for (uint32_t s = 0; s < sets; ++s) {
        const SShadowSetHeader* set = user.GetSetHeader();
        ZBaseGeom* light = set->m_pLight;
        const uint32_t setCasters = set->m_lCasters;
        const float darkness = pcLighting ? ShadowLightDarkness(light) : 1.0f;
        const uint8_t type = ShadowLightType(light);
        for (uint32_t c = 0; c < setCasters; ++c) {
            const SShadowCasterHeader* header = user.GetCasterHeader();
            ZBaseGeom* caster = header->m_pCaster;
            const uint32_t receivers = header->m_lReceivers;
            // The header and receiver reads both come before anything can skip the caster, so the
            // reader stays in step with the list for rejected casters too.
            user.GetReceiverBase(receivers);
            ++m_alShadowFigures[1];
            m_alShadowFigures[2] += receivers;
            ++m_alShadowCounters[0];
            m_alShadowCounters[1] += receivers;
            float strength = 0.0f;
            if (!caster || !ShadowDistanceStrength(CasterDistance(this, caster), pcLighting, &strength))
                continue;
            // Lights of types 3 and 4 skip the intensity calculation under PC lighting and rely on
            // distance and darkness alone.
            const bool environment = pcLighting && (type == 3 || type == 4);
            strength *= environment ? 1.0f : CalculateShadowIntensity(light, caster);
            uint8_t player = 0;
            if (pcLighting) {
                strength *= darkness;
                if (!(strength > 0.0f))
                    continue;
                // The flag is set only under PC lighting; otherwise it stays 0 and the list is
                // ordered by strength alone.
                player = IsPlayer(caster) ? 1 : 0;
            }
            ShadowCasterInsert(casters, &count, limit, SShadowCasterSDL{caster, light, receivers, strength, player});
        }
    }
    // Runs from the last kept pair back to the first, so the top pair is queued last. The unsigned
    // index is tested before it is lowered, which also lets an empty list fall through.
    for (uint32_t i = count; i-- > 0;) {
        ++m_alShadowCounters[2];
        m_alShadowCounters[3] += casters[i].m_lReceivers;
        QueueShadow(casters[i].m_pLight, casters[i].m_pCaster, ShadowQueuedStrength(casters, i, pcLighting));
    }
    EndShadows();
}
