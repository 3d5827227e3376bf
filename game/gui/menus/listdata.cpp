/*
 * Supplies the text and click actions for two row sources, the level list and the clean-up sums.
 * The shared base turns a select event into a plain row click. The level list gets its row count
 * in Setup, and a clicked row picks the scene to load; the sums are read afresh from the last
 * mission's statistics for each cell.
 */
#include "game/gui/menus/listdata.h"

#include "engine/foundation/globalcom.h"
#include "engine/scene/enginedatabase.h"
#include "game/campaign/campaignrecord.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/moneysystem.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/menus/menutextblocks.h"
#include "game/gui/toolkit/wininput.h"

#include <SDL3/SDL_stdinc.h>

void ZListDataInterface::Click(int row, int event)
{
    if (event == ZW_SELECT)
        Click(row);
}

void ZLevelList::Setup()
{
    const ZLevelLinking* linking = MenuLevelLinking();
    int completed = 0;
    // Counting stops at the first level not completed. With levels 0, 1 and 3 done it gives 2, so
    // there are 4 rows: the hideout and levels 0 to 2. Without a level linking the count is 0,
    // which leaves the hideout and level 0.
    while (linking && completed < ZLevelLinking::kLevelCount && linking->IsCompleted(completed))
        ++completed;
    m_iRows = RowsFor(completed);
}

void ZLevelList::GetText(int row, int, zstring& text)
{
    if (row == 0) {
        text = "Hideout";
        return;
    }
    // Row 0 is the hideout, so row n stands for level n - 1, here and in Click.
    const char* code = ZLevelLinking::LevelNumToName(row - 1);
    text = code ? MenuLocalText("AllLevels/Interface/LevelNames", code) : "";
}

void ZLevelList::Click(int row)
{
    if (g_pGlobalCom)
        g_pGlobalCom->SetVal("bOpenLevelList", true, eCOMTypeBool);
    ZLevelLinking* linking = MenuLevelLinking();
    if (!linking || !g_pEngineData)
        return;
    if (row == 0) {
        linking->GetNextSceneHideout(true);
        g_pEngineData->LoadScene("HideOut/HideOut_Main");
        return;
    }
    // The level has to be set before the next scene's name is asked for; if no name comes back,
    // nothing is loaded.
    linking->SetCurrentLevel(row - 1);
    linking->GetNextSceneHideout(true);
    if (const char* next = linking->GetNextSceneName())
        g_pEngineData->LoadScene(next);
}

void ZOnlineLevelStats::GetText(int row, int column, zstring& text)
{
    sStatStruct s{};
    if (ZLevelLinking* linking = MenuLevelLinking())
        linking->GetLastCompletedLevelStats(s);
    ZTK3GameData* game = MenuGameData();
    const sPricesStruct prices = game && game->m_pMoneySystem ? game->m_pMoneySystem->m_Prices : sPricesStruct{};
    // The cap holds for both the count shown and the price: with 27 killed the row reads 20 and
    // costs 20 times the unit price.
    const uint32_t innocents = s.innocents_killed < 20u ? s.innocents_killed : 20u;
    const uint32_t police = s.policemen_killed < 20u ? s.policemen_killed : 20u;
    char out[64];
    out[0] = '\0';
    auto price = [&out](uint32_t count, int32_t each) {
        // The product is taken unsigned, where an overflow wraps instead of being undefined.
        SDL_snprintf(out, sizeof out, "%d", static_cast<int>(count * static_cast<uint32_t>(each)));
    };
    switch (row) {
    case 0:
        if (column == 0)
            SDL_snprintf(out, sizeof out, "%d CIVILIANS CLEANED UP", static_cast<int>(innocents));
        else
            price(innocents, prices.InnocentDamageControl);
        break;
    case 1:
        if (column == 0)
            SDL_snprintf(out, sizeof out, "%d POLICEMEN CLEANED UP", static_cast<int>(police));
        else
            price(police, prices.PoliceDamageControl);
        break;
    case 2:
        if (column == 0)
            SDL_snprintf(out, sizeof out, "%d CUSTOM WEAPONS", static_cast<int>(s.custom_weapons_left_on_level));
        else
            price(s.custom_weapons_left_on_level, prices.RetrieveWeapons);
        break;
    case 3:
        // The suit is a yes or no matter, so its price is the whole replacement sum or 0 and isn't
        // multiplied by a count.
        if (column == 0)
            SDL_strlcpy(out, s.suit_left_on_level ? "SUIT RETRIEVAL" : "SUIT RETRIEVAL NOT NECESSARY", sizeof out);
        else if (s.suit_left_on_level)
            SDL_snprintf(out, sizeof out, "%d", static_cast<int>(prices.ReplacementSuit));
        else
            SDL_strlcpy(out, "0", sizeof out);
        break;
    default:
        break;
    }
    text = out;
}
