/*
 * Swaps two combined items for the contents of a prepared result group. ClassInit2 lists the
 * result groups, puts their items to sleep and registers the object with the player under the two
 * template types. A "CombineItems" message later reaches ClassCommand, which has CombineItems wake
 * the next group's items and put the two used ones away. m_iNumUsed is the cursor into the list
 * and goes up by one for each combination, and it is the one property here that is saved.
 * ClassInit2 must therefore rebuild the list in the same order each time.
 */
#include "game/objects/combineitems.h"

#include "engine/actors/lnkwhands.h"
#include "engine/objects/zitem.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_stdinc.h>

KVN_GEOM_CLASS_DEFINE(ZTK3CombineItems, ZTK3CombineItems::kClass, "ZGROUP")

namespace {

const bool s_bCombineRegistered = ZRegisterGeomClass<ZTK3CombineItems>();

using RTP::kMember;
using C = ZTK3CombineItems;

const RTP::ZPropertyBase s_CombTemplate2 = {nullptr, nullptr, RTP::kSceneStream, kMember<&C::m_rTemplate2>};
const RTP::ZPropertyBase s_CombTemplate1 = {&s_CombTemplate2, nullptr, RTP::kSceneStream, kMember<&C::m_rTemplate1>};
const RTP::ZPropertyBase s_CombGive = {&s_CombTemplate1, nullptr, RTP::kSceneStream, kMember<&C::m_bGiveToPlayer>};
const RTP::ZPropertyBase s_CombUsed = {&s_CombGive, nullptr, RTP::kSaveStream, kMember<&C::m_iNumUsed>};
const RTP::ZPropertyBase s_CombCount = {&s_CombUsed, nullptr, RTP::kSceneStream, kMember<&C::m_iNumInstances>};

ZTesker3* Player()
{
    auto* data = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return data ? data->m_pTesker : nullptr;
}

ZGROUP* ItemGroup()
{
    // The engine's root group, which takes items that belong to nobody; null while there is no
    // engine data.
    return g_pEngineData ? static_cast<ZGROUP*>(g_pEngineData->m_pRoot) : nullptr;
}

// The item children of a group, in child order, at most `max`.
int ItemChildren(ZGROUP* group, ZItem** out, int max)
{
    int n = 0;
    for (ZBaseGeom* child = group->m_pFirstChild; child && n < max; child = child->Next())
        if (child->m_pGeom && child->m_pGeom->IsA<ZItem>())
            out[n++] = static_cast<ZItem*>(child->m_pGeom);
    return n;
}

}  // namespace

ZMessageResolver ZTK3CombineItems::m_msgCombineItems("CombineItems");
const RTP::ZPropertyInfo ZTK3CombineItems::Info = {&s_CombCount, &ZGROUP::Info, "ZTK3CombineItems"};

ZTK3CombineItems::ZTK3CombineItems(const char* name, ZBaseGeom* record)
    : ZGROUP(name, record), m_pInstances(new REFTAB(5, 0))
{
}

ZTK3CombineItems::~ZTK3CombineItems()
{
    delete m_pInstances;
}

// The pointers are not properties, so they must be found again from the references after a load.
// An unset reference gives null, for which GetItemType returns type 0.
void ZTK3CombineItems::ResolveTemplates()
{
    m_pTemplate1 = m_rTemplate1 ? ZGEOM::RefToPtr(m_rTemplate1) : nullptr;
    m_pTemplate2 = m_rTemplate2 ? ZGEOM::RefToPtr(m_rTemplate2) : nullptr;
}

bool ZTK3CombineItems::PostLoad(ISerializerStream& stream)
{
    ResolveTemplates();
    return ZGROUP::PostLoad(stream);
}

void ZTK3CombineItems::CopyData(const ZGEOM* source)
{
    if (source && source->IsA<ZTK3CombineItems>()) {
        // The used count is not taken over, so a copy does not inherit the combinations already
        // spent by its source.
        const auto* other = static_cast<const ZTK3CombineItems*>(source);
        m_pTemplate1 = other->m_pTemplate1;
        m_pTemplate2 = other->m_pTemplate2;
        m_bGiveToPlayer = other->m_bGiveToPlayer;
        m_iNumInstances = other->m_iNumInstances;
    }
    ZGROUP::CopyData(source);
}

// Each template class is tested and cast separately to reach its own GetTK3ItemType. Null or any
// other class gives 0.
int ZTK3CombineItems::GetItemType(ZGEOM* itemTemplate)
{
    if (!itemTemplate)
        return 0;
    if (itemTemplate->IsA<ZTK3ItemTemplate>())
        return static_cast<ZTK3ItemTemplate*>(itemTemplate)->GetTK3ItemType();
    if (itemTemplate->IsA<ZTK3ItemTemplateContainer>())
        return static_cast<ZTK3ItemTemplateContainer*>(itemTemplate)->GetTK3ItemType();
    if (itemTemplate->IsA<ZTK3ItemTemplateWeapon>())
        return static_cast<ZTK3ItemTemplateWeapon*>(itemTemplate)->GetTK3ItemType();
    return 0;
}

void ZTK3CombineItems::ClassInit2()
{
    ZGROUP::ClassInit2();
    if (!m_pInstances)
        return;
    ResolveTemplates();
    // Emptied first so that running the initialisation again does not list the groups twice.
    m_pInstances->Clear();
    // This group is entry 0 and thus gives the first result.
    m_pInstances->Add(GetRef());
    ZGEOM* parent = ParentGroup();
    if (m_iNumInstances > 1 && parent && parent->IsA<ZGROUP>()) {
        const char* own = GetName() && *GetName() ? GetName() : "<NONAME>";
        // The further groups are siblings found by name: with three instances, a group called Mix
        // lists Mix, Mix_0 and Mix_1. A missing sibling is skipped and the later ones move up,
        // which makes the list shorter than m_iNumInstances.
        for (int32_t j = 0; j + 1 < m_iNumInstances; ++j) {
            char name[160];
            SDL_snprintf(name, sizeof name, "%s_%d", own, int(j));
            if (ZGEOM* sibling = static_cast<ZGROUP*>(parent)->FindGeom(name))
                m_pInstances->Add(sibling->GetRef());
        }
    }
    const unsigned long self = GetRef();
    for (int i = 0; i < m_pInstances->Count(); ++i) {
        ZGEOM* group = ZGEOM::RefToPtr(static_cast<unsigned long>(m_pInstances->GetRefNr(i)));
        if (!group || !group->IsA<ZGROUP>())
            continue;
        ZItem* items[kMaxResultItems];
        const int n = ItemChildren(static_cast<ZGROUP*>(group), items, kMaxResultItems);
        for (int k = 0; k < n; ++k) {
            // This object owns the items of all the listed groups, its siblings' too, and they
            // stay inactive until SpawnCombineItems wakes them.
            items[k]->SetItemOwner(self, nullptr, false, true);
            items[k]->MakeInactive();
        }
    }
    if (ZTesker3* player = Player())
        player->RegisterCombineItemInstance(GetItemType(m_pTemplate1), GetItemType(m_pTemplate2), this);
}

int ZTK3CombineItems::ClassCommand(unsigned short id, void* data)
{
    if (id != 0 && id == m_msgCombineItems.Id()) {
        auto* record = static_cast<SCombine*>(data);
        // Both items are needed; a record without one is ignored.
        if (record && record->m_pFirst && record->m_pSecond && m_iNumUsed < m_iNumInstances)
            CombineItems(record->m_pFirst, record->m_pSecond);
        return 0;
    }
    return ZGROUP::ClassCommand(id, data);
}

void ZTK3CombineItems::CombineItems(ZItem* first, ZItem* second)
{
    if (!first || !second)
        return;
    // The results come first because they take their place from the first item, which must still
    // be where it was combined. Both items are used up afterwards, even if no result came out.
    SpawnCombineItems(first);
    DetachAndInactivateItem(first);
    DetachAndInactivateItem(second);
}

void ZTK3CombineItems::SpawnCombineItems(ZGEOM* source)
{
    // A result beyond the list, or a result group that is gone, brings out nothing.
    if (!m_pInstances || m_iNumUsed < 0 || m_iNumUsed >= m_pInstances->Count()) {
        // Counted even without a result, so a list shortened by missing siblings still runs out
        // after m_iNumInstances combinations.
        ++m_iNumUsed;
        return;
    }
    ZGEOM* group = ZGEOM::RefToPtr(static_cast<unsigned long>(m_pInstances->GetRefNr(m_iNumUsed)));
    // Moved on before the group is checked, so a group that is gone costs one combination and the
    // next one goes on to the following entry.
    ++m_iNumUsed;
    if (!group || !group->IsA<ZGROUP>())
        return;
    // These defaults stand only when there is no source item.
    float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float pos[3] = {};
    if (source)
        source->GetRootTM(mat, pos);
    ZItem* items[kMaxResultItems];
    const int n = ItemChildren(static_cast<ZGROUP*>(group), items, kMaxResultItems);
    ZTesker3* player = Player();
    for (int k = 0; k < n; ++k) {
        items[k]->MakeActive();
        // Given items go to the player as owner, under his parent group. Otherwise, or when no
        // player is found, they are left unowned under the root group at the source's place.
        if (m_bGiveToPlayer && player) {
            ZGEOM* parent = player->ParentGroup();
            items[k]->SetItemOwner(player->GetRef(),
                                   parent && parent->IsA<ZGROUP>() ? static_cast<ZGROUP*>(parent) : nullptr, true, true);
        } else {
            items[k]->SetRootTM(mat, pos);
            items[k]->SetItemOwner(0, ItemGroup(), false, true);
        }
    }
}

// Returns null when the item is in neither hand, which tells DetachAndInactivateItem that there is
// no hand to empty.
ZIKHAND* ZTK3CombineItems::GetItemHand(ZItem* item)
{
    ZTesker3* player = Player();
    if (!player || !item)
        return nullptr;
    if (player->GetRHandItem() == item)
        return player->GetRHand();
    if (player->GetLHandItem() == item)
        return player->GetLHand();
    return nullptr;
}

void ZTK3CombineItems::DetachAndInactivateItem(ZItem* item)
{
    if (!item)
        return;
    // A held item is taken out of the hand before it changes owner, so the hand does not go on
    // holding an item that is put away.
    if (ZIKHAND* hand = GetItemHand(item)) {
        ZTesker3* player = Player();
        hand->Remove(player, 0.0f, nullptr);
        hand->AttachItem(player, 0);
    }
    // The item is not destroyed: it stays in the scene without an owner, hidden and closed to
    // pick-up, so references to it still resolve.
    item->SetItemOwner(0, ItemGroup(), true, true);
    item->EnablePickup(false);
    item->Hide(true);
}
