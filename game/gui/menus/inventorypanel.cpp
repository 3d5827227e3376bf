// ZTK3InventoryMenu: the text panel of the front entry. Row 0 the name, row 1 what selecting it
// does (after row 0's text); for a shooting weapon rows 2 to 8 with their labels (ammunition left,
// ammunition type, capacity, length, weight, concealable, two-handed), each value 5 units right of
// its label; an item with a description shows it instead of rows 2 to 8.
#include "game/gui/menus/inventorymenu.h"

#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"
#include "game/campaign/campaignrecord.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/weaponupgradeutils.h"
#include "game/gui/desktop/pclayout.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/menus/menutextblocks.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_stdinc.h>

namespace {

using Ring = ZTK3InventoryRing;

// Labels of rows 2 to 8 under "AllLevels/Interface".
const char* const kPanelLabels[ZTK3InventoryMenu::kRows] = {nullptr,    nullptr,  "AmmoLeft",    "AmmoType", "Capacity",
                                                         "Length",   "Weight", "Concealable", "TwoHanded"};
constexpr float kPanelGap = 5.0f;
// These indices fit both kPanelLabels and the rows array. Loops over the weapon figures start at
// kRowAmmoLeft, so the name and action in rows 0 and 1 stay out of them.
constexpr int kRowAmmoLeft = 2, kRowAmmoType = 3, kRowCapacity = 4, kRowLength = 5, kRowWeight = 6, kRowConcealable = 7,
              kRowTwoHanded = 8;

const char* PanelYesNo(bool yes)
{
    return MenuLocalText("AllLevels/Interface", yes ? "Yes" : "No");
}

void PanelNumber(zstring& out, int n)
{
    // An int needs at most eleven characters with its sign, plus the terminator, so sixteen bytes
    // hold every value.
    char text[16];
    SDL_snprintf(text, sizeof text, "%d", n);
    out = text;
}

// The label's place on the panel, relative to the element's position.
void PanelLabelOffset(int row, float* out)
{
    // Rows 2 to 5 stand in the left column and rows 6 to 8 in the right, 18 units apart. Row 4
    // lands at (76, 36 + 18 * 2 = 72) and row 7 at (286, 36 + 18 * 1 = 54).
    const bool left = row < 6;
    out[0] = left ? 76.0f : 286.0f;
    out[1] = 36.0f + 18.0f * float(left ? row - 2 : row - 6);
}

ZTK3ItemWeapon* PanelWeapon(ZItem* item)
{
    // The type is tested before the static cast, so null and items that are no weapon both come
    // out as null.
    return item && item->IsA<ZTK3ItemWeapon>() ? static_cast<ZTK3ItemWeapon*>(item) : nullptr;
}

// Gives 0 for an empty hand or an item that is no weapon, so the two hands can be summed without
// testing either first.
int PanelMagazineRounds(ZItem* item)
{
    ZTK3ItemWeapon* weapon = PanelWeapon(item);
    return weapon ? weapon->GetProjectilesInMagazine() : 0;
}

// Flag bit 1 of the binoculars' suitcase record: the improved optics bought and packed.
constexpr uint64_t kImprovedOpticsBit = 0x2;

// The binoculars packed with their improved optics show that upgrade's description, when it has one.
const char* ImprovedBinocularsDescription()
{
    ZLevelLinking* linking = MenuLevelLinking();
    sSuitcaseItem record{};
    // Three things must hold: there is a level linking, it has a suitcase record for the
    // binoculars, and that record's mask has the optics bit.
    if (!linking || !linking->GetSuitcaseItem(Ring::kBinoculars, record) || !(record.upgrade_mask & kImprovedOpticsBit))
        return "";
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    const char* text = texts ? texts->GetResourceText("AllLevels/Items/Equip_ImprovedBinocularOptics/Description") : nullptr;
    // The result is an empty string rather than null when there is no text, because UpdateItemInfo
    // reads its first character without a null test.
    return text ? text : "";
}

}  // namespace

// Clears the figure rows first, so an early return or a skipped figure leaves a blank row and not
// the previous item's value. `rows` must point to kRows strings, of which 0 and 1 are left
// untouched.
void InventoryWeaponRows(zstring* rows, ZItem* item, int kind, int dualRounds)
{
    for (int row = kRowAmmoLeft; row < ZTK3InventoryMenu::kRows; ++row)
        rows[row] = "";
    if (!item || !ZTK3ItemTool::IsShootingWeapon(ETK3ItemType(kind)))
        return;
    ZTK3ItemWeapon* weapon = PanelWeapon(item);
    ZTesker3* player = ZTK3InventoryMenu::Player();
    // Decides only whether the capacity is shown; the rounds left are written for any weapon, with
    // or without an ammunition template.
    const bool hasAmmo = weapon && weapon->GetAmmoTemplate() != nullptr;
    if (weapon) {
        ZTK3ItemAmmo* carried = player ? player->GetInventoryAmmoFor(weapon) : nullptr;
        // The sum is taken in 64 bits and narrowed for display. With 24 rounds carried, 7 in the
        // magazine and no second weapon it shows 31.
        const int64_t rounds =
            int64_t(carried ? carried->GetNrProjectiles() : 0) + int64_t(weapon->GetProjectilesInMagazine()) + dualRounds;
        PanelNumber(rows[kRowAmmoLeft], int(rounds));
    }
    // A custom weapon's ammunition depends on its upgrades: the first enabled one whose name
    // starts with "Ammo" also names the text field to show. `restart` is true for the first call
    // only. When no such upgrade turns up, the row stays blank.
    if (ZTK3ItemTool::IsCustomWeapon(ETK3ItemType(kind))) {
        ZTK3GameData* game = MenuGameData();
        ZWeaponUpgradeUtils* utils = game ? game->m_pWeaponUpgradeUtils : nullptr;
        EUpgradeType next = UT_Dummy;
        for (bool restart = true; utils && utils->GetNextEnabledUpgrade(ETK3ItemType(kind), next, restart);
             restart = false) {
            const char* name = ZWeaponUpgradeUtils::UpgradeTypeToName(next);
            if (name && SDL_strncmp(name, "Ammo", 4) == 0) {
                rows[kRowAmmoType] = InventoryItemText(kind, name);
                break;
            }
        }
    } else {
        rows[kRowAmmoType] = InventoryItemText(kind, "Caliber");
    }
    if (weapon && hasAmmo)
        PanelNumber(rows[kRowCapacity], weapon->GetProjectilesPerMagazine());
    rows[kRowLength] = InventoryItemText(kind, "Length");
    rows[kRowWeight] = InventoryItemText(kind, "Weight");
    // Without a template the item counts as not concealable, and as two-handed only if its kind is
    // 3. Kind 3 shows as two-handed whatever its template says.
    ZItemTemplate* from = item->GetItemTemplate();
    rows[kRowConcealable] = PanelYesNo(from && from->GetItemSize() == ITEMSIZE_SMALL);
    rows[kRowTwoHanded] = PanelYesNo((from && from->GetItemHands() == IH_TWOHANDED) || kind == 3);
}

// Reads m_vPosition, which must be set before this call. Without a resource manager nothing is
// made and the group pointers stay as they are; the other methods test each pointer before using
// it.
void ZTK3InventoryMenu::InventoryPanelSetup(ZResourceManager* resources, ZWINGROUP* parent)
{
    if (!resources)
        return;
    ZColorSet* light = MenuNamedColorSet("LightBluegreen", m_pColorSet);
    const float x = m_vPosition[0], y = m_vPosition[1];
    const float name[3] = {x + 84.0f, y + 12.0f, 0.0f};
    const float use[3] = {x + 178.0f, y + 12.0f, 0.0f};
    const float description[3] = {x + 76.0f, y + 36.0f, 0.0f};
    m_apRowGroups[0] = resources->GetTextGroup(name, m_pColorSet, parent, 0x80, m_eFont, m_bShadow, 1);
    m_apRowGroups[1] = resources->GetTextGroup(use, light, parent, 0x80, m_eFont, m_bShadow, 1);
    m_pDescriptionGroup = resources->GetTextGroup(description, m_pColorSet, parent, 0x80, m_eFont, m_bShadow, 1);
    if (m_pDescriptionGroup) {
        SetLineWidth(m_pDescriptionGroup, PortPcLayout() ? 300 : 360);
        SetLineSpace(m_pDescriptionGroup, -4);
    }
    for (int row = kRowAmmoLeft; row < kRows; ++row) {
        float offset[2];
        PanelLabelOffset(row, offset);
        const float at[3] = {x + offset[0], y + offset[1], 0.0f};
        m_apLabelGroups[row] = resources->GetTextGroup(at, m_pColorSet, parent, 0x80, m_eFont, m_bShadow, 1);
        // The value starts at its label's own place; UpdateItemInfo moves it to the right once the
        // label has its text.
        m_apRowGroups[row] = resources->GetTextGroup(at, light, parent, 0x80, m_eFont, m_bShadow, 1);
    }
}

// The pointers are nulled even when no manager is passed, so a later UpdateItemInfo skips the
// groups and a second release finds nothing to return.
void ZTK3InventoryMenu::InventoryPanelRelease(ZResourceManager* resources)
{
    for (int row = 0; row < kRows; ++row) {
        for (ZWINGROUP** group : {&m_apRowGroups[row], &m_apLabelGroups[row]}) {
            if (*group && resources)
                resources->ReleaseTextGroup(*group);
            *group = nullptr;
        }
    }
    if (m_pDescriptionGroup && resources)
        resources->ReleaseTextGroup(m_pDescriptionGroup);
    m_pDescriptionGroup = nullptr;
}

// Works in three steps: build the strings from the front entry, hand them to the text groups, then
// place the groups that follow another text. With an empty ring there is no front entry, the
// strings stay empty and the panel goes blank.
void ZTK3InventoryMenu::UpdateItemInfo()
{
    for (zstring& row : m_aRows)
        row = "";
    m_Description = "";
    const Ring::sInventoryEntry* front = m_Ring.Front();
    bool figures = false;
    if (front) {
        const bool cancel = front->m_eEntryKind == Ring::kCancel;
        InventoryItemName(m_aRows[0], front->m_eItemType, cancel);
        // The cancel entry has a name only; its action, description and figures stay blank.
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
            // The upgrade's text replaces the ordinary description only when it isn't empty, so
            // binoculars without the upgrade keep their own.
            if (front->m_eItemType == Ring::kBinoculars && *ImprovedBinocularsDescription())
                description = ImprovedBinocularsDescription();
            const bool shooting = ZTK3ItemTool::IsShootingWeapon(ETK3ItemType(front->m_eItemType));
            // A description wins over the figures, even for a shooting weapon. An item with
            // neither falls back to its long name in the description's place.
            if (*description) {
                m_Description = description;
            } else if (shooting) {
                // The pistol pair counts the rounds of both pistols in the hands.
                ZTesker3* player = Player();
                int dual = 0;
                // The pair is recognised by pointer: the front entry's item must be the player's
                // dual weapons master. For any other entry the extra count stays 0, even while a
                // pair is in the hands.
                if (player && player->IsDualWeaponsEquipped() && front->m_pItem == player->m_pDualWeaponsMaster)
                    dual = PanelMagazineRounds(player->GetRHandItem()) + PanelMagazineRounds(player->GetLHandItem());
                InventoryWeaponRows(m_aRows, front->m_pItem, front->m_eItemType, dual);
                // Remembered for the label loop below, which shows the labels only together with
                // figures.
                figures = true;
            } else {
                m_Description = InventoryItemText(front->m_eItemType, "Longname");
            }
        }
    }
    // Every existing group gets its string, empty ones included, so that no text of the entry
    // shown before stays on the panel.
    for (int row = 0; row < kRows; ++row)
        if (m_apRowGroups[row])
            m_apRowGroups[row]->SetText(m_aRows[row].c_str());
    if (m_pDescriptionGroup)
        m_pDescriptionGroup->SetText(m_Description.c_str());
    // Row 1 follows row 0's text; each figure follows its label.
    float at[3];
    if (m_apRowGroups[0] && m_apRowGroups[1]) {
        // The text must be set before its right end is measured. Only x is taken from that end; y
        // and z are put back from the group's own position, so the row keeps its height on the
        // panel.
        GetRightPosOfTextGroup(m_apRowGroups[0], at, kPanelGap);
        at[1] = m_apRowGroups[1]->m_pBaseGeom->m_Pos[1];
        at[2] = m_apRowGroups[1]->m_pBaseGeom->m_Pos[2];
        m_apRowGroups[1]->SetPos(at);
    }
    for (int row = kRowAmmoLeft; row < kRows; ++row) {
        if (!m_apLabelGroups[row])
            continue;
        // Labels are blanked when no figures are shown, since they would otherwise stand under the
        // description. The value is placed after this, as its x follows the new label.
        m_apLabelGroups[row]->SetText(figures ? MenuLocalText("AllLevels/Interface", kPanelLabels[row]) : "");
        if (!m_apRowGroups[row])
            continue;
        GetRightPosOfTextGroup(m_apLabelGroups[row], at, kPanelGap);
        at[1] = m_apRowGroups[row]->m_pBaseGeom->m_Pos[1];
        at[2] = m_apRowGroups[row]->m_pBaseGeom->m_Pos[2];
        m_apRowGroups[row]->SetPos(at);
    }
}
