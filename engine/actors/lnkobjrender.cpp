#include "engine/actors/lnkobjrender.h"

#include "engine/actors/lnkobj.h"

#include "engine/foundation/shadowkernel.h"

#include <SDL3/SDL_log.h>

#include <cstring>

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

void LnkObjGetDefaultBones(const ZLNKOBJ* object, ZBone* bones, unsigned firstBone)
{
    static const ZBone kIdentity = {{0, 0, 1, 0, 1, 0, 1, 0, 0}, {0, 0, 0}};
    const int count = LnkObjNumActiveBones(object);
    for (int b = int(firstBone); bones && b < count; ++b)
        std::memcpy(&bones[b], &kIdentity, sizeof kIdentity);
}

void LnkObjSetLightReceived(const ZLNKOBJ* object, float level)
{
    if (SLnkObjRender* data = LnkObjRender(object))
        data->m_fLightReceived = level;
}
