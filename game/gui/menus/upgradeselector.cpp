// The upgrade carousel: moves, selection, the glide between slots and the undo of a visit.
#include "game/gui/menus/upgradeselector.h"

#include "engine/foundation/sysinterface.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/weaponupgradeutils.h"
#include "engine/scene/gamedata.h"
#include "game/gui/desktop/hudlayout.h"
#include "game/gui/desktop/menumouseframe.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/menus/menutextblocks.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/controlsound.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/toolkit/winobj.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/windowinterface.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// True only when settings exist, the PC mouse is switched on and no gamepad is active; a null
// system interface counts as no gamepad.
bool UpgradeSelectorMouseAdditions()
{
    const SSettingsSDL* settings = Settings();
    return settings && settings->m_bPcMouse && !(g_pSysInterface && g_pSysInterface->m_bGamepadActive);
}

// Places a group in its parent's plane with z fixed at 0. A null group is skipped, so callers can
// pass one that could not be obtained.
void UpgradeSelectorPlace(ZWINGROUP* group, float x, float y)
{
    if (!group)
        return;
    const float at[3] = {x, y, 0.0f};
    group->SetPos(at);
}

// Looks up the scene object that owns the menu focus and checks its type before the cast. Callers
// must handle null, which comes back when the object is absent or of another class.
ZWINDOWS* UpgradeSelectorWindows()
{
    ZGEOM* found = GuiSceneGeom("MenuZWindows");
    return found && found->IsA<ZWINDOWS>() ? static_cast<ZWINDOWS*>(found) : nullptr;
}

}  // namespace

// Builds or refreshes one slot. The group, grey frame and number are made on the first call and
// kept, while the four pictures are released and fetched again each time because their names
// depend on the upgrade now shown. Null names leave the matching picture null, which is how an
// empty carousel clears a slot.
void ZUpgradeSelector::SWeaponUpgrade::Setup(const float* pos, const char* background, const char* icon,
                                             ZResourceManager* manager, ZWINGROUP* parent, const char* tierGraphic,
                                             const char* overlay)
{
    if (!manager)
        return;
    if (!m_pGroup)
        m_pGroup = manager->GetWingroup(parent);
    if (!m_pGroup)
        return;
    SetPos(pos);
    const float origin[2] = {0.0f, 0.0f};
    if (!m_pFrame)
        m_pFrame = manager->GetGraphic(origin, nullptr, m_pGroup, "FrameGray*", ZResourceManager::ALIGN_Left, -1);
    if (!m_pNumber) {
        const float at[2] = {52.0f, -2.0f};
        m_pNumber = manager->GetTextGroup(at, nullptr, m_pGroup, ZResourceManager::KIND_Normal, 1, false, 1);
    }
    manager->ReleaseGraphic(m_pBackground);
    manager->ReleaseGraphic(m_pIcon);
    manager->ReleaseGraphic(m_pTier);
    manager->ReleaseGraphic(m_pOverlay);
    // The background draws with the pooled widgets' own priority; the icon, the tier mark and
    // the overlay draw over it.
    m_pBackground = background ? manager->GetGraphic(origin, nullptr, m_pGroup, background, ZResourceManager::ALIGN_Left, -1)
                               : nullptr;
    m_pIcon = icon ? manager->GetGraphic(origin, nullptr, m_pGroup, icon, ZResourceManager::ALIGN_Left, kSlotArtPriority)
                   : nullptr;
    const float tierAt[2] = {22.0f, 63.0f};
    m_pTier = tierGraphic
                  ? manager->GetGraphic(tierAt, nullptr, m_pGroup, tierGraphic, ZResourceManager::ALIGN_Left, kSlotArtPriority)
                  : nullptr;
    // One priority step above the icon and tier mark, 13 against 12, so the overlay covers both.
    m_pOverlay = overlay ? manager->GetGraphic(origin, nullptr, m_pGroup, overlay, ZResourceManager::ALIGN_Left,
                                               kSlotArtPriority + 1)
                         : nullptr;
}

void ZUpgradeSelector::SWeaponUpgrade::SetPos(const float* pos)
{
    UpgradeSelectorPlace(m_pGroup, pos[0], pos[1]);
}

void ZUpgradeSelector::SWeaponUpgrade::SetNumber(int n)
{
    // Sixteen bytes hold any 32-bit int: the longest, -2147483648, takes eleven characters and the
    // terminator.
    char text[16];
    SDL_snprintf(text, sizeof text, "%i", n);
    if (ZLINEOBJ* line = GetFirstLineObj(m_pNumber))
        line->SetText(text);
}

void ZUpgradeSelector::SWeaponUpgrade::ReleaseResources(ZResourceManager* manager)
{
    if (manager) {
        // The pictures and the number hang in the slot's group, so they go back before the group
        // does.
        for (ZWINGROUP* graphic : {m_pBackground, m_pIcon, m_pTier, m_pOverlay, m_pFrame})
            manager->ReleaseGraphic(graphic);
        manager->ReleaseTextGroup(m_pNumber);
        manager->ReleaseWinGroup(m_pGroup);
    }
    // The loop above worked on copies of the pointers, so the members are cleared here. Setup
    // tests them for null to decide what to make, and a stale pointer would be taken for a live
    // widget.
    m_pBackground = m_pIcon = m_pTier = m_pOverlay = m_pFrame = m_pNumber = m_pGroup = nullptr;
}

// Walks the group tree depth first and lowers priorities in place, so repeated calls add up: with
// n = 4 a widget at 12 goes to 8, then to 4, and then stays. A result below zero is held at 0, as
// when 5 is lowered by 10, because the priority is stored as an unsigned char and would otherwise
// wrap to a high value.
void ZUpgradeSelector::LowerPrio(ZWINGROUP* group, int n)
{
    if (!group)
        return;
    // A slot's or the carousel's pictures sit in groups of their own inside the group.
    for (ZBaseGeom* r = group->m_pFirstChild; r; r = r->Next()) {
        if (r->m_pGeom && r->m_pGeom->IsA<ZWINGROUP>())
            LowerPrio(static_cast<ZWINGROUP*>(r->m_pGeom), n);
        if (!r->m_pGeom || !r->m_pGeom->IsA<ZWINOBJ>())
            continue;
        auto* widget = static_cast<ZWINOBJ*>(r->m_pGeom);
        const int prio = widget->m_nPriority;
        if (prio > 4)
            widget->SetPriority(static_cast<unsigned char>(SDL_max(0, prio - n)));
    }
}

// A colour set that is not named in the attributes keeps its null default. The code that uses it
// then falls back to the normal set or leaves the tier marks uncoloured.
void ZUpgradeSelector::readParams(const char** attributes, ZMenuElements* elements)
{
    IGUIElement::readParams(attributes, elements);
    if (!elements)
        return;
    if (const char* name = GetAttr(attributes, "NonBuyableColorSet"))
        m_pNonBuyableColorSet = elements->GetColorSet(name);
    if (const char* name = GetAttr(attributes, "TierColorSet"))
        m_pTierColorSet = elements->GetColorSet(name);
}

// Can run again while the window stays open: each widget is made only if its pointer is null, and
// the opening flag decides whether Open takes a new backup and resets the focus. Without a GUI
// system the call counts as an opening.
ZGUIElementLink ZUpgradeSelector::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    ZXMLGUISystem* gui = GameGUISystem();
    const bool opening = !gui || gui->IsOpening();
    m_pResources = resources;
    if (resources && !m_pGroup)
        m_pGroup = resources->GetWingroup(parent);
    UpgradeSelectorPlace(m_pGroup, position[0], position[1]);
    // The strip starts one slot left of the element, so that slot 0 can glide in from outside.
    if (resources && m_pGroup && !m_pCarousel)
        m_pCarousel = resources->GetWingroup(m_pGroup);
    UpgradeSelectorPlace(m_pCarousel, -kCarouselOffset, 0.0f);
    if (resources && m_pGroup) {
        // Two values packed in one argument: the low 32 bits hold 9 and the high 32 bits the font,
        // so font 2 gives 0x200000009.
        const uint64_t kindsAndFont = 9u | (uint64_t(uint32_t(m_eFont)) << 32);
        const uint32_t shadow = m_bShadow ? 1u : 0u;
        const float main[2] = {235.0f, 98.0f};
        // The sub ids given to the three buttons, 0 here and 1 and 2 for the arrows, are what
        // Click receives to tell them apart.
        if (!m_pMainButton)
            m_pMainButton = resources->GetButton(main, m_pColorSet, m_pGroup, GenerateSubId(0), nullptr, nullptr,
                                                 m_eAlignment, nullptr, kindsAndFont, shadow);
        // The frame surrounds the centre slot at rest. Slot 2 lies at 92 * 3 = 276 in the
        // carousel, which itself is shifted by -52, giving 224. A change to the spacing or the
        // carousel offset must be matched here.
        const float frame[2] = {224.0f, 0.0f};
        if (!m_pWhiteFrame)
            m_pWhiteFrame = resources->GetGraphic(frame, nullptr, m_pGroup, "FrameWhite*", ZResourceManager::ALIGN_Left, -1);
        ZMenuElements* elements = g_pGameData ? g_pGameData->m_pMenuElements : nullptr;
        const float left[2] = {44.0f, 25.0f};
        const float right[2] = {476.0f, 25.0f};
        if (!m_pLeftArrow)
            m_pLeftArrow = resources->GetButton(left, m_pColorSet, m_pGroup, GenerateSubId(kLeftArrow), nullptr, nullptr,
                                                m_eAlignment, elements ? elements->GetButtonGraphic("ArrowLeft") : nullptr,
                                                kindsAndFont, shadow);
        if (!m_pRightArrow)
            m_pRightArrow = resources->GetButton(right, m_pColorSet, m_pGroup, GenerateSubId(kRightArrow), nullptr,
                                                 nullptr, m_eAlignment,
                                                 elements ? elements->GetButtonGraphic("ArrowRight") : nullptr,
                                                 kindsAndFont, shadow);
        // Links each arrow back towards the main button, so that the focus can return to it from
        // either side.
        if (UpgradeSelectorMouseAdditions() && m_pMainButton) {
            if (m_pLeftArrow)
                m_pLeftArrow->SetNextFocus(m_pMainButton, ZCONTROL::FOCUS_Right);
            if (m_pRightArrow)
                m_pRightArrow->SetNextFocus(m_pMainButton, ZCONTROL::FOCUS_Left);
        }
    }
    Open(opening);
    const float size[2] = {230.0f, 230.0f};
    return ZGUIElementLink(size, m_pMainButton);
}

// Falls back on the manager remembered from Setup when handed null. Slots are released before the
// carousel that holds them, and the carousel before the outer group. Afterwards the remembered
// manager is null, which makes SetupGraphics update only the slot data and touch no window
// objects.
void ZUpgradeSelector::ReleaseResources(ZResourceManager* resources)
{
    if (resources)
        m_pResources = resources;
    for (SWeaponUpgrade& slot : m_aSlots)
        slot.ReleaseResources(m_pResources);
    if (m_pResources) {
        m_pResources->ReleaseButton(m_pMainButton);
        m_pResources->ReleaseButton(m_pLeftArrow);
        m_pResources->ReleaseButton(m_pRightArrow);
        m_pResources->ReleaseGraphic(m_pWhiteFrame);
        m_pResources->ReleaseWinGroup(m_pCarousel);
        m_pResources->ReleaseWinGroup(m_pGroup);
    }
    m_pMainButton = m_pLeftArrow = m_pRightArrow = nullptr;
    m_pWhiteFrame = m_pCarousel = m_pGroup = m_pFocused = nullptr;
    m_pResources = nullptr;
}

// The argument is ignored and the result is true even if there was no window system or button to
// focus.
bool ZUpgradeSelector::SetFocus(bool)
{
    if (ZWINDOWS* windows = UpgradeSelectorWindows())
        if (m_pMainButton)
            windows->SetFocusedControl(m_pMainButton);
    return true;
}

// Gives the centre slot's tier mark colour 1, where SetupGraphics gave every mark colour 0. The
// centre is slot 3 after a move right and slot 2 otherwise, the same choice as in SetupGraphics
// and Update; the three must agree.
void ZUpgradeSelector::CentreTierColour()
{
    const int centre = m_eLastMove == MOVE_Right ? 3 : 2;
    if (m_pTierColorSet && m_aSlots[centre].m_bShown)
        ChangeColor(m_aSlots[centre].m_pTier, m_pTierColorSet, 1);
}

void ZUpgradeSelector::SetupMainButton()
{
    if (!m_pMainButton)
        return;
    // An empty carousel shows nothing, not even the main button's text.
    const char* key = m_pSource->GetSize() > 0 ? m_pSource->GetButtonText(m_iFocus) : nullptr;
    zstring text;
    if (key && *key) {
        const char* local = MenuLocalText("AllLevels/Interface/Buttons", key);
        if (g_pGameData && local)
            g_pGameData->InsertIconsInText(text, local, false);
    }
    m_pMainButton->SetText(text.c_str());
    // An empty source is treated as state 4, so the button takes the non-buyable colours. State 0
    // takes them only when the upgrade can't be afforded; other states keep the normal set.
    const int state = m_pSource->GetSize() > 0 ? m_pSource->GetState(m_iFocus) : 4;
    const bool nonBuyable = state == 4 || (state == 0 && !m_pSource->IsAffordable(m_iFocus));
    ZColorSet* set = nonBuyable && m_pNonBuyableColorSet ? m_pNonBuyableColorSet : m_pColorSet;
    if (set)
        ChangeColorSet(m_pMainButton, set);
}

// Entry k here belongs to entry k of the backup arrays. Some kinds repeat (174 three times, 1 and
// 266 twice), leaving 14 distinct ones. Backup reads them all before anything changes, so repeated
// entries hold equal records and Cancel just applies the same one again. The size must stay equal
// to kBackupKinds.
const int ZUpgradeSelector::s_aBackupKinds[kBackupKinds] = {265, 266, 1, 174, 9, 267, 174, 8, 38,
                                                            266, 1,   61, 174, 2, 4, 5,   6,   7};

void ZUpgradeSelector::Open(bool opening)
{
    // The backup must come before the source is set up and before any purchase, and must not be
    // repeated on a later layout, or Cancel would restore a state in which purchases were already
    // made.
    if (opening) {
        Backup();
        m_iFocus = 0;
    }
    m_pSource->Setup();
    m_bSliding = false;
    // Clearing the last move makes slot 2 the centre again before the layout reads it.
    m_eLastMove = MOVE_None;
    SetupGraphics(MOVE_None);
}

// Fills all six slots around m_iFocus, which the caller has already moved. With a direction it
// also starts a glide; with MOVE_None it redraws in place and keeps the last direction, since that
// decides which slot is the centre.
void ZUpgradeSelector::SetupGraphics(EMovement movement)
{
    if (movement != MOVE_None) {
        m_eLastMove = movement;
        m_bSliding = true;
        m_Slide.m_iDuration = kSlideTicks;
        m_Slide.m_fEndVal = movement == MOVE_Right ? -kSlotSpacing : kSlotSpacing;
        m_Slide.SetCurVal(0.0f);
    }
    // With five upgrades and focus 0 the slots start at -2 and show upgrades 3, 4, 0, 1, 2, 3,
    // numbered 4, 5, 1, 2, 3, 4. After a move right they start one place earlier, so the upgrade
    // leaving the centre is in slot 2 and the new one in slot 3, ready to slide left. Lists
    // shorter than six repeat within the strip.
    const int first = m_iFocus - 2 - (m_eLastMove == MOVE_Right ? 1 : 0);
    const int centre = m_eLastMove == MOVE_Right ? 3 : 2;
    const bool shown = m_pSource->GetSize() > 0;
    for (int k = 0; k < kSlots; ++k) {
        SWeaponUpgrade& slot = m_aSlots[k];
        slot.m_bShown = shown;
        slot.m_iIndex = m_pSource->Wrap(first + k);
        slot.m_iNumber = GetUpgradeNumber(first + k);
        // The unwrapped place is passed on, here and in the calls below. It can be negative or
        // beyond the list, so a source has to accept that in its getters.
        slot.m_iState = m_pSource->GetState(first + k);
        slot.m_fX = kSlotSpacing * float(k + 1);
        // During a glide no slot is the centre; Update sets the flag when the strip arrives.
        slot.m_bCentre = shown && movement == MOVE_None && k == centre;
        if (!m_pResources || !m_pCarousel)
            continue;
        const float at[2] = {slot.m_fX, 0.0f};
        if (!shown) {
            slot.Setup(at, nullptr, nullptr, m_pResources, m_pCarousel, nullptr, nullptr);
            if (slot.m_pGroup)
                slot.m_pGroup->Hide(true);
            continue;
        }
        char tier[16];
        // Tiers count from 0 in the source and from 1 in the graphic names, so tier 0 asks for
        // "Tier1*".
        SDL_snprintf(tier, sizeof tier, "Tier%i*", m_pSource->GetTier(first + k) + 1);
        // The string is held in a local so that its characters stay valid throughout the Setup
        // call.
        const zstring icon = m_pSource->GetIconName(first + k);
        slot.Setup(at, m_pSource->GetBackGroundName(first + k), icon.c_str(), m_pResources, m_pCarousel, tier, nullptr);
        slot.SetNumber(slot.m_iNumber);
        if (slot.m_pGroup)
            slot.m_pGroup->Hide(false);
        if (m_pTierColorSet)
            ChangeColor(slot.m_pTier, m_pTierColorSet, 0);
    }
    if (movement == MOVE_None)
        CentreTierColour();
    SetupMainButton();
    m_pSource->SetDetailedUpgrade(m_iFocus);
    // Applies the first step of the glide at once. Without it, a move left would show the slots at
    // their unshifted places until the next update, one spacing too far right.
    Update(false);
}

// Records the focused control, then advances the glide by one step. The final position is applied
// before the glide is marked finished, so the strip ends exactly on its slot places.
void ZUpgradeSelector::Update(bool)
{
    if (ZWINDOWS* windows = UpgradeSelectorWindows())
        m_pFocused = windows->GetFocusedControl();
    if (!m_bSliding)
        return;
    const bool done = m_Slide.FrameUpdate();
    // A move right runs from 0 to -92, taking slot 3 from 368 to 276. A move left runs the mapping
    // from 0 to 92 and subtracts 92, so slot 2 goes from 184 to 276 while the old centre, now in
    // slot 3, starts from 276. Either way the new centre stops at 276.
    const float v = m_Slide.m_fCurVal - (m_eLastMove == MOVE_Left ? kSlotSpacing : 0.0f);
    for (int k = 0; k < kSlots; ++k) {
        m_aSlots[k].m_fX = v + kSlotSpacing * float(k + 1);
        const float at[2] = {m_aSlots[k].m_fX, 0.0f};
        m_aSlots[k].SetPos(at);
    }
    if (done) {
        m_aSlots[m_eLastMove == MOVE_Right ? 3 : 2].m_bCentre = true;
        CentreTierColour();
        m_bSliding = false;
    }
}

void ZUpgradeSelector::MoveLeft()
{
    const int size = m_pSource->GetSize();
    if (size <= 0)
        return;
    // Wraps at the start: with five upgrades, 0 goes to 4. With a single upgrade the focus stays
    // at 0 and the glide still plays.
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
    // The source may have changed states, so slots, button text and colours are all read again,
    // without a glide.
    SetupGraphics(MOVE_None);
}

// Turns menu events into carousel actions. The sliding test lives here and not in MoveLeft or
// MoveRight, so code that calls those directly is not held back by a running glide. The test comes
// first, so cancel waits for the glide as well.
void ZUpgradeSelector::Click(int event, int subId, ZXMLGUISystem*)
{
    if (m_bSliding)
        return;
    const int part = subId;
    // The wheel and the arrows are mouse additions: pc_mouse on and the input not pad-style.
    const SSettingsSDL* settings = Settings();
    const bool mouse = settings && settings->m_bPcMouse && !(g_pSysInterface && g_pSysInterface->m_bGamepadActive);
    // Outside the 3-D item menus the menu mouse gives a wheel turn as up or down; here it turns
    // the carousel.
    if (mouse && (event == ZW_DOWN || event == ZW_UP) && MenuMouseWheel() != 0) {
        const bool up = MenuMouseWheel() > 0;
        if (PcMouseTrace())
            SDL_Log("pc mouse: upgrade selector: wheel %s, focus %d", up ? "up" : "down", m_iFocus);
        // The event is rewritten so that wheel turns arriving as up or down share the wheel cases
        // below: up moves left, down moves right.
        event = up ? ZW_MWHEELUP : ZW_MWHEELDOWN;
    }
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
        // Arrow clicks count as moves only with the mouse additions on; any other select acts on
        // the centre upgrade.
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
        // Each record is cleared first, so a kind that isn't found leaves a blank one. A negative
        // index from the lookup marks it as not owned at opening.
        m_aBackup[k] = sSuitcaseItem{};
        m_abBackupExisted[k] = linking->GetAvailableItem(s_aBackupKinds[k], m_aBackup[k]) >= 0;
    }
    m_iBackupMoney = linking->GetMoney();
}

// Puts back every backed-up kind: those absent at opening are removed, the others overwritten with
// the saved record. The globals are written last, once records and money are both restored.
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
    // The money is corrected by difference: 500 at opening and 300 now adds 200. A gain since
    // opening gives a negative amount.
    linking->IncMoney(m_iBackupMoney - linking->GetMoney());
    linking->WriteGlobals();
}

// Events other than the activate button go to the navigator. The dialog closes whether or not a
// purchase was made.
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
        // Zero means nothing is pending. Clearing it before the purchase keeps a second click from
        // buying the same upgrade again, and an unaffordable one is dropped too.
        utils->m_iPendingUpgrade = 0;
        if (utils->IsAffordable(upgrade)) {
            utils->Buy(upgrade);
            utils->EnableUpgrade(utils->m_eCurrentWeapon, upgrade);
            utils->EquipUpgrade(utils->m_eCurrentWeapon, upgrade);
        }
    }
    CloseWindow(false);
    // The dialog is closed before the top window is asked for, so that the redraw goes to the
    // screen beneath it, whose states and money may have changed.
    ZXMLGUISystem* gui = system ? system : GameGUISystem();
    if (IWindowInterface* below = gui ? gui->GetTopWindow() : nullptr)
        below->Invalidate();
}
