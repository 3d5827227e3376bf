// An inventory's saved state read into a live inventory, which is then used. The first byte picks
// the road: even, the rest is a packed stream as a save file would hold it; odd, the rest fills
// the selection display, the item list and the take actions with refs of items, actions, the
// host, the root or plain numbers, saved with the packed writer, so the load sees well-formed
// streams naming anything. The inventory then offers, withdraws, looks up, hands over and empties.
#include "fuzz/savefuzzscene.h"
#include "engine/events/action.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/zstdobj.h"
#include "game/objects/cuiaction.h"
#include "game/objects/inventory.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using kvnfuzz::Take;

struct SInventoryFuzzScene : kvnfuzz::SSaveFuzzScene {
    SInventoryFuzzScene() : kvnfuzz::SSaveFuzzScene(256)
    {
        auto* t = static_cast<ZItemTemplate*>(
            m_pDb->m_pRoot->CreateGeom("Key", ZItemTemplate::m_OldClassInfo.m_lKey, false));
        t->m_pBaseGeom->MakeInactive();
        t->SetItemHands(IH_ONEHANDED);
        m_pTemplate = t;
    }
    ZItemTemplate* m_pTemplate;
};

// Geoms and refs the image may name.
struct SPool {
    std::vector<unsigned long> m_Refs;
    unsigned long Pick(uint8_t which, uint32_t raw) const
    {
        if (which >= 0xF0 || m_Refs.empty())
            return raw;
        return m_Refs[which % m_Refs.size()];
    }
};

void FillTable(const uint8_t*& at, const uint8_t* end, REFTAB& table, const SPool& pool)
{
    uint8_t count = 0;
    Take(at, end, count);
    for (unsigned i = 0; i < count % 24u; ++i) {
        uint8_t which = 0;
        uint32_t raw = 0;
        Take(at, end, which);
        Take(at, end, raw);
        table.Add(pool.Pick(which, raw));
    }
}

std::string ImageFrom(CInventory& inventory, const SPool& pool, const uint8_t* data, size_t size)
{
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    uint8_t which = 0;
    uint32_t raw = 0;
    Take(at, end, which);
    Take(at, end, raw);
    inventory.m_rCUI = pool.Pick(which, raw);
    FillTable(at, end, inventory.m_Items, pool);
    FillTable(at, end, inventory.m_TakeActions, pool);
    std::string bytes = kvnfuzz::SaveRecord("Event", inventory);
    inventory.m_Items.Clear();
    inventory.m_TakeActions.Clear();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SInventoryFuzzScene s_Scene;
    if (size < 1 || size > (1u << 16))
        return 0;
    ZGROUP* root = s_Scene.m_pDb->m_pRoot;
    ZGEOM* host = root->CreateGeom("Body", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    ZGEOM* other = root->CreateGeom("Crate", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    if (!host || !other)
        __builtin_trap();
    auto* inventory = static_cast<CInventory*>(host->AddEvent("ZGEOM_Inventory"));
    if (!inventory)
        __builtin_trap();
    SPool pool;
    for (int i = 0; i < 4; ++i)
        if (ZItem* item = s_Scene.m_pTemplate->CreateItem(root, CInventory::kItemTag, false, false))
            pool.m_Refs.push_back(item->GetRef());
    pool.m_Refs.push_back(AddCUIAction(host, "Take", "Take", 0, 0, 0, 100, 0));
    pool.m_Refs.push_back(AddCUIAction(other, "Open", "Open", 0, 0, 0, 100, 0));
    pool.m_Refs.push_back(host->GetRef());
    pool.m_Refs.push_back(root->GetRef());
    pool.m_Refs.push_back(inventory->m_rEvent);
    pool.m_Refs.push_back(s_Scene.m_pTemplate->GetRef());

    const std::string stream = (data[0] & 1) ? ImageFrom(*inventory, pool, data + 1, size - 1)
                                             : std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    kvnfuzz::LoadRecord(stream, "Event", *inventory);
    if (ZGEOM::RefToPtr(root->GetRef()) != root || ZGEOM::RefToPtr(s_Scene.m_pTemplate->GetRef()) != s_Scene.m_pTemplate)
        __builtin_trap();

    // What a level does with it: a body falls and wakes, items are looked up and handed over.
    inventory->Command(CInventory::kMsgOwnerUnconscious, nullptr);
    inventory->Command(CInventory::kMsgOwnerDied, nullptr);
    inventory->GetItemFromItemTemplate(s_Scene.m_pTemplate, true);
    inventory->IsItemTypeInInventory("key");
    inventory->Command(CInventory::kMsgOwnerAwake, nullptr);
    inventory->RemoveWeapons();
    if (!inventory->TransferInventoryTo(other) || inventory->m_Items.Count() != 0)
        __builtin_trap();
    if (auto* received = static_cast<CInventory*>(other->FindEvent("Inventory"))) {
        received->CreateTakeActions();
        received->RemoveAll();
        if (received->m_Items.Count() != 0)
            __builtin_trap();
    }
    if (ZGEOM::RefToPtr(root->GetRef()) != root)
        __builtin_trap();
    for (unsigned long ref : pool.m_Refs)
        if (ZGEOM* geom = ZGEOM::RefToPtr(ref); geom && geom->IsA<ZItem>())
            static_cast<ZItem*>(geom)->Delete();
    ZGEOM::Delete(host);
    ZGEOM::Delete(other);
    return 0;
}
