#include "game/objects/friskbox.h"

#include "engine/scene/classregistry.h"
#include "engine/scene/messageresolver.h"
#include "engine/script/natives/scene.h"
#include "game/player/tesker3.h"

KVN_GEOM_CLASS_DEFINE(ZFriskBox, ZFriskBox::kClass, "ZSTDOBJ")

namespace {

const bool s_bFriskBoxRegistered = ZRegisterGeomClass<ZFriskBox>();

ZMessageResolver s_msgAccessDenied("FriskAccessDenied");

}  // namespace

REF* ZFriskBox::AccessEntry(REF disguise)
{
    if (REF* entry = m_AccessList.Find(disguise))
        return entry;
    REF* extra = m_AccessList.Add(disguise);
    if (!extra)
        return nullptr;
    extra[0] = 0;
    extra[1] = 0;
    return extra - 1;
}

int32_t ZFriskBox::CountDenial(unsigned long player)
{
    ZGEOM* geom = ZGEOM::RefToPtr(player);
    if (!geom || !geom->IsA<ZTesker3>())
        return 0;
    auto* tesker = static_cast<ZTesker3*>(geom);
    if (!tesker->m_pCurrentOutfit)
        return 0;
    REF* entry = AccessEntry(tesker->m_pCurrentOutfit->GetRef());
    if (!entry)
        return 0;
    const int32_t count = int32_t(entry[1]) + 1;
    entry[1] = REF(uint32_t(count));
    entry[2] = 0;
    return count;
}

int ZFriskBox::ClassCommand(unsigned short id, void* data)
{
    if (id == s_msgAccessDenied.Id() && id != 0 && data) {
        // {the player's ref, the count}: the count comes back raised.
        auto* query = static_cast<SScriptAccessDeniedQuery*>(data);
        if (const int32_t count = CountDenial(query->m_lRef))
            query->m_iCount = count;
    }
    return 0;
}
