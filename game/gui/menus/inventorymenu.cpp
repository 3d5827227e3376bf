#include "game/gui/menus/inventorymenu.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/reftab.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/textres.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/menus/menutextblocks.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/xmlmenu/menuaudio.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtool.h"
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
    if (ZTK3ItemTool::GetTK3ItemTemplate(item))
        out.m_eRule = Ring::kGameItem;
    else if (ZTK3ItemTool::GetTK3ItemTemplateWeapon(item))
        out.m_eRule = Ring::kWeapon;
    else if (item->IsA<ZTK3ItemContainer>() && !ZTesker3::IsSuitcaseKind(item))
        out.m_eRule = Ring::kContainer;
    return out;
}

}  // namespace

bool ContainerHolds(ZItem* item)
{
    auto* container = dynamic_cast<ZItemContainer*>(item);
    REFTAB* items = container ? container->GetContainedItems() : nullptr;
    return items && items->Count() > 0;
}

float ZTK3InventoryMenu::Now()
{
    return g_pSysInterface ? float(g_pSysInterface->m_SystemTime.secs) / 1024.0f : 0.0f;
}

ZTK3InventoryMenu* ZTK3InventoryMenu::s_pInstance = nullptr;

ZTesker3* ZTK3InventoryMenu::Player()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->m_pTesker : nullptr;
}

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

void ZTK3InventoryMenu::InitInventoryList()
{
    ZTesker3* player = Player();
    Ring::SItem held;
    Ring::SItem suitcase;
    std::vector<Ring::SItem> items;
    if (player) {
        held = RingItemOf(player->GetRHandItem());
        REFTAB* list = player->InventoryList();
        if (list) {
            RefRun run;
            list->RunInitNxtRef(run);
            while (REF ref = list->RunNxtRef(run)) {
                ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(ref));
                if (!geom || !geom->IsA<ZItem>())
                    continue;
                auto* item = static_cast<ZItem*>(geom);
                if (ZTesker3::IsSuitcaseKind(item) && !suitcase.m_pItem) {
                    suitcase = RingItemOf(item);
                    continue;
                }
                items.push_back(RingItemOf(item));
            }
        }
    }
    m_Ring.Build(held.m_pItem ? &held : nullptr, suitcase.m_pItem ? &suitcase : nullptr, items.data(),
                 int(items.size()), this);
    m_Ring.Place();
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
    if (resources) {
        const float name[3] = {position[0] + 84.0f, position[1] + 12.0f, 0.0f};
        const float use[3] = {position[0] + 178.0f, position[1] + 12.0f, 0.0f};
        const float description[3] = {position[0] + 76.0f, position[1] + 36.0f, 0.0f};
        m_apRowGroups[0] = resources->GetTextGroup(name, m_pColorSet, parent, 0x80, m_eFont, m_bShadow, 1);
        m_apRowGroups[1] = resources->GetTextGroup(use, m_pColorSet, parent, 0x80, m_eFont, m_bShadow, 1);
        m_pDescriptionGroup = resources->GetTextGroup(description, m_pColorSet, parent, 0x80, m_eFont, m_bShadow, 1);
    }
    InitInventoryList();
    UpdateItemInfo();
    m_bActive = true;
    MenuPlaySound(9);
    return ZNavigator::Setup(position, resources, parent);
}

void ZTK3InventoryMenu::UpdateItemInfo()
{
    m_aRows[0] = "";
    m_aRows[1] = "";
    m_Description = "";
    const Ring::sInventoryEntry* front = m_Ring.Front();
    if (front) {
        const bool cancel = front->m_eEntryKind == Ring::kCancel;
        InventoryItemName(m_aRows[0], front->m_eItemType, cancel);
        if (!cancel) {
            switch (front->m_eEntryKind) {
            case Ring::kUse:
                m_aRows[1] = MenuLocalText("AllLevels/Interface", "Use");
                break;
            case Ring::kUnpack:
                // An empty container has nothing to unpack; it shows its type instead.
                m_aRows[1] = ContainerHolds(front->m_pItem) ? MenuLocalText("AllLevels/Interface", "Unpack")
                                                            : InventoryItemText(front->m_eItemType, "Type");
                break;
            case Ring::kHeld:
                m_aRows[1] = MenuLocalText("AllLevels/Interface", "Holster");
                break;
            default:
                m_aRows[1] = InventoryItemText(front->m_eItemType, "Type");
                break;
            }
            const char* description = InventoryItemText(front->m_eItemType, "Description");
            // A shooting weapon without a description shows its rows of figures instead.
            if (*description)
                m_Description = description;
            else if (!ZTK3ItemTool::IsShootingWeapon(ETK3ItemType(front->m_eItemType)))
                m_Description = InventoryItemText(front->m_eItemType, "Longname");
        }
    }
    for (int i = 0; i < 2; ++i)
        if (m_apRowGroups[i])
            m_apRowGroups[i]->SetText(m_aRows[i].c_str());
    if (m_pDescriptionGroup)
        m_pDescriptionGroup->SetText(m_Description.c_str());
}

bool ZTK3InventoryMenu::TurnLeft(int n)
{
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
    if (m_bActive)
        m_Ring.Frame(Now());
}

void ZTK3InventoryMenu::CloseInventoryMenu()
{
    const Ring::sInventoryEntry* front = m_Ring.Front();
    ZTesker3* player = Player();
    // A cancel request belongs to this closing only, even one with an empty ring.
    const bool cancelRequested = m_bCancelRequested;
    m_bCancelRequested = false;
    if (!front)
        return;
    if (front->m_eEntryKind == Ring::kCancel || cancelRequested) {
        MenuPlaySound(8);
        return;
    }
    if (!player)
        return;
    if (front->m_eEntryKind == Ring::kHeld) {
        player->UseItem(nullptr);
        return;
    }
    if (front->m_eItemType == Ring::kCoin)
        m_Ring.m_iRememberedKind = Ring::kCoin;
    player->UseItem(player->GetItemInInventory(ETK3ItemType(front->m_eItemType)));
}

void ZTK3InventoryMenu::ReleaseResources(ZResourceManager* resources)
{
    m_bActive = false;
    if (ZXMLGUISystem* gui = GameGUISystem())
        gui->RemoveRecieveAllInput(this);
    CloseInventoryMenu();
    m_Ring.m_aEntries.Clear();
    for (ZWINGROUP*& group : m_apRowGroups) {
        if (group && resources)
            resources->ReleaseTextGroup(group);
        group = nullptr;
    }
    if (m_pDescriptionGroup && resources)
        resources->ReleaseTextGroup(m_pDescriptionGroup);
    m_pDescriptionGroup = nullptr;
    ZNavigator::ReleaseResources(resources);
}

void ZTK3InventoryMenu::Holster()
{
    ZTesker3* player = Player();
    if (!player || player->IsOnMovementGuide())
        return;
    if (ZItem* hand = player->GetRHandItem()) {
        m_Ring.m_iRememberedKind = int32_t(ZTK3ItemTool::GetTK3Type(hand));
        if (ZTK3ItemTool::GetTK3ItemTemplateWeapon(hand))
            hand->SetState(ITEMSTATE(1), nullptr);  // holstered
        player->UseItem(nullptr);
        return;
    }
    if (!player->GetItemInInventory(ETK3ItemType(m_Ring.m_iRememberedKind))) {
        if (m_Ring.m_iRememberedKind == Ring::kCoin)
            AddCoin();
        else
            m_Ring.m_iRememberedKind = Ring::kFiberWire;
    }
    if (ZItem* item = player->GetItemInInventory(ETK3ItemType(m_Ring.m_iRememberedKind)))
        player->UseItem(item);
}

void ZTK3InventoryMenu::AddCoin()
{
    m_Ring.m_iCoinIndex = (m_Ring.m_iCoinIndex + 1) % Ring::kMaxCoins;
    if (ZItem* coin = LiveCoin(m_Ring.m_arCoins[m_Ring.m_iCoinIndex]))
        PutBack(coin);
}

void PortAddCoin(ZTK3InventoryMenu* menu)
{
    if (menu)
        menu->AddCoin();
}
