/*
 * Turns the name held in a menu element's text into the live value it stands for: money, a price,
 * a weapon name or a dialog sentence. KindOf maps the name to a kind, TextOf builds the raw text
 * for that kind from the campaign, upgrade or menu state, and SetText adds the icons and shows it.
 * Update polls the number behind the money and weapon kinds and calls SetText when it differs from
 * m_iLastValue, which SetText stores. Game objects that are absent lead to an empty text or the
 * value 0.
 */
#include "game/gui/menus/showvar.h"

#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/textres.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/weaponupgradeutils.h"
#include "game/gui/menus/listdata.h"
#include "game/gui/menus/menuformat.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/menus/postmission.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/gui/xmlmenu/windowinterface.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/items/tk3itemtool.h"

#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

struct SShowVarName {
    const char* m_pName;
    ZShowVar::EKind m_eKind;
};

// KindOf takes the first row that matches, so a new prefix row must not also cover a name listed
// after it. A trailing * makes the row a prefix; the other rows need the whole name.
const SShowVarName g_aShowVarNames[] = {
    {"TeskerMoney*", ZShowVar::kTeskerMoney},       {"BriefingMoney*", ZShowVar::kBriefingMoney},
    {"CostIntel*", ZShowVar::kCostIntel},           {"WeaponUpgrades", ZShowVar::kWeaponUpgrades},
    {"WeaponDetails", ZShowVar::kWeaponDetails},    {"EquipDialog", ZShowVar::kEquipDialog},
    {"NonConcealable", ZShowVar::kNonConcealable}, {"CorruptWarning", ZShowVar::kCorruptWarning},
};

// Case is ignored. "TeskerMoney*" compares only its first 11 characters, so "teskermoney2"
// matches, while "WeaponDetails" does not match "WeaponDetails2".
bool ShowVarNameMatches(const char* pattern, const char* text)
{
    const size_t length = std::strlen(pattern);
    if (length > 0 && pattern[length - 1] == '*')
        return SDL_strncasecmp(pattern, text, length - 1) == 0;
    return SDL_strcasecmp(pattern, text) == 0;
}

// Null both when there is no game data and when it is of another type; callers have to test for
// it.
ZTK3GameData* ShowVarGame() { return dynamic_cast<ZTK3GameData*>(g_pGameData); }

ZWeaponUpgradeUtils* ShowVarUpgrades()
{
    ZTK3GameData* game = ShowVarGame();
    return game ? game->m_pWeaponUpgradeUtils : nullptr;
}

// The resource text of a key made from a format; empty when the key does not fit or has no text.
const char* ShowVarResource(const char* format, const char* a, const char* b = "")
{
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    if (!texts)
        return "";
    char key[256];
    const int length = SDL_snprintf(key, sizeof key, format, a ? a : "", b ? b : "");
    // SDL_snprintf returns the length the full key would have had, so 256 or more means it was
    // cut. A cut key is dropped, as it could name a different text.
    if (length < 0 || size_t(length) >= sizeof key)
        return "";
    const char* text = texts->GetResourceText(key);
    return text ? text : "";
}

const char* ShowVarItemName(int kind)
{
    const char* name = ZTK3ItemTool::GetTK3ItemName(ETK3ItemType(kind));
    return name ? name : "";
}

const char* ShowVarUpgradeName(int weapon, int upgrade)
{
    const char* name = ZWeaponUpgradeUtils::UpgradeTypeToName(upgrade);
    return ShowVarResource("AllLevels/Upgrades/%s/%s/Name", ShowVarItemName(weapon), name ? name : "");
}

// Builds the question for the pending upgrade, then the dependent upgrades not yet bought, then
// the total price on a new line. Without the upgrade utilities, out stays as the caller left it.
void ShowVarEquipDialog(zstring& out)
{
    ZWeaponUpgradeUtils* utils = ShowVarUpgrades();
    if (!utils)
        return;
    const int weapon = int(utils->m_eCurrentWeapon);
    const int upgrade = utils->m_iPendingUpgrade;
    MenuFormat(out, MenuLocalText("AllLevels/Interface", "EquipUpgrade"),
               {MenuFormatText(ShowVarUpgradeName(weapon, upgrade))});
    SUpgradeList list;
    utils->GetNotBoughtDependentUpgrades(upgrade, list);
    for (int i = 0; i < list.m_nCount && i < SUpgradeList::kMax; ++i) {
        // The first name is tested before the last, so a single dependent gets only a space and no
        // "and". Three dependents A, B and C give " A, B and C", with the joining word taken from
        // the resources.
        if (i == 0)
            out.append(" ");
        else if (i == list.m_nCount - 1) {
            out.append(" ");
            out.append(MenuLocalText("AllLevels/Interface", "and"));
            out.append(" ");
        } else
            out.append(", ");
        out.append(ShowVarUpgradeName(weapon, int(list.m_aTypes[i])));
    }
    out.append(".\n");
    char cost[64];
    utils->CreateCostString(cost, sizeof cost, upgrade);
    zstring price;
    MenuFormat(price, MenuLocalText("AllLevels/Interface", "TotalUpgradePrice"), {MenuFormatText(cost)});
    out.append(price.c_str());
}

// Names only the first large weapon found in the suitcase; Custom_SniperRifle is passed over even
// when its category is large weapon. If none is found, out is not touched.
void ShowVarNonConcealable(zstring& out)
{
    ZLevelLinking* linking = MenuLevelLinking();
    if (!linking)
        return;
    // The cursor belongs to the level linking and is shared, so it is reset here to start from the
    // first item. An iteration already under way elsewhere would lose its place.
    linking->m_iItemCursor = 0;
    sSuitcaseItem item{};
    while (linking->GetNextSuitcaseItem(item, false)) {
        const auto kind = ETK3ItemType(item.item_type);
        if (ZTK3ItemTool::GetItemCategory(kind) == eCatLargeWeapon && kind != Custom_SniperRifle) {
            MenuFormat(out, MenuLocalText("AllLevels/Interface/Dialog", "NonConcealableWeaponDialog"),
                       {MenuFormatText(ShowVarResource("AllLevels/Items/%s/Longname", ShowVarItemName(kind)))});
            return;
        }
    }
}

// False as well when the game data, the menu elements or the list is absent, so no warning appears
// then.
bool ShowVarProfilesCorrupt()
{
    ZTK3GameData* game = ShowVarGame();
    ZMenuElements* elements = game ? game->m_pMenuElements : nullptr;
    ZListDataInterface* list = elements ? elements->GetListDataInterface("ProfileList") : nullptr;
    return list && list->ContainsCorruptData();
}

}  // namespace

// A null text is treated as empty, which matches no row and gives kNone.
ZShowVar::EKind ZShowVar::KindOf(const char* text)
{
    for (const SShowVarName& row : g_aShowVarNames)
        if (ShowVarNameMatches(row.m_pName, text ? text : ""))
            return row.m_eKind;
    return kNone;
}

// Skips to the first digit and reads the run that starts there: "Hint12b" gives 12. Null or a name
// without digits gives 0, and a run of ten digits loses its last one.
int ZShowVar::HintNumber(const char* name)
{
    const char* digits = name ? name : "";
    while (*digits && (*digits < '0' || *digits > '9'))
        ++digits;
    // At most 9 digits, so the number stays within an int.
    int hint = 0;
    for (int i = 0; i < 9 && *digits >= '0' && *digits <= '9'; ++i, ++digits)
        hint = hint * 10 + (*digits - '0');
    return hint;
}

// The text stays empty once the intel of the open hint is bought. Without a level linking the
// purchase can't be checked, and the price is shown.
void ZShowVar::IntelPriceText(const char* subWindow, zstring& out)
{
    out = "";
    // Without a sub-window (no hint open) nothing is shown.
    if (!subWindow)
        return;
    ZLevelLinking* linking = MenuLevelLinking();
    if (linking && linking->IsIntelBought(HintNumber(subWindow)))
        return;
    zstring text;
    MenuFormat(text, MenuLocalText("AllLevels/Interface", "Dollars"), {MenuFormatInt(kIntelPrice)});
    out = GroupTrailingAmount(text.c_str());
}

// Writes value only for the money, price and weapon kinds; for the dialogs, the warning and kNone
// the caller's number is left alone, so it must be initialised beforehand.
void ZShowVar::TextOf(EKind kind, zstring& out, int& value)
{
    // Cleared first because several kinds write nothing when their data is absent or there is
    // nothing to report.
    out = "";
    ZLevelLinking* linking = MenuLevelLinking();
    switch (kind) {
    case kTeskerMoney:
        value = linking ? linking->GetMoney() : 0;
        MenuFormat(out, MenuLocalText("AllLevels/Interface", "AvailableFunds"), {MenuFormatInt(value)});
        break;
    case kBriefingMoney: {
        value = linking ? linking->GetMoney() : 0;
        zstring text;
        MenuFormat(text, MenuLocalText("AllLevels/Interface", "Dollars"), {MenuFormatInt(value)});
        out = GroupTrailingAmount(text.c_str());
        break;
    }
    case kCostIntel: {
        value = kIntelPrice;
        ZXMLGUISystem* gui = GameGUISystem();
        IWindowInterface* top = gui ? gui->GetTopWindow() : nullptr;
        IWindowInterface* sub = top ? top->GetTopSubWindow() : nullptr;
        IntelPriceText(sub ? sub->GetName() : nullptr, out);
        break;
    }
    case kWeaponUpgrades: {
        ZWeaponUpgradeUtils* utils = ShowVarUpgrades();
        value = utils ? int(utils->m_eCurrentWeapon) : 0;
        MenuFormat(out, MenuLocalText("AllLevels/Interface", "WeaponUpgrades"),
                   {MenuFormatText(ShowVarResource("AllLevels/Items/%s/UpgradeName", ShowVarItemName(value)))});
        break;
    }
    case kWeaponDetails: {
        ZTK3MenuElements* store = ZTK3MenuElements::Instance();
        value = store ? store->m_iDetailWeaponType : 0;
        out = ShowVarResource("AllLevels/Items/%s/Shortname", ShowVarItemName(value));
        break;
    }
    case kEquipDialog:
        ShowVarEquipDialog(out);
        break;
    case kNonConcealable:
        ShowVarNonConcealable(out);
        break;
    case kCorruptWarning:
        if (ShowVarProfilesCorrupt())
            out = ShowVarResource("AllLevels/Interface/XboxSaveLoad/%s", "ProfileDamaged");
        break;
    case kNone:
        break;
    }
}

void ZShowVar::SetText()
{
    const EKind kind = KindOf(m_Text.c_str());
    zstring raw;
    int value = m_iLastValue;
    TextOf(kind, raw, value);
    // Only the kinds for which TextOf sets a value store it. This is the number Update compares
    // against, so a new polled kind has to be added here too, or its text would be rebuilt again
    // and again.
    if (kind == kTeskerMoney || kind == kBriefingMoney || kind == kCostIntel || kind == kWeaponUpgrades ||
        kind == kWeaponDetails)
        m_iLastValue = value;
    zstring text;
    if (g_pGameData)
        g_pGameData->InsertIconsInText(text, raw.c_str(), false);
    else
        text = raw;
    Show(text.c_str());
}

// Reads the bare number without building a text, so an unchanged value costs little. Sources and
// the fallback of 0 must agree with TextOf; otherwise the comparison would differ at each call and
// SetText would run each time.
void ZShowVar::Update(bool)
{
    int now = 0;
    switch (KindOf(m_Text.c_str())) {
    case kTeskerMoney:
    case kBriefingMoney: {
        ZLevelLinking* linking = MenuLevelLinking();
        now = linking ? linking->GetMoney() : 0;
        break;
    }
    case kWeaponUpgrades: {
        ZWeaponUpgradeUtils* utils = ShowVarUpgrades();
        now = utils ? int(utils->m_eCurrentWeapon) : 0;
        break;
    }
    case kWeaponDetails: {
        ZTK3MenuElements* store = ZTK3MenuElements::Instance();
        now = store ? store->m_iDetailWeaponType : 0;
        break;
    }
    // The intel price, the dialogs and the corrupt warning are not polled; their text is rebuilt
    // only when SetText is called from elsewhere.
    default:
        return;
    }
    if (now != m_iLastValue)
        SetText();
}
