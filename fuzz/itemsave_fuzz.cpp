// A bomb's or a game container's saved record read into a live one, which then runs. Bit 2 of
// the first byte feeds the rest of the input as the record itself (seeds: records of live
// items), so damaged engine item and weapon records are read too: whatever they name, neither
// the frames nor the deletion may take an item template or the scene's root with them.
// Otherwise the record is written by the packed writer from a live object whose own fields the
// input fills: the bomb's flags, target count, next target, times and targets (refs of live
// geoms or plain numbers), or the container's pick-up lock, so the load sees well-formed
// streams with impossible counts and refs. Bit 1 of the first byte picks the bomb or the
// container, bit 0 whether the fields start at the first byte or the second. The bomb then
// counts down and processes its blast; the container is asked what it takes.
#include "fuzz/savefuzzscene.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "game/player/items/tk3itembomb.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplateweapon.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using kvnfuzz::Take;

struct SItemFuzzScene : kvnfuzz::SSaveFuzzScene {
    SItemFuzzScene() : kvnfuzz::SSaveFuzzScene(256)
    {
        m_pBombTemplate = Template<ZTK3ItemTemplateBomb>("Equip_Bomb_01");
        m_pBombTemplate->m_fDamage = 100.0f;
        m_pBombTemplate->m_fInnerRadius = 200.0f;
        m_pBombTemplate->m_fOuterRadius = 600.0f;
        m_pBombTemplate->m_fDelay = 1.0f;
        m_pCaseTemplate = Template<ZTK3ItemTemplateContainer>("Container_Briefcase_01");
    }
    template <class T>
    T* Template(const char* name)
    {
        auto* t = static_cast<T*>(m_pDb->m_pRoot->CreateGeom(name, T::kClass, false));
        if (!t)
            __builtin_trap();
        t->m_pBaseGeom->MakeInactive();
        t->SetItemHands(IH_ONEHANDED);
        return t;
    }
    ZTK3ItemTemplateBomb* m_pBombTemplate;
    ZTK3ItemTemplateContainer* m_pCaseTemplate;
};

void Load(const std::string& bytes, ZGEOM& object)
{
    ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
    ZPackedInput reader(in, nullptr);
    reader.Exchange("Object", object);
    reader.End();
    object.PostLoad(reader);
}

std::string BombImage(ZTK3ItemBomb& bomb, const unsigned long* pool, unsigned poolSize, const uint8_t* at,
                      const uint8_t* end)
{
    Take(at, end, bomb.m_bExploded);
    Take(at, end, bomb.m_bExploding);
    Take(at, end, bomb.m_bArmed);
    Take(at, end, bomb.m_nTargets);
    Take(at, end, bomb.m_iNextTarget);
    Take(at, end, bomb.m_tExplosionTime.secs);
    Take(at, end, bomb.m_lEventCamera);
    for (ZGEOMREF& target : bomb.m_aTargets) {
        uint8_t which = 0;
        uint32_t raw = 0;
        Take(at, end, which);
        Take(at, end, raw);
        target = ZGEOMREF(which < 0xF0 ? pool[which % poolSize] : raw);
    }
    return kvnfuzz::SaveRecord("Object", bomb);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SItemFuzzScene s_Scene;
    if (size < 1 || size > (1u << 16))
        return 0;
    ZGROUP* root = s_Scene.m_pDb->m_pRoot;
    ZGEOM* body = root->CreateGeom("Body", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    if (!body)
        __builtin_trap();
    const unsigned long bodyRef = body->GetRef();
    const bool image = data[0] & 1;
    if (data[0] & 4) {
        ZItem* item = ((data[0] & 2) ? static_cast<ZItemTemplate*>(s_Scene.m_pCaseTemplate)
                                     : static_cast<ZItemTemplate*>(s_Scene.m_pBombTemplate))
                          ->CreateItem(root, 'ITEM', false, false);
        if (!item)
            __builtin_trap();
        Load(std::string(reinterpret_cast<const char*>(data + 1), size - 1), *item);
        for (int frame = 0; frame < 12 && ZGEOM::RefToPtr(item->GetRef()) == item; ++frame) {
            s_Scene.m_pSys->SetTime(1024 + frame * 256);
            item->ClassFrameUpdate();
        }
        if (ZGEOM::RefToPtr(item->GetRef()) == item)
            item->Delete();
    } else if (data[0] & 2) {
        ZItem* item = s_Scene.m_pCaseTemplate->CreateItem(root, 'ITEM', false, false);
        if (!item || !item->IsA<ZTK3ItemContainer>())
            __builtin_trap();
        auto* suitcase = static_cast<ZTK3ItemContainer*>(item);
        if (size > 1)
            suitcase->m_bPickupLocked = data[1];
        Load(kvnfuzz::SaveRecord("Object", *suitcase), *suitcase);
        suitcase->EnablePickup(true);
        suitcase->CanContainItem(suitcase);
        suitcase->IsDetectable();
        suitcase->Delete();
    } else {
        ZItem* item = s_Scene.m_pBombTemplate->CreateItem(root, 'ITEM', false, false);
        if (!item || !item->IsA<ZTK3ItemBomb>())
            __builtin_trap();
        auto* bomb = static_cast<ZTK3ItemBomb*>(item);
        const unsigned long pool[] = {body->GetRef(), root->GetRef(), bomb->GetRef(), s_Scene.m_pBombTemplate->GetRef()};
        Load(BombImage(*bomb, pool, 4, data + (image ? 1 : 0), data + size), *bomb);
        if (bomb->m_nTargets > ZTK3ItemBomb::kMaxTargets || bomb->m_iNextTarget > bomb->m_nTargets)
            __builtin_trap();
        for (int frame = 0; frame < 12; ++frame) {
            s_Scene.m_pSys->SetTime(1024 + frame * 256);
            bomb->ClassFrameUpdate();
        }
        if (bomb->m_bExploding)
            __builtin_trap();  // at most 30 targets, three a frame: ten frames end any blast
        if (ZGEOM::RefToPtr(root->GetRef()) != root)
            __builtin_trap();
        bomb->Delete();
    }
    // A damaged record may name the body as a copy of the item's, which then goes with it.
    if (ZGEOM::RefToPtr(bodyRef) == body)
        ZGEOM::Delete(body);
    if (ZGEOM::RefToPtr(root->GetRef()) != root ||
        ZGEOM::RefToPtr(s_Scene.m_pBombTemplate->GetRef()) != s_Scene.m_pBombTemplate ||
        ZGEOM::RefToPtr(s_Scene.m_pCaseTemplate->GetRef()) != s_Scene.m_pCaseTemplate)
        __builtin_trap();
    return 0;
}
