/*
 * Keeps render data beside link objects in a fixed table of 256 slots, keyed by the object's
 * address. LnkObjRender claims a free slot on first use, while LnkObjRenderFind only looks, so the
 * plain readers create no record. A slot stays taken until LnkObjRenderForget is called for its
 * object; without that call the table fills up, and a later object at the same address would find
 * the old data.
 */
#include "engine/actors/lnkobjrender.h"

#include "engine/actors/lnkobj.h"

#include "engine/foundation/shadowkernel.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kObjectsMax = 256;

struct SSlot {
    const ZLNKOBJ* m_pObject;
    SLnkObjRender m_Data;
};

SSlot s_aSlots[kObjectsMax];

}  // namespace

SLnkObjRender* LnkObjRenderFind(const ZLNKOBJ* object)
{
    // Free slots hold a null key, so a null object would match the first free one and get its
    // data.
    if (!object)
        return nullptr;
    for (SSlot& slot : s_aSlots) {
        if (slot.m_pObject == object)
            return &slot.m_Data;
    }
    return nullptr;
}

ZBoneModifyBase* LnkObjBoneModifier(const ZLNKOBJ* object)
{
    const SLnkObjRender* data = LnkObjRenderFind(object);
    if (data && data->m_pBoneModifier)
        return data->m_pBoneModifier;
    return object ? object->m_pBoneModify : nullptr;
}

SLnkObjRender* LnkObjRender(const ZLNKOBJ* object)
{
    if (SLnkObjRender* found = LnkObjRenderFind(object))
        return found;
    if (!object)
        return nullptr;
    for (SSlot& slot : s_aSlots) {
        if (!slot.m_pObject) {
            slot.m_pObject = object;
            slot.m_Data = SLnkObjRender();
            return &slot.m_Data;
        }
    }
    SDL_Log("actors: no room for the render data of a %dth link object", kObjectsMax + 1);
    return nullptr;
}

void LnkObjRenderForget(const ZLNKOBJ* object)
{
    for (SSlot& slot : s_aSlots) {
        if (object && slot.m_pObject == object)
            slot = SSlot();
    }
}

int LnkObjNumActiveBones(const ZLNKOBJ* object)
{
    const SLnkObjRender* data = LnkObjRenderFind(object);
    return data ? data->m_iActiveBones : 0;
}

void LnkObjGetDefaultBones(ZLNKOBJ* object, ZBone* bones, unsigned capacity, unsigned firstBone)
{
    static const ZBone kIdentity = {{0, 0, 1, 0, 1, 0, 1, 0, 0}, {0, 0, 0}};
    const int active = LnkObjNumActiveBones(object);
    // With 60 active bones and a capacity of 50, count is 50. No record, or a count of zero or
    // less, gives 0, and the test below then returns with the block untouched.
    const unsigned count = active > 0 ? std::min(unsigned(active), capacity) : 0;
    if (!object || !bones || firstBone >= count)
        return;
    // Identities first: an object whose prim has no skeleton leaves its bones as they are.
    for (unsigned b = firstBone; b < count; ++b)
        std::memcpy(&bones[b], &kIdentity, sizeof kIdentity);
    // The object makes as many bones as it has active ones, which may be more than the block
    // holds: it works on a copy, and the block takes what fits.
    const int own = object->NumActiveBones();
    std::vector<ZBone> work(std::max(size_t(count), size_t(own > 0 ? own : 0)));
    std::memcpy(work.data(), bones, count * sizeof(ZBone));
    object->GetDefaultBones(work.data(), int(firstBone));
    // Bones below firstBone keep the caller's values, whatever the object did to them in the copy.
    std::memcpy(bones + firstBone, work.data() + firstBone, (count - firstBone) * sizeof(ZBone));
}

void LnkObjSetLightReceived(const ZLNKOBJ* object, float level)
{
    if (SLnkObjRender* data = LnkObjRender(object))
        data->m_fLightReceived = level;
}
