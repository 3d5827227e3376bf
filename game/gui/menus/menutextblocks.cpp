/*
 * Fills the menus' text blocks with values from the campaign record, the save device, the level
 * statistics and the localised resource texts. The usual SetText fetches a value, puts it into the
 * block's Format() through MenuFormat and ends in Show, which records the text and hands it to the
 * window group. A missing save device counts as 0 or an empty text. Blocks that follow a changing
 * value do this work again in Update.
 */
#include "game/gui/menus/menutextblocks.h"

#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/textres.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/campaign/tk3savebase.h"
#include "game/gui/menus/listdata.h"
#include "game/gui/menus/menuformat.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/windowinterface.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/items/tk3itemtool.h"

#include <SDL3/SDL_stdinc.h>

namespace {

ZTK3SaveBase* TextSaveDevice()
{
    ZTK3MenuElements* store = ZTK3MenuElements::Instance();
    return store ? store->SaveDevice() : nullptr;
}

int TextDifficulty()
{
    ZLevelLinking* linking = MenuLevelLinking();
    return linking ? linking->GetDifficulty() : 0;
}

// Gives -1 without a campaign record, which stays distinct from a limit of 0 saves.
int TextSavesAllowed()
{
    ZLevelLinking* linking = MenuLevelLinking();
    return linking ? linking->GetNumOfSaveGamesAllowed() : -1;
}

}  // namespace

bool IsItemUpgradeOrDefault(int kind)
{
    static const int kStandard[] = {1, 8, 9, 38, 51, 54, 61, 174, 265, 266, 267, 300};
    for (int standard : kStandard)
        if (kind == standard)
            return true;
    return false;
}

// A null name, an unknown set or missing game data all end in the fallback, so the result is null
// only when the fallback is.
ZColorSet* MenuNamedColorSet(const char* name, ZColorSet* fallback)
{
    ZMenuElements* definitions = g_pGameData ? g_pGameData->m_pMenuElements : nullptr;
    ZColorSet* set = definitions && name ? definitions->GetColorSet(name) : nullptr;
    return set ? set : fallback;
}

// Looks up "folder/key" and gives an empty text for every failure, so callers can append or format
// the result without a null check.
const char* MenuLocalText(const char* folder, const char* key)
{
    if (!key || !*key)
        return "";
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    if (!texts)
        return "";
    char path[256];
    const int length = SDL_snprintf(path, sizeof path, "%s/%s", folder ? folder : "", key);
    // A key too long for the path is no text: looked up cut, it could name a shorter key's text.
    if (length < 0 || size_t(length) >= sizeof path)
        return "";
    const char* text = texts->GetResourceText(path);
    return text ? text : "";
}

void MenuStatValueText(zstring& out, int id, const sStatStruct& s)
{
    char text[64];
    switch (id) {
    // Time runs at 1024 units a second, 61440 a minute: 128000 gives 2 minutes and 125 % 60 = 5
    // seconds, shown as "02m05". Minutes are not wrapped into hours.
    case 0: SDL_snprintf(text, sizeof text, "%02im%02i", int(s.time / 61440u), int((s.time / 1024u) % 60u)); break;
    case 1: SDL_snprintf(text, sizeof text, "%u", s.num_saves); break;
    case 2: SDL_snprintf(text, sizeof text, "%u", s.shots_fired); break;
    case 3:
        // Avoids dividing by zero before the first shot. Otherwise 1 hit in 3 shots gives
        // "33.33%".
        if (s.shots_fired == 0)
            SDL_strlcpy(text, "0%", sizeof text);
        else
            SDL_snprintf(text, sizeof text, "%2.02f%%", double(float(s.shots_hit) * 100.0f / float(s.shots_fired)));
        break;
    case 4: SDL_snprintf(text, sizeof text, "%u", s.policemen_killed); break;
    case 5: SDL_snprintf(text, sizeof text, "%u", s.innocents_killed); break;
    case 6: SDL_snprintf(text, sizeof text, "%u", s.disguises_used); break;
    case 7: SDL_snprintf(text, sizeof text, "%u", s.alarms); break;
    case 8: SDL_snprintf(text, sizeof text, "%u", s.bodies_found + s.target_bodies_found); break;
    case 9: SDL_snprintf(text, sizeof text, "%u", s.fiberwire_kills); break;
    case 10: SDL_strlcpy(text, "Somerank", sizeof text); break;
    default: SDL_strlcpy(text, "<Invalid Stat.ValueString>", sizeof text); break;
    }
    out = text;
}

void ZTK3FormatTextBlock::Show(const char* text)
{
    m_Shown = text ? text : "";
    m_bShown = true;
    if (m_pGroup)
        m_pGroup->SetText(text ? text : "");
}

void ZHeader::SetText()
{
    // The block's own text wins; otherwise the top window's name is the key of the header text,
    // and without a window the header is cleared.
    if (!m_Text.empty()) {
        Show(Format());
        return;
    }
    ZXMLGUISystem* gui = GameGUISystem();
    const IWindowInterface* top = gui ? gui->GetTopWindow() : nullptr;
    Show(top ? MenuLocalText("AllLevels/Interface/Headers", top->GetName()) : "");
}

void ZProfileName::SetText()
{
    ZLevelLinking* linking = MenuLevelLinking();
    // Returning before Show leaves whatever the block showed before.
    if (!linking || !linking->IsProfileValid())
        return;
    zstring text("( ");
    text.append(linking->m_Profile.profile_name);
    text.append(" )");
    Show(text.c_str());
}

void ZSaveGameSizeTextBlock::SetText()
{
    ZTK3SaveBase* device = TextSaveDevice();
    const int size = device ? device->GetSaveGameSize() : 0;
    const char* format = Format();
    // The count decides how often the size is passed: one '%' takes it once, two take it twice,
    // any other number shows the format unchanged. "%%" counts as two.
    const int percents = MenuFormatPercentCount(format);
    zstring text;
    if (percents == 1)
        MenuFormat(text, format, {MenuFormatInt(size)});
    else if (percents == 2)
        MenuFormat(text, format, {MenuFormatInt(size), MenuFormatInt(size)});
    else
        text = format;
    Show(text.c_str());
}

void ZMissingSpaceGameSizeTextBlock::SetText()
{
    ZTK3SaveBase* device = TextSaveDevice();
    zstring formatted;
    MenuFormat(formatted, Format(), {MenuFormatInt(device ? device->GetMissingSpace() : 0)});
    zstring text;
    // Icons go in after the number, so MenuFormat works on the raw format and not on text the icon
    // step has changed.
    if (g_pGameData)
        g_pGameData->InsertIconsInText(text, formatted.c_str(), false);
    else
        text = formatted;
    Show(text.c_str());
}

void ZProfileTextBlock::SetText()
{
    ZLevelLinking* linking = MenuLevelLinking();
    zstring text;
    // The profile name goes in as an argument, so a '%' in it is printed and not read as a
    // conversion.
    MenuFormat(text, Format(), {MenuFormatText(linking ? linking->m_Profile.profile_name : "")});
    Show(text.c_str());
}

void ZMaxProfileTextBlock::SetText()
{
    ZTK3SaveBase* device = TextSaveDevice();
    zstring text;
    MenuFormat(text, Format(), {MenuFormatInt(device ? device->GetMaxNumberOfProfiles() : 0)});
    Show(text.c_str());
}

void ZSaveGameTextBlock::SetText()
{
    ZTK3SaveBase* device = TextSaveDevice();
    ZTK3MenuElements* store = ZTK3MenuElements::Instance();
    ZListDataInterface* list = store ? store->GetListDataInterface("SaveGameList") : nullptr;
    zstring row;
    if (list && device)
        list->GetText(device->GetSaveGameSlot(), 0, row);
    zstring text;
    MenuFormat(text, Format(), {MenuFormatText(row.c_str())});
    Show(text.c_str());
}

void ZLimitSaveGameTextBlock::SetText()
{
    zstring text;
    // Difficulty 3 has a fixed text without a number; 2 and 1 insert the saves allowed. Difficulty
    // 0, also the value without a campaign record, shows an empty text.
    switch (TextDifficulty()) {
    case 3: text = MenuLocalText("AllLevels/Interface/Dialog", "SaveLimit_Pro"); break;
    case 2: MenuFormat(text, MenuLocalText("AllLevels/Interface/Dialog", "SaveLimit_Expert"), {MenuFormatInt(TextSavesAllowed())}); break;
    case 1: MenuFormat(text, MenuLocalText("AllLevels/Interface/Dialog", "SaveLimit_Normal"), {MenuFormatInt(TextSavesAllowed())}); break;
    default: break;
    }
    Show(text.c_str());
}

void ZSaveGameCountTextBlock::SetText()
{
    const int difficulty = TextDifficulty();
    if (difficulty == 0 || difficulty == 3)
        return;
    ZTK3SaveBase* device = TextSaveDevice();
    // Update compares the device's count with this one, so it must be stored with each text built;
    // otherwise a changed count would rebuild the text on every update.
    m_iShownCount = device ? device->GetNumOfSaves() : 0;
    zstring text;
    MenuFormat(text, Format(), {MenuFormatInt(m_iShownCount), MenuFormatInt(TextSavesAllowed())});
    Show(text.c_str());
}

void ZSaveGameCountTextBlock::Update(bool)
{
    ZTK3SaveBase* device = TextSaveDevice();
    if (device && device->GetNumOfSaves() != m_iShownCount)
        SetText();
}

void ZSelectedWeapons::SetText()
{
    zstring text(MenuLocalText("AllLevels/Interface", "StandardEquipment"));
    if (ZLevelLinking* linking = MenuLevelLinking()) {
        // The walk keeps its position in the campaign record, so it is rewound here; otherwise it
        // could start past the first items and leave them out.
        linking->m_iItemCursor = 0;
        sSuitcaseItem item{};
        while (linking->GetNextSuitcaseItem(item, false)) {
            if (IsItemUpgradeOrDefault(item.item_type))
                continue;
            const char* name = ZTK3ItemTool::GetTK3ItemName(ETK3ItemType(item.item_type));
            char key[128];
            SDL_snprintf(key, sizeof key, "%s/Shortname", name ? name : "");
            text.append("\n");
            text.append(MenuLocalText("AllLevels/Items", key));
        }
    }
    Show(text.c_str());
}

void ZGeneralTextBlock::Update(bool)
{
    // Shown again at every update, so a text set through Show by other code lasts only until the
    // next one.
    Show(m_Kept.c_str());
}

void ZMenuStatValueString::readParams(const char** attributes, ZMenuElements* elements)
{
    ZTextBlock::readParams(attributes, elements);
    ReadInt(m_iId, attributes, "Id");
}

void ZMenuStatValueString::Update(bool)
{
    zstring text;
    // The statistics are static and read afresh on every update, so the value follows them. An id
    // outside 0 to 10 shows the invalid marker text.
    MenuStatValueText(text, m_iId, ZTK3LevelControl::m_stats);
    Show(text.c_str());
}
