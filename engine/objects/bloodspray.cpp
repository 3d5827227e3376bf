/*
 * Finds sprite groups by body and bone and passes them on for drawing. Both per-bone hooks start
 * with FindParticles and do nothing when the pair has no group. The search covers only the first
 * m_lNumGroups entries, so the zero set by ClassInit keeps a spray from drawing although its array
 * is in place.
 */
#include "engine/objects/bloodspray.h"

#include "engine/foundation/sharedcom.h"
#include "engine/render/drawbuffer.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"

#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZBloodSpray, ZBloodSpray::kClass, "ZSTDOBJ")

namespace {

const bool s_bBloodSprayRegistered = ZRegisterGeomClass<ZBloodSpray>();

// Rows z, y, x of the identity.
const float kBoneIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};

}  // namespace

const RTP::ZPropertyInfo ZBloodSpray::Info = {nullptr, &ZSTDOBJ::Info, "ZBloodSpray"};

uint32_t ZBoneParticle::FindParticles(uint64_t geom, uint32_t bone) const
{
    for (uint32_t i = 0; i < m_lNumGroups && m_pGroups; ++i) {
        if (m_pGroups[i].m_rGeom == geom && m_pGroups[i].m_lBone == bone)
            return i;
    }
    return kNoGroup;
}

bool ZBoneParticle::DrawBufferViewUpdate(void* drawBuffer, void* geom, int bone)
{
    auto* g = static_cast<ZGEOM*>(geom);
    const uint32_t i = g ? FindParticles(g->GetRef(), uint32_t(bone)) : kNoGroup;
    // kNoGroup is tested first because m_pGroups is indexed right after it; 0xFFFFFFFF would read
    // far outside the array.
    if (i == kNoGroup || !drawBuffer || m_pGroups[i].m_lCount == 0)
        return false;
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    // The address of m_lCount goes out as the sprite header, so m_pElements must stay directly
    // behind it in SGroup.
    static_cast<ZDrawBuffer*>(drawBuffer)->DrawSpriteArray(int32_t(m_pBaseGeom ? m_pBaseGeom->m_lPrim : 0),
                                                           &m_pGroups[i].m_lCount, kBoneIdentity, origin, 8, false, 0);
    return true;
}

void ZBoneParticle::CorrectOwnerDrawMatrix(float* matrix, float* position, ZGEOM* geom, int bone)
{
    const uint32_t i = geom ? FindParticles(geom->GetRef(), uint32_t(bone)) : kNoGroup;
    if (i != kNoGroup)
        RenderParticleGroup(m_pGroups[i], geom, nullptr, nullptr, matrix, position);
}

void ZBloodSpray::ClassInit()
{
    if (g_pEngineData)
        g_pEngineData->GetSceneCom()->SetVal("rBloodSpray", int(GetRef()), eCOMTypeLong);
    std::memset(m_aGroups, 0, sizeof(m_aGroups));
    m_pGroups = m_aGroups;
    m_lNumGroups = 0;
}
