// The level control's start and frame: the inventory post filter faded out after the start and
// in before the mission ends, the counts and the notoriety rebuilt at the start, the death
// delay, the debug completion, the music and the notoriety notice.
#include "game/campaign/tk3levelcontrol.h"

#include "engine/foundation/configuration.h"
#include "engine/foundation/proptemplate.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/render.h"
#include "engine/render/zpostfilters.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"
#include "engine/sound/dllsound.h"
#include "game/campaign/notorietysystem.h"
#include "game/campaign/tk3gamedata.h"
#include "game/actors/teskerweaponstorage.h"
#include "game/gui/hud/osd.h"
#include "game/objects/inventory.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/tesker3.h"
#include "host/input/actionmanager.h"

#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

// FrameUpdate polls this input action, and it takes effect only while cheats are enabled.
Action::ZHandle a_CompleteLevel("CompleteLevel");

ZTK3GameData* FrameGameData()
{
    // The result is null when no game data exists or it is of another class, so callers test it
    // before use.
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

template <class T>
T* SceneEvent(const char* value, const char* event)
{
    // The scene value holds a geom's ref, and the event is then looked up by name on that geom. A
    // zero ref, a missing geom or event, or an event of another type all give null, so a level may
    // go without these filters.
    const int32_t ref = PostFilterSceneValue(value);
    ZGEOM* geom = ref ? RTP::GeomFromRef(uint32_t(ref)) : nullptr;
    return geom ? dynamic_cast<T*>(geom->FindEvent(event)) : nullptr;
}

void ShowOSD(bool draw)
{
    if (ZOSD* osd = ZOSD::Instance())
        osd->DrawOSD(draw, false, false);
}

int32_t GameTicks()
{
    // Despite its name, the secs field is used here as ticks of 1024 to the second; DeathDelayOver
    // scales its seconds to match.
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

}  // namespace

void ZTK3LevelControl::GiveStartItems(ZTesker3* player)
{
    if (!player)
        return;
    bool handFilled = false;
    for (int i = 0; i < m_StartItems.Count(); ++i) {
        const unsigned long ref = m_StartItems.GetRefNr(i);
        player->AddItemToInventory(ref);
        ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
        // Start items that are not weapon templates need nothing beyond the inventory. This test
        // also makes the static_cast below valid.
        if (!geom || !geom->IsA<ZTK3ItemTemplateWeapon>())
            continue;
        auto* weapon = static_cast<ZTK3ItemTemplateWeapon*>(geom);
        if (weapon->GetItemSize() != ITEMSIZE_LARGE)
            continue;
        // The start list names a template, so the item the player now carries is found by the
        // template's type. It may be null, which both branches below check.
        ZItem* item = player->GetItemInInventory(weapon->GetTK3ItemType());
        if (item && m_pNormalWeaponStorage && item->IsA<ZTK3ItemWeapon>()) {
            // A level with a NORMAL weapon storage keeps its large weapons there.
            uint64_t ref = item->GetRef();
            // The message takes the address of the item's own ref, not the template's. The item
            // leaves the inventory and loses its owner before the storage receives it, so it is
            // not held in two places.
            player->SendCommand(CInventory::m_msgRemoveItemFromInventory.Id(), &ref, nullptr);
            item->SetItemOwner(0, nullptr, true, true);
            item->SetState(ITEMSTATE(1), nullptr);
            m_pNormalWeaponStorage->PlaceWeaponInStorage(static_cast<ZTK3ItemWeapon*>(item));
            continue;
        }
        // Only the first large weapon found goes into the hand; later ones stay in the inventory.
        if (!item || handFilled)
            continue;
        handFilled = true;
        player->AttachRHandItem(item->GetRef());
        if (ZOSD* osd = ZOSD::Instance())
            osd->ActionGetItem(ZTK3ItemTool::GetTK3Type(geom->GetName() ? geom->GetName() : "<NONAME>"));
    }
}

// The filters are looked up again on a restored game as well as a fresh start, and the notoriety
// total is rebuilt in both cases. Start items and counts belong to a fresh start only, since the
// counts are saved properties that a recount would overwrite.
void ZTK3LevelControl::PostInit2()
{
    ZTK3GameData* game = FrameGameData();
    const bool restoring = g_pEngineData && g_pEngineData->m_bRestoringGame;
    // Post filters.
    m_pInventoryPFCollection = SceneEvent<ZPostFilterCollectionEvent>("InventoryPFCollection", "PostFilterCollection");
    m_pInventoryPFSet = SceneEvent<ZPostFilterSetEvent>("InventoryPFSet", "PostFilterSet");
    const char* levelName = game ? game->m_LevelLinking.GetCurrentLevelName() : nullptr;
    if (!levelName)
        levelName = "";
    if (restoring) {
        m_fFadeBlend = 0.0f;
        m_eFadeState = 0;
    } else {
        if (m_pInventoryPFSet)
            m_pInventoryPFSet->SetPriority(3);
        if (SDL_strcmp(levelName, "M00") == 0) {
            m_fFadeBlend = 0.0f;
            m_eFadeState = 0;
            if (m_pInventoryPFSet)
                m_pInventoryPFSet->SetiPrim(0);
        } else {
            // Blend 1 with state 1 starts the fade that PostFilterFade runs down. The HUD is
            // hidden here and comes back when that fade reaches 0.
            m_fFadeBlend = 1.0f;
            m_eFadeState = 1;
            if (m_pInventoryPFSet) {
                m_pInventoryPFSet->SetiPrim(
                    m_pInventoryPFCollection ? int32_t(m_pInventoryPFCollection->GetPostfilterIndex(3)) : 0);
                m_pInventoryPFSet->SetfBlend(1.0f);
            }
            ShowOSD(false);
        }
    }
    if (!game)
        return;
    ZLevelLinking& linking = game->m_LevelLinking;
    const int current = linking.GetCurrentLevelNum();
    // Taken at the start, while the level's completed flag still tells of earlier plays.
    linking.Active().current_level_completed_before = linking.IsCompleted(current) ? 1 : 0;
    const int difficulty = game->GetDifficulty();
    if (!restoring) {
        m_bShowNotoriety = SDL_strcmp(levelName, "M00") != 0 && SDL_strcmp(levelName, "M13") != 0 && difficulty > 0;
        GiveStartItems(game->m_pTesker);
        // The count follows GiveStartItems so that it sees the inventory as the start items leave
        // it.
        m_iCustomWeaponsBrought = GetCustomWeaponsInventoryCount();
        m_iActorCount = CalcActorCount();
    }
    // The campaign's notoriety is the sum of the levels played before, with their bribes.
    linking.IncNotoriety(-linking.GetNotoriety());
    // The total was cleared just above by adding its own negative, so at difficulty 0 or on level
    // 0 nothing is added back.
    if (difficulty >= 1 && current >= 1) {
        const sNotorietyModifiers* prices = game->m_pNotorietySystem ? &game->m_pNotorietySystem->m_Modifiers : nullptr;
        for (int n = 0; n < current; ++n) {
            sStatStruct s{};
            linking.GetStatistics(n, s);
            // Each earlier level counts for at most 100: stored values of 40 and 130 contribute 40
            // and 100. The unsigned value is capped before the cast, so a huge one cannot turn
            // negative.
            linking.IncNotoriety(int(s.notoriety > 100u ? 100u : s.notoriety));
            int bribe = 0;
            // The stored choice picks one modifier; any other value, or no notoriety system, adds
            // 0.
            if (prices && s.bribes_bought == 1)
                bribe = prices->BribeInnocent;
            else if (prices && s.bribes_bought == 2)
                bribe = prices->BribePolice;
            else if (prices && s.bribes_bought == 3)
                bribe = prices->NewIdentity;
            linking.IncNotoriety(bribe);
        }
    }
}

// Moves the blend by the frame's time, down in state 1 and up in state 2; state 0 does nothing.
// With frames of 0.25, a fade out goes 1, 0.75, 0.5, 0.25 and ends on the fourth frame.
void ZTK3LevelControl::PostFilterFade()
{
    if (m_eFadeState == 1) {
        m_fFadeBlend -= g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
        if (m_fFadeBlend > 0.0f) {
            if (m_pInventoryPFSet)
                m_pInventoryPFSet->SetfBlend(m_fFadeBlend);
            return;
        }
        m_fFadeBlend = 0.0f;
        m_eFadeState = 0;
        ShowOSD(true);
        if (m_pInventoryPFSet) {
            m_pInventoryPFSet->SetfBlend(0.0f);
            m_pInventoryPFSet->SetiPrim(0);
        }
    } else if (m_eFadeState == 2) {
        ZTK3GameData* game = FrameGameData();
        float delta = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
        // Level 12 holds the game clock during its ending: the fade runs on scaled real time.
        if (game && game->m_LevelLinking.GetCurrentLevelNum() == 12 && g_pSysInterface)
            delta = g_pSysInterface->m_fRealTimeDelta * g_pSysInterface->Get_TimeMultiplier();
        m_fFadeBlend += delta;
        if (m_fFadeBlend >= 1.0f) {
            m_fFadeBlend = 1.0f;
            // The state is cleared before the call, so the next frame's fade does not complete the
            // mission again.
            m_eFadeState = 0;
            MissionCompleted2();
        }
        if (m_pInventoryPFSet)
            m_pInventoryPFSet->SetfBlend(m_fFadeBlend);
    }
}

bool ZTK3LevelControl::DeathDelayOver() const
{
    if (!(m_fPlayerDeathTime > 0.0f))
        return false;
    // Death at 10.5 s is tick 10752. At multiplier 1 the delay is 7168 ticks, so the result turns
    // true after tick 17920; at multiplier 2 the delay doubles to 14336.
    const int32_t elapsed = GameTicks() - int32_t(m_fPlayerDeathTime * 1024.0f);
    const float multiplier = g_pSysInterface ? g_pSysInterface->Get_TimeMultiplier() : 1.0f;
    return elapsed > int32_t(multiplier * float(kDeathDelaySeconds) * 1024.0f);
}

void ZTK3LevelControl::FrameUpdate()
{
    PostFilterFade();
    if (DeathDelayOver())
        MissionFailed("AllLevels/Interface/MissionFailed/TeskerDied");
    // The debug route ticks off objectives 1 to 6 and calls MissionCompleted2 directly, without
    // waiting for the fade in.
    if (a_CompleteLevel.Digital() && CConfiguration::m_bCheatsEnabled) {
        for (int n = 1; n <= 6; ++n)
            CompleteObjective(n, true);
        MissionCompleted2();
    }
    ZTK3GameData* game = FrameGameData();
    const ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    const bool pictureHeld = render && (render->m_lCutSequenceCount != 0 || render->m_bVideo != 0);
    // The cast drops the fraction, so a tension of 90.9 passes as 90, still below kActionThreat.
    // Without game data the threat is 0.
    MusicFrameUpdate(game ? int(game->m_fTension) : 0, pictureHeld, render != nullptr);
    // 5120 ticks are five seconds of game time. The flag is cleared first, so the notice gets one
    // chance even if there is no HUD to show it.
    if (m_bShowNotoriety && GameTicks() > 5120) {
        m_bShowNotoriety = false;
        ZOSD* osd = ZOSD::Instance();
        if (osd && game) {
            ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
            const char* label = texts ? texts->GetResourceText("AllLevels/Info/", "PlayThroughNotoriety") : nullptr;
            char line[256];
            // A missing text leaves the label empty and the number is still shown; a line too long
            // for the buffer is cut off.
            SDL_snprintf(line, sizeof line, "%s %d/100", label ? label : "", game->m_LevelLinking.GetNotoriety());
            osd->AddInfo(line, 1);
            sStatStruct last{};
            // The second line appears only if statistics are found under the current level's name.
            if (game->m_LevelLinking.GetStatistics(game->m_LevelLinking.GetCurrentLevelName(), last)) {
                label = texts ? texts->GetResourceText("AllLevels/Info/", "LastMissionNotoriety") : nullptr;
                SDL_snprintf(line, sizeof line, "%s %u/100", label ? label : "", last.notoriety);
                osd->AddInfo(line, 1);
            }
        }
    }
}
