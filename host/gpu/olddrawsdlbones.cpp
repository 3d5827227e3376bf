// The desktop draw database's bones and character shadows: deform bones from the bones and the
// bind matrices of the geom's prim record, default bones, the pretty-light buffer of boned
// geoms, and the shadows the shadow pass takes.
#include "host/gpu/olddrawsdl.h"

#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/bonematrices.h"
#include "engine/render/drawentries.h"
#include "engine/render/primhandles.h"
#include "engine/scene/basegeom.h"
#include "host/gpu/gpulighting.h"
#include "host/gpu/shadowmap.h"

#include <algorithm>
#include <cstring>

namespace {

// Fields of a boned geom's prim record: its bone count and the handle of its bind matrices
// (12 floats a bone).
constexpr uint32_t kRecordBoneCount = 72;
constexpr uint32_t kRecordBindHandle = 92;
constexpr uint32_t kBindBytes = 48;
// The bone lighting in the bone block (after the bounding box) and its not-computed marker.
constexpr uint32_t kBoneLightingAt = 32;
constexpr uint32_t kBoneLightingBytes = 7 * 16;
constexpr uint32_t kBoneLightMarker = 44;

// The bind matrices of the entry's geom and how many bones they serve; null when none.
const float* BindMatrices(const ZGeomDrawEntry* entry, int* count)
{
    *count = 0;
    const ZBaseGeom* geom = entry->m_pGeom;
    uint32_t size = 0;
    const unsigned char* record = geom ? PrimBlock(geom->m_lPrim & 0x7fffffffu, &size) : nullptr;
    if (!record)
        return nullptr;
    const uint32_t bones = BlockField<uint16_t>(record, size, kRecordBoneCount);
    const uint32_t handle = BlockField<uint32_t>(record, size, kRecordBindHandle);
    uint32_t bindSize = 0;
    const unsigned char* bind = handle ? PrimBlock(handle & 0x7fffffffu, &bindSize) : nullptr;
    if (!bind)
        return nullptr;
    // Never more than the block holds.
    *count = int(std::min({bones, uint32_t(entry->m_nBones), bindSize / kBindBytes}));
    return reinterpret_cast<const float*>(bind);
}

}  // namespace

void ZOldDrawSDL::CreateDeformBones()
{
    for (auto it = m_BonedGeoms.begin(); it; ++it) {
        ZGeomDrawEntry* entry = ZOldDrawList<ZGeomDrawEntry*>::Item(it);
        if (!entry || !entry->InUse() || !entry->m_pBoneBlock)
            continue;
        int n = 0;
        const float* bind = BindMatrices(entry, &n);
        if (!bind || n <= 0)
            continue;
        VU0ExecBoneMats(static_cast<const ZBone*>(entry->Bones()), bind, static_cast<ZMatrix*>(entry->DeformBones()),
                        n);
        if (entry->m_nFlags16 & kGeomDrawSecondBones)
            VU0ExecBoneMats(static_cast<const ZBone*>(entry->Bones2()), bind,
                            static_cast<ZMatrix*>(entry->DeformBones2()), n);
    }
}

void ZOldDrawSDL::CreateDefaultBones(ZGeomDrawEntry* entry, bool reset, unsigned firstBone)
{
    ZOldDrawBase::CreateDefaultBones(entry, reset, firstBone);
    if (!reset || !entry || !entry->m_pBoneBlock)
        return;
    ZMatrix identity{};
    mreset(identity.m_Mat);  // deform bones are MatPos pairs with the axis rows reversed
    auto* deform = static_cast<ZMatrix*>(entry->DeformBones());
    for (uint32_t i = 0; i < entry->BoneSets(); ++i)
        deform[i] = identity;
    std::memset(entry->m_pBoneBlock + kBoneLightingAt, 0, kBoneLightingBytes);
    const int32_t notComputed = -1;
    std::memcpy(entry->m_pBoneBlock + kBoneLightMarker, &notComputed, sizeof notComputed);
}

bool ZOldDrawSDL::QueueShadow(const ZBaseGeom* caster, const ZBaseGeom* receiver, float strength)
{
    if (!receiver || m_lViewCount == 0 || receiver->m_nDrawId == 0)
        return false;
    ZOldDrawResource* found = GetDrawIdEntry(receiver->m_nDrawId & 0xfff);
    ZGeomDrawEntry* entry =
        found && found->m_nKind == eDrawKindGeom ? static_cast<ZGeomDrawEntry*>(found) : nullptr;
    // Queued as (light, caster): the draw entry is the caster's.
    ShadowMapDraw(static_cast<ZOldViewSDL*>(m_apOrdered[0])->DrawList(), caster, receiver, entry, strength);
    return true;
}

void ZOldDrawSDL::DrawShadow(const ZBaseGeom* caster, const ZBaseGeom* receiver, const ZBaseGeom* const* /*others*/,
                             uint32_t /*count*/)
{
    QueueShadow(caster, receiver, 1.0f);
}

void ZOldDrawSDL::CreatePrettyLightsBuffer(ZGeomDrawEntry* entry, ZBaseGeom** lights, uint32_t count,
                                           const float* colourA, const float* colourB, const float* direction)
{
    LightsPrettyBuffer(this, entry, lights, count, colourA, colourB, direction);
}
