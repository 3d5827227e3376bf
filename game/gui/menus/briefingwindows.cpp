/*
 * Wraps the standard window's opening and closing with what the stand-alone briefing needs: held
 * input is reset and the objectives are hidden before it opens, the speech starts once it is open,
 * and closing can end the speech first.
 */
#include "game/gui/menus/briefingwindows.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/gamedata.h"
#include "engine/sound/dllsound.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/xmlmenu/menuaudio.h"
#include "host/input/sysinput.h"

namespace {

ZTK3BriefingControl* StandaloneBriefing()
{
    // The cast also gives null for game data of another type, so callers test the result.
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? &game->m_BriefingControl : nullptr;
}

}  // namespace

void ZBriefingStandalone::OpenWindow(ZResourceManager* resources, bool push, ZWINGROUP* parent, bool setFocus)
{
    if (SysInput::instance)
        SysInput::instance->ResetTables(true);
    MenuDisableInput(0.3f);
    if (g_pSysInterface && g_pSysInterface->m_pSoundModule)
        g_pSysInterface->m_pSoundModule->Pause(false, true);
    ZTK3BriefingControl* briefing = StandaloneBriefing();
    if (briefing)
        briefing->HideObjectivesIfAny();
    ZStandardWindow::OpenWindow(resources, push, parent, setFocus);
    // The flag is set only when there was a briefing to play, so an opening without one leaves the
    // speech to a later opening.
    if (!m_bSpeechStarted && briefing) {
        briefing->PlaySpeech(false);
        m_bSpeechStarted = true;
    }
}

void ZBriefingStandalone::CloseWindow(ZResourceManager* resources, bool stopSpeech)
{
    if (stopSpeech) {
        if (ZTK3BriefingControl* briefing = StandaloneBriefing())
            briefing->StopSpeech();
    }
    ZStandardWindow::CloseWindow(resources, stopSpeech);
}
