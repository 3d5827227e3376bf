// ZVCR: the steal-tape action on a video recorder.
#include "game/objects/vcr.h"

#include "engine/events/action.h"
#include "engine/events/actiontype.h"
#include "engine/scene/gamedata.h"
#include "game/campaign/tk3gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/tesker3.h"
#include "game/player/tesker3level.h"

namespace {

const ZRoutineRegistration<ZVCR> s_VcrRegistration("ZGEOM_VCR", "VCR", "ZGEOM", 32);

const RTP::ZPropertyBase s_VcrAction = {nullptr, nullptr, RTP::kSaveStream, RTP::kMember<&ZVCR::m_pAction>};

constexpr const char* kVcrActionText = "AllLevels/Actions/StealTape";

}  // namespace

ZMessageResolver ZVCR::m_msgStealTape("StealTape");
ZMessageResolver ZVCR::m_msgActionHide("ActionHide");
const RTP::ZPropertyInfo ZVCR::Info = {&s_VcrAction, &ZBaseConRout::Info, "ZVCR"};

void ZVCR::PostInit2()
{
    if (!m_pGeom)
        return;
    // A restored game brings the action back with its flags and runs this again: a stolen
    // tape's action stays hidden, so only a new one is shown.
    if (m_pAction)
        return;
    m_pAction = ZAction::AddAction(m_pGeom, kVcrActionText, kVcrActionText, AT_STEALTAPE, m_msgStealTape.Id(),
                                   m_pGeom->GetRef(), 100, 0);
    if (m_pAction)
        m_pAction->Show();
}

int ZVCR::Command(unsigned short id, void*)
{
    if (id == 0 || id != m_msgStealTape.Id())
        return 0;
    if (ZTK3LevelControl* level = TeskerLevelControl()) {
        level->m_bTapeStolen = true;
        level->m_stats.caught_on_tape = 0;
    }
    if (m_pAction)
        m_pAction->Hide();
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (ZTesker3* player = game ? game->m_pTesker : nullptr; player && m_pGeom)
        player->StartActionStealTape(m_pGeom);
    return 0;
}
