// The upgrade carousel: moves, selection, the glide between slots and the undo of a visit.
#include "game/gui/menus/upgradeselector.h"

#include "engine/foundation/sysinterface.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/weaponupgradeutils.h"
#include "game/gui/xmlmenu/windowinterface.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/toolkit/controlsound.h"
#include "game/gui/toolkit/wininput.h"
#include "host/settings.h"

const int ZUpgradeSelector::s_aBackupKinds[kBackupKinds] = {265, 266, 1, 174, 9, 267, 174, 8, 38,
                                                            266, 1,   61, 174, 2, 4, 5,   6,   7};

void ZUpgradeSelector::Open(bool opening)
{
    if (opening) {
        Backup();
        m_iFocus = 0;
    }
    m_pSource->Setup();
    m_bSliding = false;
    m_eLastMove = MOVE_None;
    SetupGraphics(MOVE_None);
}

void ZUpgradeSelector::SetupGraphics(EMovement movement)
{
    if (movement != MOVE_None) {
        m_eLastMove = movement;
        m_bSliding = true;
        m_Slide.m_iDuration = kSlideTicks;
        m_Slide.m_fEndVal = movement == MOVE_Right ? -kSlotSpacing : kSlotSpacing;
        m_Slide.SetCurVal(0.0f);
    }
    const int first = m_iFocus - 2 - (m_eLastMove == MOVE_Right ? 1 : 0);
    const int centre = m_eLastMove == MOVE_Right ? 3 : 2;
    const bool shown = m_pSource->GetSize() > 0;
    for (int k = 0; k < kSlots; ++k) {
        SWeaponUpgrade& slot = m_aSlots[k];
        slot.m_bShown = shown;
        slot.m_iIndex = m_pSource->Wrap(first + k);
        slot.m_iNumber = GetUpgradeNumber(first + k);
        slot.m_iState = m_pSource->GetState(first + k);
        slot.m_fX = kSlotSpacing * float(k + 1);
        slot.m_bCentre = shown && movement == MOVE_None && k == centre;
    }
    m_pSource->SetDetailedUpgrade(m_iFocus);
    Update(false);
}

void ZUpgradeSelector::Update(bool)
{
    if (!m_bSliding)
        return;
    const bool done = m_Slide.FrameUpdate();
    const float v = m_Slide.m_fCurVal - (m_eLastMove == MOVE_Left ? kSlotSpacing : 0.0f);
    for (int k = 0; k < kSlots; ++k)
        m_aSlots[k].m_fX = v + kSlotSpacing * float(k + 1);
    if (done) {
        m_aSlots[m_eLastMove == MOVE_Right ? 3 : 2].m_bCentre = true;
        m_bSliding = false;
    }
}

void ZUpgradeSelector::MoveLeft()
{
    const int size = m_pSource->GetSize();
    if (size <= 0)
        return;
    m_iFocus = m_iFocus - 1 < 0 ? size - 1 : m_iFocus - 1;
    ControlMenuSound(1, false);
    SetupGraphics(MOVE_Left);
}

void ZUpgradeSelector::MoveRight()
{
    const int size = m_pSource->GetSize();
    if (size <= 0)
        return;
    m_iFocus = m_iFocus + 1 >= size ? 0 : m_iFocus + 1;
    ControlMenuSound(1, false);
    SetupGraphics(MOVE_Right);
}

void ZUpgradeSelector::Select()
{
    if (m_pSource->GetSize() <= 0)
        return;
    ControlMenuSound(3, false);
    m_pSource->Select(m_iFocus);
    SetupGraphics(MOVE_None);
}

void ZUpgradeSelector::Click(int event, int subId, ZXMLGUISystem*)
{
    if (m_bSliding)
        return;
    const int part = subId;
    // The wheel and the arrows are mouse additions: pc_mouse on and the input not pad-style.
    const SSettingsSDL* settings = Settings();
    const bool mouse = settings && settings->m_bPcMouse && !(g_pSysInterface && g_pSysInterface->m_bGamepadActive);
    switch (event) {
    case ZW_MWHEELDOWN:
        if (mouse)
            MoveRight();
        break;
    case ZW_MWHEELUP:
        if (mouse)
            MoveLeft();
        break;
    case ZW_LEFT:
        MoveLeft();
        break;
    case ZW_RIGHT:
        MoveRight();
        break;
    case ZW_SELECT:
        if (mouse && part == kRightArrow)
            MoveRight();
        else if (mouse && part == kLeftArrow)
            MoveLeft();
        else
            Select();
        break;
    case ZW_CANCEL:
        CloseWindow(false);
        break;
    case ZW_SELECT2:
        if (m_pSource->HasDetails() && m_pSource->GetState(m_iFocus) != 4)
            OpenWindow("WeaponDetailsMenu", true, false);
        break;
    default:
        break;
    }
}

void ZUpgradeSelector::Backup()
{
    ZLevelLinking* linking = MenuLevelLinking();
    if (!linking)
        return;
    for (int k = 0; k < kBackupKinds; ++k) {
        m_aBackup[k] = sSuitcaseItem{};
        m_abBackupExisted[k] = linking->GetAvailableItem(s_aBackupKinds[k], m_aBackup[k]) >= 0;
    }
    m_iBackupMoney = linking->GetMoney();
}

void ZUpgradeSelector::Cancel()
{
    ZLevelLinking* linking = MenuLevelLinking();
    if (!linking)
        return;
    sDifficultyRecord& record = linking->Active();
    for (int k = 0; k < kBackupKinds; ++k) {
        if (!m_abBackupExisted[k]) {
            // A record that a purchase made is taken back with the money.
            linking->RemoveAvailableItem(s_aBackupKinds[k]);
            continue;
        }
        linking->AddAvailableItem(m_aBackup[k], true);
        // The store keeps a mask when handed "none chosen"; the undo puts that back as well.
        sSuitcaseItem now{};
        const int at = linking->GetAvailableItem(s_aBackupKinds[k], now);
        if (at >= 0 && m_aBackup[k].upgrade_mask == sSuitcaseItem::kNoUpgradeMask)
            record.available_items[at].upgrade_mask = sSuitcaseItem::kNoUpgradeMask;
    }
    linking->IncMoney(m_iBackupMoney - linking->GetMoney());
    linking->WriteGlobals();
}

void ZBuyUpgrade::Click(int event, int subId, ZXMLGUISystem* system)
{
    if (event != m_iActivateButton) {
        ZNavigator::Click(event, subId, system);
        return;
    }
    ZTK3GameData* game = MenuGameData();
    ZWeaponUpgradeUtils* utils = game ? game->m_pWeaponUpgradeUtils : nullptr;
    if (utils && utils->m_iPendingUpgrade != 0) {
        const int upgrade = utils->m_iPendingUpgrade;
        utils->m_iPendingUpgrade = 0;
        if (utils->IsAffordable(upgrade)) {
            utils->Buy(upgrade);
            utils->EnableUpgrade(utils->m_eCurrentWeapon, upgrade);
            utils->EquipUpgrade(utils->m_eCurrentWeapon, upgrade);
        }
    }
    CloseWindow(false);
    ZXMLGUISystem* gui = system ? system : GameGUISystem();
    if (IWindowInterface* below = gui ? gui->GetTopWindow() : nullptr)
        below->Invalidate();
}
