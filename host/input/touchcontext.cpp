// The frame's context record, built from what the program and the game show.
#include "host/input/touchglue.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "host/input/inputseam.h"
#include "host/mods/modmanager.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Tries the part at each start position in turn, ignoring case. A null or empty text gives false,
// and a part longer than what is left fails at the text's terminator, so "BOOT" does not contain
// "bootmenu".
bool ContainsNoCase(const char* text, const char* part)
{
    if (!text)
        return false;
    const size_t n = SDL_strlen(part);
    for (const char* p = text; *p; ++p)
        if (SDL_strncasecmp(p, part, n) == 0)
            return true;
    return false;
}

// Null when there is no GUI or no top window; FillMode has to test the result before comparing
// names.
const char* TopWindowName(const ZXMLGUISystem* gui)
{
    const IWindowInterface* top = gui ? gui->GetTopWindow() : nullptr;
    return top ? top->GetName() : nullptr;
}

// A missing GUI counts as no open windows, so the rules for news, gameplay and the boot scenes can
// still match.
int OpenWindows(const ZXMLGUISystem* gui)
{
    return gui ? gui->OpenWindowCount() : 0;
}

// The action and pickup menus' offers and prompt texts.
void ReadOsdMenus(const STouchGameStateSDL& game, STouchContextSDL* c)
{
    const STouchOsdMenuSDL& action = game.m_ActionMenu;
    // One entry alone is no offer: a count of 1 sets nothing, 2 sets m_bActionOffered, and 3 sets
    // m_bActionsOffered as well. The prompt stays empty when nothing is offered.
    if (action.m_bPresent && !action.m_bHidden && action.m_iEntries > 1) {
        c->m_bActionOffered = 1;
        c->m_bActionsOffered = action.m_iEntries > 2 ? 1 : 0;
        // Stays at the cleared 0 when nothing is offered, so read it together with
        // m_bActionOffered.
        c->m_lActionKind = action.m_iCurrentKind;
        FormatPromptLabel(action.m_pszCurrentText, c->m_szActionPrompt);
    }
    const STouchOsdMenuSDL& pickup = game.m_PickupMenu;
    if (pickup.m_bPresent && !pickup.m_bHidden && pickup.m_iEntries > 1) {
        c->m_bPickupOffered = 1;
        c->m_bPickupsOffered = pickup.m_iEntries > 2 ? 1 : 0;
        FormatPromptLabel(pickup.m_pszCurrentText, c->m_szPickupPrompt);
    }
}

// Reached from FillMode once windows, death, cut sequences and list menus are ruled out. In the
// other modes these gameplay flags keep their cleared 0.
void FillGameplay(const STouchGameViewSDL& view, STouchContextSDL* c)
{
    const STouchGameStateSDL& g = view.m_Game;
    c->m_eMode = TOUCH_MODE_GAMEPLAY;
    c->m_bCrouchSneak = g.m_bCrouchSneak;
    c->m_bFirstPerson = g.m_bFirstPerson;
    c->m_bFirstPersonAllowed = g.m_bFirstPersonAllowed;
    c->m_bScope = g.m_bScope;
    c->m_bBinocular = g.m_bBinocular;
    c->m_bKeyhole = g.m_bKeyhole;
    c->m_bCloset = g.m_bCloset;
    c->m_bThrowing = g.m_bThrowing;
    // Reduced to 0 or 1 before it is stored: the masked value would be 2048, which an 8-bit field
    // would cut down to 0.
    c->m_bReleaseState = (g.m_uActionFlags & (1u << 11)) ? 1 : 0;
    c->m_bHumanShield = g.m_bHumanShield;
    c->m_bInstinctMod = view.m_bInstinctMod;
    c->m_bCompassShown = view.m_bCompassHidden ? 0 : 1;
    // A weapon in the right hand settles it; otherwise the game's own flag is taken over.
    c->m_bWeaponInHands = g.m_bRightWeapon ? 1 : g.m_bWeaponInHands;
    c->m_bFirearm = g.m_bRightWeapon && IsFirearmWeapon(g.m_bWeaponTemplate, g.m_iWeaponType);
    const bool item = g.m_bRightItem || g.m_bLeftItem;
    c->m_bItemInHand = item;
    // With items in both hands either permission is enough: right refused and left allowed gives
    // allowed. With one item, that hand's permission counts, and with none the result is 0.
    if (g.m_bRightItem)
        c->m_bDropAllowed = (g.m_bRightDropAllowed || !g.m_bLeftItem) ? g.m_bRightDropAllowed : g.m_bLeftDropAllowed;
    else
        c->m_bDropAllowed = g.m_bLeftItem && g.m_bLeftDropAllowed;
    // An item in hand gives 1 even when m_bDropAllowed is 0, so the two flags can differ. With
    // empty hands the release state or the human shield decides.
    c->m_bCanDrop = item ? 1 : (c->m_bReleaseState || c->m_bHumanShield);
    c->m_bHeldCategory5 = g.m_bRightItem && g.m_iRightItemCategory == 5;
    ReadOsdMenus(g, c);
}

// The mode by the first matching rule.
void FillMode(const STouchGameViewSDL& view, STouchContextSDL* c)
{
    // The early returns leave the mode at TOUCH_MODE_NONE, the 0 that TouchBuildContext wrote
    // beforehand.
    if (!view.m_bSystem || !view.m_bEngineData || !view.m_bGameData)
        return;
    // Comes before the scene test, so a movie is reported even while no scene runs.
    if (view.m_bMoviePlaying) {
        c->m_eMode = TOUCH_MODE_MOVIE;
        return;
    }
    if (!view.m_bSceneRunning)
        return;
    const int open = OpenWindows(view.m_pXmlGui);
    // An open window over a news scene skips this rule and lets the window rules below choose the
    // mode.
    if (ContainsNoCase(view.m_pszSceneName, "_news") && open == 0) {
        c->m_eMode = TOUCH_MODE_NEWS;
        return;
    }
    const STouchGameStateSDL& g = view.m_Game;
    // Without the game's GUI the menu bits read as 0, so whatever m_wMenuState holds cannot select
    // the map, wheel or list mode.
    const bool gui = view.m_bGameState && g.m_bGui;
    const uint16_t bits = gui ? g.m_wMenuState : 0;
    // The map wins over the wheel: bits 0x9 have both bit 3 and bit 0 set and give the map. The
    // compass flag is set here too, since FillGameplay does not run for this mode.
    if (bits & (1u << 3)) {
        c->m_eMode = TOUCH_MODE_MAP;
        c->m_bCompassShown = view.m_bCompassHidden ? 0 : 1;
        return;
    }
    const char* top = TopWindowName(view.m_pXmlGui);
    // Must stand before the open window test, or the inventory window would be taken for an
    // ordinary menu. This name is compared in full and with case, unlike the partial matches
    // below.
    if ((bits & 1u) || (top && SDL_strcmp(top, "InventoryMenu") == 0)) {
        c->m_eMode = TOUCH_MODE_WHEEL;
        return;
    }
    if (open > 0) {
        c->m_eMode = TOUCH_MODE_MENU;
        if (top) {
            c->m_bTitleScreen = ContainsNoCase(top, "Title") || ContainsNoCase(top, "PressStart") ||
                                ContainsNoCase(top, "Attract");
            c->m_bShoulderScreen = ContainsNoCase(top, "Briefing") || ContainsNoCase(top, "Weapon") ||
                                   ContainsNoCase(top, "Upgrade") || ContainsNoCase(top, "Custom");
        }
        return;
    }
    // Tested after the windows, so a menu opened over a dead player still gives the menu mode.
    if (view.m_bGameState && g.m_bPlayer) {
        if (g.m_bDead) {
            c->m_eMode = TOUCH_MODE_DEATH;
        } else if (g.m_bDeathSequence) {
            c->m_eMode = TOUCH_MODE_DEATH;
            c->m_bDeathSequence = 1;
        } else if (g.m_bCutSequence) {
            c->m_eMode = TOUCH_MODE_MOVIE;
        } else {
            // Bits 6, 1 and 7 are unpacked one by one because the context keeps them apart; 0x42
            // sets m_bMenuBit6 and m_bMenuBit1. One of them is enough for the list mode.
            c->m_bMenuBit6 = (bits >> 6) & 1;
            c->m_bMenuBit1 = (bits >> 1) & 1;
            c->m_bMenuBit7 = (bits >> 7) & 1;
            if (c->m_bMenuBit6 || c->m_bMenuBit1 || c->m_bMenuBit7)
                c->m_eMode = TOUCH_MODE_LIST;
            else
                FillGameplay(view, c);
        }
        return;
    }
    // The fallback for scenes without a player or an open window; the scene name alone makes them
    // a title screen.
    if (ContainsNoCase(view.m_pszSceneName, "teskerashentally") || ContainsNoCase(view.m_pszSceneName, "bootmenu")) {
        c->m_eMode = TOUCH_MODE_MENU;
        c->m_bTitleScreen = 1;
    }
}

} // namespace

// Clears the record first because FillMode writes just the fields of the rule that matched;
// without this, flags of an earlier frame could survive. The HUD flag is set last and in whatever
// mode results.
void TouchBuildContext(const STouchGameViewSDL& view, STouchContextSDL* context)
{
    SDL_zerop(context);
    FillMode(view, context);
    context->m_bVesprinHud = view.m_bVesprin ? 1 : 0;
}

bool IsFirearmWeapon(bool hasTemplate, int weaponType)
{
    // The type counts only when there is a template; type 7 passes and 8 does not.
    return hasTemplate && weaponType < 8;
}

bool IsInstinctModActive()
{
    // The scan ends after 64 entries, and a null entry is skipped rather than ending it.
    const int count = SDL_min(ModManagerCount(), 64);
    for (int i = 0; i < count; ++i) {
        const SModInfo* mod = ModManagerGet(i);
        if (mod && mod->m_bEnabled && SDL_strcmp(mod->m_szId, "kelvane.instinct") == 0)
            return true;
    }
    return false;
}

bool TouchIsVesprinChoice(const SModSettingDef* setting)
{
    const char* text = ModSettingChoiceText(setting);
    return text && SDL_strcmp(text, "Vesprin") == 0;
}

// Collects the globals into one plain record, so that TouchBuildContext can work from its argument
// alone. The record is cleared first, and it holds pointers to the scene name and the GUI.
void TouchGatherGameView(STouchGameViewSDL* view)
{
    SDL_zerop(view);
    ZSysInterface* system = g_pSysInterface;
    ZEngineDataBase* database = system ? system->m_pEngineData : nullptr;
    view->m_bSystem = system != nullptr;
    view->m_bEngineData = database != nullptr;
    view->m_bGameData = g_pGameData != nullptr;
    view->m_bMoviePlaying = system && system->m_bMoviePlaying;
    // True only with a database, which is what lets the next line call GetSceneName without a test
    // of its own.
    view->m_bSceneRunning = database && database->m_pScene;
    view->m_pszSceneName = view->m_bSceneRunning ? database->GetSceneName() : nullptr;
    view->m_pXmlGui = ZXMLGUISystem::Instance();
    view->m_bCompassHidden = PortModHudElementHidden(2);
    view->m_bInstinctMod = IsInstinctModActive();
    view->m_bVesprin = InputSeam().m_pfnTouchVesprin();
    // FillMode reads m_Game only when this result is true.
    view->m_bGameState = GameDataTouchState(&view->m_Game);
}
