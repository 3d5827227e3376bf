/*
 * Asks the save device for its state once, on entering the start state, and keeps the answer for
 * the next call, which loads the front end or opens the menu for the problem.
 */
#include "game/gui/menus/bootcheck.h"

#include "engine/scene/gamedata.h"
#include "game/campaign/saves/savedevice.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/xmlmenu/guielement.h"
#include "host/memcardstream.h"

const char* ZBootCheck2::MenuForResult(int result)
{
    switch (result) {
    case kUnformatted:
        return "UnformattedMCMenu";
    case kNoCard:
    case kNoCardOther:
        return "NoMemoryCardMenu";
    case kNoSpace:
        return "InsufficiantSpaceMenu";
    default:
        return nullptr;
    }
}

bool ZBootCheck2::DoStateAction(EState state, bool entering)
{
    if (state != kStart)
        return false;
    if (entering) {
        auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
        // With no game data or no save device there is nothing to check and the answer is kOk, so
        // the front end still loads.
        m_iResult = game && game->m_pSaveDevice ? game->m_pSaveDevice->BootCheck() : kOk;
        return false;
    }
    if (m_iResult == kOk) {
        MenuSceneChange("TeskerAshentally");
    } else if (const char* menu = MenuForResult(m_iResult)) {
        IGUIElement::OpenWindow(menu, true, false);
    }
    return true;
}

void SaveProgress_Init(int, bool, float)
{
    ZMCInputStream::m_lTotalRead = 0;
    ZMCOutputStream::m_lTotalWritten = 0;
}

void SaveProgress_End() {}
