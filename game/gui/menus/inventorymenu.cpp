/*
 * Runs the inventory ring from opening to closing and carries out the player's choice. Setup
 * collects the carried items, hands them to m_Ring and shows their view; Click then turns the ring
 * and Update moves it on. The choice takes effect on release: CloseInventoryMenu acts on the front
 * entry, and after it the item view and the panel are released. Holster and AddCoin can work apart
 * from this cycle but share the ring's remembered kind and coin slots with it.
 */
#include "game/gui/menus/inventorymenu.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/reftab.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/zcamera.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/textres.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/menus/menutextblocks.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/xmlmenu/menuaudio.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_stdinc.h>

#include <vector>

namespace {

using Ring = ZTK3InventoryRing;

// How a carried item joins the ring.
Ring::SItem RingItemOf(ZItem* item)
{
    Ring::SItem out;
    if (!item)
        return out;
    out.m_pItem = item;
    out.m_rItem = uint32_t(item->GetRef());
    out.m_eItemType = int32_t(ZTK3ItemTool::GetTK3Type(item));
    // The first match decides. An item that matches none, such as a suitcase with neither
    // template, keeps the default rule of SItem.
    if (ZTK3ItemTool::GetTK3ItemTemplate(item))
        out.m_eRule = Ring::kGameItem;
    else if (ZTK3ItemTool::GetTK3ItemTemplateWeapon(item))
        out.m_eRule = Ring::kWeapon;
    else if (item->IsA<ZTK3ItemContainer>() && !ZTesker3::IsSuitcaseKind(item))
        out.m_eRule = Ring::kContainer;
    return out;
}

}  // namespace

// False for null, for an item that is no container and for a container whose reference table is
// absent or empty.
bool ContainerHolds(ZItem* item)
{
    auto* container = dynamic_cast<ZItemContainer*>(item);
    REFTAB* items = container ? container->GetContainedItems() : nullptr;
    return items && items->Count() > 0;
}

float ZTK3InventoryMenu::Now()
{
    // The clock field is divided by 1024 as a float, so fractions of a second survive: 1536 gives
    // 1.5.
    return g_pSysInterface ? float(g_pSysInterface->m_SystemTime.secs) / 1024.0f : 0.0f;
}

ZTK3InventoryMenu* ZTK3InventoryMenu::s_pInstance = nullptr;

ZTesker3* ZTK3InventoryMenu::Player()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->m_pTesker : nullptr;
}

// The result is never null: a kind without a name, absent texts or an absent entry give an empty
// string. InventoryItemName relies on this when it reads the first character unchecked.
const char* InventoryItemText(int kind, const char* field)
{
    const char* name = ZTK3ItemTool::GetTK3ItemName(ETK3ItemType(kind));
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    if (!name || !texts)
        return "";
    char key[192];
    SDL_snprintf(key, sizeof key, "AllLevels/Items/%s/%s", name, field);
    const char* text = texts->GetResourceText(key);
    return text ? text : "";
}

void InventoryItemName(zstring& out, int kind, bool cancel)
{
    if (cancel) {
        out = MenuLocalText("AllLevels/Interface", "Cancel");
        return;
    }
    const char* shortName = InventoryItemText(kind, "Shortname");
    out = *shortName ? shortName : InventoryItemText(kind, "Longname");
}

ZItem* ZTK3InventoryMenu::LiveCoin(uint32_t ref)
{
    // A ref carries no generation: once the coin is deleted its slot may hold another item, which
    // must not be handed back as a coin.
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    ZItem* item = geom && geom->IsA<ZItem>() ? static_cast<ZItem*>(geom) : nullptr;
    return item && ZTK3ItemTool::GetTK3Type(item) == Ring::kCoin ? item : nullptr;
}

bool ZTK3InventoryMenu::PutBack(ZItem* coin)
{
    ZTesker3* player = Player();
    return player && coin && player->AddItemToInventory(coin->GetRef()) != nullptr;
}

// The item the ring shows as held: the one in hand, or with the pistol pair in the hands the
// pair's own inventory item, of which the pistols in the hands are copies.
static ZItem* RingHeldItem(ZTesker3* player)
{
    if (!player)
        return nullptr;
    // The pair's item may be null; the ring is then built without a held entry.
    if (player->IsDualWeaponsEquipped())
        return player->m_pDualWeaponsMaster;
    return player->GetRHandItem();
}

void ZTK3InventoryMenu::InitInventoryList()
{
    // The group and camera are looked up on the first opening and kept as refs. ShowItemView
    // clears m_bFirstOpen, so this block has to run before it.
    if (m_bFirstOpen) {
        ZGEOM* group = GuiSceneGeom("ItemViewGroup");
        ZGEOM* camera = GuiSceneGeom("ItemViewCamera");
        m_rItemViewGroup = group && group->IsA<ZGROUP>() ? uint32_t(group->GetRef()) : 0;
        m_rItemViewCamera = camera && camera->IsA<ZCAMERA>() ? uint32_t(camera->GetRef()) : 0;
        // The camera stays off until UpdateItemView activates it.
        if (ZCAMERA* view = ItemViewCamera())
            view->DeactivateCam();
    }
    ZTesker3* player = Player();
    Ring::SItem held;
    Ring::SItem suitcase;
    std::vector<Ring::SItem> items;
    if (player) {
        held = RingItemOf(RingHeldItem(player));
        REFTAB* list = player->InventoryList();
        if (list) {
            RefRun run;
            list->RunInitNxtRef(run);
            while (REF ref = list->RunNxtRef(run)) {
                ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(ref));
                if (!geom || !geom->IsA<ZItem>())
                    continue;
                auto* item = static_cast<ZItem*>(geom);
                // The first suitcase is handed to the ring apart from the other items; a further
                // one joins the ordinary list.
                if (ZTesker3::IsSuitcaseKind(item) && !suitcase.m_pItem) {
                    suitcase = RingItemOf(item);
                    continue;
                }
                items.push_back(RingItemOf(item));
            }
        }
    }
    // Build also runs without a player, then with no items at all. The pointers lead to locals of
    // this method and are good for this call only.
    m_Ring.Build(held.m_pItem ? &held : nullptr, suitcase.m_pItem ? &suitcase : nullptr, items.data(),
                 int(items.size()), this);
    ShowItemView();
}

ZGUIElementLink ZTK3InventoryMenu::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    ZXMLGUISystem* gui = GameGUISystem();
    if (gui)
        gui->AddRecieveAllInput(this);
    MenuPlaySound(9);
    m_pResources = resources;
    m_vPosition[0] = position[0];
    m_vPosition[1] = position[1];
    m_fOpenTime = Now();
    m_bInputGuard = true;
    InventoryPanelSetup(resources, parent);
    InitInventoryList();
    UpdateItemInfo();
    // Set after the panel and ring are ready, because Click and Update do nothing until then.
    m_bActive = true;
    MenuPlaySound(9);
    return ZNavigator::Setup(position, resources, parent);
}

bool ZTK3InventoryMenu::TurnLeft(int n)
{
    // A turn the ring refuses makes no sound and leaves the item info as it is.
    if (!m_Ring.TurnLeft(n))
        return false;
    MenuPlaySound(10);
    UpdateItemInfo();
    return true;
}

bool ZTK3InventoryMenu::TurnRight(int n)
{
    if (!m_Ring.TurnRight(n))
        return false;
    MenuPlaySound(10);
    UpdateItemInfo();
    return true;
}

void ZTK3InventoryMenu::Click(int event, int, ZXMLGUISystem*)
{
    if (!m_bActive)
        return;
    // A flag of its own, not the open time: a clock that reads 0 at the opening must not lift the
    // guard.
    if (m_bInputGuard) {
        // Input that comes too early is dropped, not queued. The first event after the wait lifts
        // the guard and is itself handled below.
        if (Now() - m_fOpenTime < kInputGuard)
            return;
        m_bInputGuard = false;
        m_fOpenTime = 0.0f;
    }
    if (event == ZW_LEFT || event == ZW_MWHEELUP)
        TurnLeft(1);
    else if (event == ZW_RIGHT || event == ZW_MWHEELDOWN)
        TurnRight(1);
}

void ZTK3InventoryMenu::Update(bool)
{
    if (!m_bActive)
        return;
    // The ring moves first, so that the view places the item copies by this frame's state and not
    // the last one's.
    m_Ring.Frame(Now());
    UpdateItemView();
}

void ZTK3InventoryMenu::CloseInventoryMenu()
{
    const Ring::sInventoryEntry* front = m_Ring.Front();
    ZTesker3* player = Player();
    // A weapon still firing when the menu closes stops.
    if (player && player->IsFiringWeapon())
        player->ResetFireWeapon();
    // A cancel request belongs to this closing only, even one with an empty ring.
    const bool cancelRequested = m_bCancelRequested;
    m_bCancelRequested = false;
    if (!front)
        return;
    // Cancelling leaves whatever is in the hand untouched.
    if (front->m_eEntryKind == Ring::kCancel || cancelRequested) {
        MenuPlaySound(8);
        return;
    }
    if (!player)
        return;
    // Choosing the item already held puts it away.
    if (front->m_eEntryKind == Ring::kHeld) {
        player->UseItem(nullptr);
        return;
    }
    // Remembering the coin lets Holster bring out a coin again once the hand is empty.
    if (front->m_eItemType == Ring::kCoin)
        m_Ring.m_iRememberedKind = Ring::kCoin;
    // The item is looked up by kind in the present inventory, not taken from the ring entry, so
    // another item of the same kind may be the one used.
    player->UseItem(player->GetItemInInventory(ETK3ItemType(front->m_eItemType)));
}

void ZTK3InventoryMenu::ReleaseResources(ZResourceManager* resources)
{
    m_bActive = false;
    if (ZXMLGUISystem* gui = GameGUISystem())
        gui->RemoveRecieveAllInput(this);
    // This must come before CloseItemView, which clears the ring's entries: with no front entry
    // left, the player's choice would be lost.
    CloseInventoryMenu();
    CloseItemView();
    InventoryPanelRelease(resources);
    ZNavigator::ReleaseResources(resources);
}

// Works as a toggle: an item in the hand is put away and its kind remembered, while an empty hand
// draws the remembered kind again. Nothing happens while the player is on a movement guide.
void ZTK3InventoryMenu::Holster()
{
    ZTesker3* player = Player();
    if (!player || player->IsOnMovementGuide())
        return;
    if (ZItem* hand = player->GetRHandItem()) {
        // With the pistol pair in the hands, the kind remembered is the pair's.
        ZItem* kind = player->IsDualWeaponsEquipped() && player->m_pDualWeaponsMaster ? player->m_pDualWeaponsMaster : hand;
        m_Ring.m_iRememberedKind = int32_t(ZTK3ItemTool::GetTK3Type(kind));
        if (ZTK3ItemTool::GetTK3ItemTemplateWeapon(hand))
            hand->SetState(ITEMSTATE(1), nullptr);  // holstered
        player->UseItem(nullptr);
        return;
    }
    // An item without a game kind put away leaves nothing to draw again.
    if (m_Ring.m_iRememberedKind == 0)
        return;
    // When the remembered kind is no longer carried, a coin is fetched back through AddCoin, while
    // any other kind is replaced by the fiber wire, which stays remembered from then on.
    if (!player->GetItemInInventory(ETK3ItemType(m_Ring.m_iRememberedKind))) {
        if (m_Ring.m_iRememberedKind == Ring::kCoin)
            AddCoin();
        else
            m_Ring.m_iRememberedKind = Ring::kFiberWire;
    }
    // Looked up again because the step above may have changed the inventory or the kind. If there
    // is still no such item, the hand stays empty.
    if (ZItem* item = player->GetItemInInventory(ETK3ItemType(m_Ring.m_iRememberedKind)))
        player->UseItem(item);
}

void ZTK3InventoryMenu::AddCoin()
{
    // The index moves on before the slot is read and wraps from kMaxCoins - 1 to 0. It moves even
    // when the slot holds no live coin, so each call tries one slot and the next call tries the
    // following one.
    m_Ring.m_iCoinIndex = (m_Ring.m_iCoinIndex + 1) % Ring::kMaxCoins;
    if (ZItem* coin = LiveCoin(m_Ring.m_arCoins[m_Ring.m_iCoinIndex]))
        PutBack(coin);
}

void PortAddCoin(ZTK3InventoryMenu* menu)
{
    if (menu)
        menu->AddCoin();
}
