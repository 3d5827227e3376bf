// The mission's end: a completed mission fades to the inventory post filter and then runs the
// end-of-mission accounting (statistics, rating, money, notoriety, the campaign's progress and
// the next scene); a failed one shows the mission-failed menu. The mods may take either over.
#include "game/campaign/tk3levelcontrol.h"
#include "game/actors/teskerweaponstorage.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"
#include "engine/sound/basevideo.h"
#include "engine/sound/dllsound.h"
#include "game/campaign/moneysystem.h"
#include "game/campaign/notorietysystem.h"
#include "game/campaign/ratingsystem.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3savebase.h"
#include "game/gui/hud/osd.h"
#include "game/gui/xmlmenu/displayelements.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "game/player/tesker3.h"
#include "host/input/inputdevice.h"
#include "host/input/sysinput.h"
#include "host/mods/api/apihooks.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Null when there is no game data or it is of another type, so callers test the result before
// using it.
ZTK3GameData* MissionGameData()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

void ShowMissionFailedMenu(const char* reason);

}  // namespace

// Once the outcome is set, the sound paused and the OSD hidden, this either runs MissionCompleted2
// in the same call or sets the fade state and leaves the accounting for later.
void ZTK3LevelControl::MissionCompleted()
{
    if (PortModSuppressMissionOutcome(false, ""))
        return;
    m_eMissionOutcome = kOutcomeCompleted;
    if (ZDllSound* sound = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr)
        sound->Pause(true, true);
    if (ZOSD* osd = ZOSD::Instance())
        osd->DrawOSD(false, false, false);
    const int64_t stamp = MovieLastEndTime();
    // A stamp of 0 means no movie end is noted. Otherwise the stamp is cleared whichever way the
    // test goes, so one movie can skip only one fade. At 1024 ticks a second, a movie that ended
    // 400 ticks ago (0.39 s) goes straight to the accounting, while 512 ticks (0.5 s) still fades.
    if (stamp != 0) {
        const int64_t now = g_pSysInterface ? g_pSysInterface->m_SystemTime.secs : stamp;
        MovieSetLastEndTime(0);
        if (float(now - stamp) / 1024.0f < 0.5f) {
            MissionCompleted2();
            return;
        }
    }
    m_eFadeState = 2;
}

// A mod that takes the failure over returns before any state changes, so the outcome, reason and
// menu stay untouched.
void ZTK3LevelControl::MissionFailed(const char* reason)
{
    if (PortModSuppressMissionOutcome(true, reason))
        return;
    m_fPlayerDeathTime = 0.0f;
    m_eMissionOutcome = kOutcomeFailed;
    // A null reason is stored as an empty string and a long one is cut to the buffer; the menu
    // below gets the uncut pointer.
    SDL_strlcpy(m_szFailedReason, reason ? reason : "", sizeof(m_szFailedReason));
    ZTK3CameraEventCameraClass::Remove_Existing_EventCam();
    ZTK3GameData* game = MissionGameData();
    if (game && game->m_pTesker)
        game->m_pTesker->StopAudioEffects();
    if (ZDllSound* sound = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr)
        sound->Pause(true, true);
    ShowMissionFailedMenu(reason);
}

namespace {

// The failure menu with the reason's text (a key of the localized texts, looked up as given).
void ShowMissionFailedMenu(const char* reason)
{
    ZMenuElements* elements = g_pGameData ? g_pGameData->m_pMenuElements : nullptr;
    if (!elements)
        return;
    if (auto* text = dynamic_cast<ZTextBlock*>(elements->GetGUIElement("MissionFailedReason"))) {
        ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
        const char* key = reason ? reason : "";
        // Without a text collection the key itself is displayed.
        const char* localized = texts ? texts->GetResourceText("", key) : key;
        text->m_Text = "%";
        text->m_Text.append(localized ? localized : "");
        text->SetText();
    }
    if (elements->m_pGUISystem)
        elements->m_pGUISystem->ActivateMenu("MissionFailedMenu", true);
}

}  // namespace

// Pays out the mission and updates its record. The earlier record has to be read first, because
// SetStatistics at the end replaces it and a replay is paid by comparison with it.
void ZTK3LevelControl::AccountMission(ZLevelLinking& linking, int32_t objective, int32_t expenses, uint32_t notoriety)
{
    static const ZRatingSystem rating;
    sStatStruct previous{};
    const int level = int(m_stats.current_level);
    linking.GetStatistics(level, previous);
    const int64_t ratingMoney = rating.GetRatingMoney(m_stats.violence_rating, m_stats.noise_rating, m_stats.special_rating);
    // Signed throughout: expenses above the rewards make the mission's money negative, and it
    // is then stored as 0 rather than wrapped round.
    const int64_t money = ratingMoney + int64_t(objective) - int64_t(expenses);
    m_stats.money = money > 0 ? uint32_t(money > INT32_MAX ? INT32_MAX : money) : 0u;
    m_stats.notoriety = notoriety;
    const bool replay = linking.Active().current_level_completed_before != 0;
    uint32_t added = notoriety;
    if (replay) {
        linking.IncMoney(int(ratingMoney));
        const int64_t previousRating =
            rating.GetRatingMoney(previous.violence_rating, previous.noise_rating, previous.special_rating);
        // The old record's money less its rating money gives back its objective money less
        // expenses. With 5000 recorded, 1000 of it for rating, the old net is 4000; a replay with
        // 6000 objective money and 500 expenses nets 5500, so 1500 is paid on top of the full
        // rating money. A worse net takes nothing away.
        const int64_t gain = (int64_t(objective) - int64_t(expenses)) - (int64_t(previous.money) - previousRating);
        if (gain > 0)
            linking.IncMoney(int(gain > INT32_MAX ? INT32_MAX : gain));
        // A replay adds the smaller of the two values: after a recorded 30, a run with 50 adds 30
        // and a run with 10 adds 10.
        added = notoriety < previous.notoriety ? notoriety : previous.notoriety;
    } else {
        linking.IncMoney(objective);
        linking.IncMoney(int(ratingMoney));
        linking.IncMoney(-expenses);
    }
    // The cap limits only what is added to the running total; the mission's own record keeps the
    // full value.
    linking.IncNotoriety(int(added > 100u ? 100u : added));
    m_stats.total_notoriety = uint32_t(linking.GetNotoriety());
    if (replay) {
        if (previous.money < m_stats.money || notoriety < previous.notoriety) {
            // Money and notoriety each keep their better value, and the other fields come from
            // this run. A record of 5000 and 20 followed by a run of 4000 and 10 becomes 5000 and
            // 10. The copy leaves m_stats with this run's own figures, which MissionCompleted2
            // hands on afterwards.
            sStatStruct stored = m_stats;
            stored.money = m_stats.money > previous.money ? m_stats.money : previous.money;
            stored.notoriety = previous.notoriety < notoriety ? previous.notoriety : notoriety;
            linking.SetStatistics(stored);
        }
    } else {
        linking.SetStatistics(m_stats);
    }
}

// The order matters: statistics are finished before they are rated, the ratings feed the money,
// and AccountMission works on the current level before CompleteCurrentLevel moves the campaign on.
void ZTK3LevelControl::MissionCompleted2()
{
    m_eMissionOutcome = kOutcomeCompleted;
    // The pad stops shaking as the mission ends (a heartbeat or a hit would run on into the
    // screens after it).
    if (ZSysInput* input = SysInput::instance)
        if (ZInputDevice* pad = input->GetPrimaryDevicePtr(SysInput::eGameController))
            pad->StopHaptics();
    // No event camera shot outlives the mission.
    ZTK3CameraEventCameraClass::Remove_Existing_EventCam();
    ZTK3GameData* game = MissionGameData();
    if (!game)
        return;
    ZLevelLinking& linking = game->m_LevelLinking;
    for (ZTeskerWeaponStorage* storage : {m_pNormalWeaponStorage, m_pSmuggleWeaponStorage})
        if (storage)
            storage->EmptyStorage(linking);
    if (linking.GetCurrentLevelNum() != 0)
        EmptyTKInventory();
    FinishStatistics();
    static const ZRatingSystem rating;
    m_stats.rating_score = rating.CalculateRating(&m_stats);
    // Cleared first because the calculation receives the whole structure and would otherwise see
    // the earlier value.
    m_stats.special_rating = 0;
    m_stats.special_rating = rating.CalculateSpecialRating(&m_stats, m_iActorCount, &ZTK3LevelControl::KillsOf, this);
    const int32_t objective = game->m_pMoneySystem ? game->m_pMoneySystem->CalculateObjectiveMoney(&m_stats) : 0;
    const int32_t expenses = game->m_pMoneySystem ? game->m_pMoneySystem->CalculateExpenses(&m_stats) : 0;
    const int notoriety = game->m_pNotorietySystem ? game->m_pNotorietySystem->CalculateNotoriety(&m_stats) : 0;
    // A negative value must be raised to 0 before the cast: -1 would turn into 4294967295, be
    // recorded as such and add the full 100 to the total.
    AccountMission(linking, objective, expenses, uint32_t(notoriety < 0 ? 0 : notoriety));
    linking.CompleteCurrentLevel();
    linking.SetLastCompletedLevelStats(m_stats);
    if (ZEngineDataBase* engine = g_pEngineData) {
        if (linking.IsGameInProgress()) {
            // The next scene is asked for after the level is completed; with no name, the current
            // scene is only unloaded.
            const char* next = linking.GetNextSceneName();
            engine->UnloadScene();
            if (next && *next)
                engine->LoadScene(next);
        } else {
            engine->UnloadScene();
        }
    }
    if (ZTK3SaveBase* device = ZTK3SaveBase::Device())
        device->KeepSave();
}

// Callback for the special rating; the untyped pointer must be the ZTK3LevelControl that
// MissionCompleted2 passes along with it.
uint32_t ZTK3LevelControl::KillsOf(int kind, void* level)
{
    return static_cast<const ZTK3LevelControl*>(level)->GetWeaponKills(kind);
}
