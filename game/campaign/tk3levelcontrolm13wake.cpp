// The final mission's frame: the closing credits after the end cut sequence, the first frame's
// credits and slowed time, the podium while it moves, the speed ramp after getting up and the
// struggle to wake on the table.
#include "engine/foundation/sysinterface.h"
#include "engine/objects/soundobject.h"
#include "engine/render/zpostfilters.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/sdowner.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolm13.h"
#include "game/campaign/tk3levelcontrolmissionstate.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/gui/gui.h"
#include "game/gui/hud/osd.h"
#include "game/gui/menus/credits.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/windowinterface.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/movement/tk3movementontable.h"
#include "game/player/tesker3.h"
#include "host/frametiming.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL3/SDL_log.h>

namespace {

ZXMLGUISystem* M13Menus()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game && game->m_pMenuElements ? game->m_pMenuElements->m_pGUISystem : nullptr;
}

IGUIElement* M13MenuElement(const char* name)
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game && game->m_pMenuElements ? game->m_pMenuElements->GetGUIElement(name) : nullptr;
}

void M13TimeMultiplier(float value)
{
    if (g_pSysInterface)
        g_pSysInterface->Set_TimeMultiplier(value);
}

float M13Now()
{
    return float(LevelMission::NowTicks()) / 1024.0f;
}

// The closing credits' sound, from the level's sound list, played through to its end. It starts
// as the credits' window opens, which pauses the engine's sound in the same tick: a sound started
// then is marked paused, and the menus' list of sounds to play on does not hold it, so it plays on
// by its own mark.
void M13CreditsSound(const ZSDOwner& sounds)
{
    ZDllSound* module = Audio::Module();
    const uint32_t sound = sounds.GetSoundFromEnumIndex(62);
    if (!module || !sound)
        return;
    const uint32_t ref = module->AddSound2d(int(sound));
    if (ZSoundObject* object = ref ? module->SRefToPtr(ref) : nullptr)
        object->m_lFlags &= ~uint32_t(ZSoundObject::kPaused);
}

}  // namespace

bool ZTK3LevelControlM13::GuiBusy()
{
    const ZXMLGUISystem* menus = M13Menus();
    return menus && menus->OpenWindowCount() > 0 && menus->CurrentLayer() == ZXMLGUISystem::LAYER_TRC;
}

void ZTK3LevelControlM13::FrameUpdate()
{
    if (m_bCreditsPending) {
        if (GuiBusy())
            return;
        m_bCreditsPending = false;
        if (ZXMLGUISystem* menus = M13Menus())
            menus->ActivateMenu("CreditsEndMenu", true);
        M13CreditsSound(m_SoundOwner);
    }
    ZTK3LevelControl::FrameUpdate();
    ZTesker3* player = LevelMission::Player();
    if (ZXMLGUISystem* menus = M13Menus()) {
        if (GuiBusy())
            return;
        if (m_bFirstFrame) {
            if (ZGui* gui = ZGui::Instance())
                gui->Disable(false);
            if (ZOSD* osd = ZOSD::Instance()) {
                osd->m_bCrosshairSuppressed = true;
                osd->DrawOSD(false, true, false);
            }
            if (player)
                player->m_bCameraModeSwitchAllowed = false;
            M13TimeMultiplier(0.1f);
            m_bFirstFrame = false;
            menus->ActivateMenu("CreditsMenu", true);
            // The rolling credits tell the priest when they near their end.
            if (auto* credits = dynamic_cast<ZTextCredits*>(M13MenuElement("CreditsText")))
                credits->m_pEndTarget = m_rPriest.m_rRef;
        }
    }
    const float now = M13Now();
    if (m_bTableMoving) {
        m_PodiumController.FrameUpdate();
        if (!m_bAwake)
            return;
    } else if (m_fGetUpTime > 0.0f && now < m_fGetUpTime + 5.0f) {
        // A restored get-up time ahead of the clock must not make the speed negative.
        float t = std::max((now - m_fGetUpTime) / 4.5f, 0.0f);
        if (t > 1.0f) {
            t = 1.0f;
            m_fGetUpTime = -10.0f;
        }
        M13TimeMultiplier(0.3f + 0.7f * t);
    }
    if (m_bAwake) {
        if (m_bTriggerHumanShield && player && player->GetActiveMovementType() != ZTesker3::kMoveOnTable) {
            m_bTriggerHumanShield = false;
            player->StartActionHumanShield(dynamic_cast<ZTK3Actor*>(LevelMission::Geom(m_rPriest)));
        }
        return;
    }
    if (!player)
        return;
    ZOSD* osd = ZOSD::Instance();
    if (now < 0.1f) {
        player->m_fHealth = 1.0f;
        if (osd)
            osd->SetHitpoints(1);
    }
    const bool tick = PS2FrameTick();
    float hp = std::max(player->m_fHealth * PS2FrameDecay(0.995f), 1.0f);
    const float max = player->m_fMaxHealth;
    // Without a maximum there is nothing to regain: he wakes at once.
    if (!(max > 0.0f)) {
        WakeUp(now);
        return;
    }
    m_fHeartBeatBoost *= PS2FrameDecay(0.9f);
    if (now - m_fLastHeartBeat > std::max(1.0f - hp / max, 0.3f))
        TriggerHeartBeat(now, max, hp);
    const float blend = std::clamp(1.0f - (hp + m_fHeartBeatBoost) / max, 0.0f, 1.0f);
    if (m_pOwnPlayerPostFilter && m_pOwnPFSet) {
        m_pOwnPFSet->SetfPriorityBlend(blend);
        M13TimeMultiplier(0.2f + 0.1f * (1.0f - blend));
    }
    if (tick) {
        // The way the movement code has him face on the table (his root's facing elsewhere).
        float heading[9], at[3];
        player->GetRootTM(heading, at);
        if (auto* table = dynamic_cast<ZTK3MovementOnTable*>(player->GetMovement(ZTesker3::kMoveOnTable));
            table && player->GetActiveMovementType() == ZTesker3::kMoveOnTable)
            std::memcpy(heading, table->m_vHeading, sizeof table->m_vHeading);
        const float d[3] = {heading[0] - m_vLastTrackedPos[0], heading[1] - m_vLastTrackedPos[1],
                            heading[2] - m_vLastTrackedPos[2]};
        if (std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) > 0.5f) {
            if (hp > 2.0f && osd)
                osd->DrawOSD(true, false, true);
            hp = std::min(std::max(hp + 5.0f, 1.0f), max);
            if (hp == max)
                WakeUp(now);
        }
        std::memcpy(m_vLastTrackedPos, heading, sizeof m_vLastTrackedPos);
    }
    player->m_fHealth = hp;
    if (osd)
        osd->SetHitpoints(int(std::min(1.0f - blend, 1.0f) * 100.0f));
}

void ZTK3LevelControlM13::WakeUp(float now)
{
    m_bAwake = true;
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "campaign: M13 awake at %.3f s", double(now));
    if (ZGui* gui = ZGui::Instance())
        gui->Enable();
    ZOSD* osd = ZOSD::Instance();
    if (osd)
        osd->m_bCrosshairSuppressed = false;
    ZTesker3* player = LevelMission::Player();
    if (player)
        player->m_nStateFlags |= ZTesker3::kStateAwake;
    if (ZXMLGUISystem* menus = M13Menus()) {
        const IWindowInterface* top = menus->GetTopWindow();
        if (top && top->GetName() && std::strcmp(top->GetName(), "CreditsMenu") == 0)
            menus->CloseWindow(false);
    }
    if (m_PodiumController.m_bMoving || m_bGetUpStarted)
        return;
    if (player)
        if (auto* table = dynamic_cast<ZTK3MovementOnTable*>(player->GetMovement(ZTesker3::kMoveOnTable)))
            table->StartGetUp();
    m_bGetUpStarted = true;
    m_fGetUpTime = now;
    m_PodiumController.m_bTeskerOnTable = false;
    if (osd)
        osd->AddHint("", false, false, 6, true, nullptr);
    if (m_pOwnPlayerPostFilter && m_pOwnPFSet) {
        m_pOwnPFSet->SetiPrim(0);
        m_pOwnPFSet->SetfPriorityBlend(0.0f);
    }
}
