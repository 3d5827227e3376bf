// The PC text test: on frame 300 of scenario "news" the mission statistics named by
// KELVANE_PCTEXT_STATS are raised, the open objectives and the mission completed, and the
// level's news scene requested, so that the news texts can be read.
#include "engine/scene/enginedatabase.h"
#include "game/campaign/campaignrecord.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "host/launcher/selftests/selftestharness.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstddef>
#include <cstring>

namespace {

struct SPcTextTest {
    SSelfTestSwitch m_Switch;
    uint32_t m_lFrame;
};

SPcTextTest s_PcTextTest;

constexpr int kPcTextObjectives = 8;
constexpr size_t kPcTextStatsChars = 511;
constexpr int kPcTextNameChars = 63;

struct SPcTextCounter {
    const char* m_pszName;
    uint32_t sStatStruct::*m_pField;
};

constexpr SPcTextCounter kPcTextCounters[] = {
    {"Witnesses", &sStatStruct::witnesses},
    {"CleanKills", &sStatStruct::clean_kills},
    {"AccidentKills", &sStatStruct::accident_kills},
    {"InnocentsKilled", &sStatStruct::innocents_killed},
    {"EnemiesKilled", &sStatStruct::enemies_killed},
    {"PoliceMenKilled", &sStatStruct::policemen_killed},
    {"BodiesHidden", &sStatStruct::bodies_hidden},
    {"BodiesFound", &sStatStruct::bodies_found},
};

// One "name=value" entry of `length` characters; an entry without "=" is skipped.
void PcTextRaise(const char* entry, size_t length)
{
    const char* equals = static_cast<const char*>(std::memchr(entry, '=', length));
    if (!equals)
        return;
    const size_t nameLength = size_t(equals - entry);
    const int shown = nameLength > size_t(kPcTextNameChars) ? kPcTextNameChars : int(nameLength);
    char value[32] = {};
    SDL_strlcpy(value, equals + 1, SDL_min(sizeof(value), length - nameLength));
    for (const SPcTextCounter& counter : kPcTextCounters) {
        if (SDL_strlen(counter.m_pszName) == nameLength && SDL_strncasecmp(counter.m_pszName, entry, nameLength) == 0) {
            const int raise = SDL_atoi(value);
            ZTK3LevelControl::m_stats.*counter.m_pField += uint32_t(raise);
            SDL_Log("pctext test: %.*s += %d", shown, entry, raise);
            return;
        }
    }
    SDL_Log("pctext test: no counter %.*s", shown, entry);
}

void PcTextRaiseStats()
{
    const char* variable = SDL_getenv("KELVANE_PCTEXT_STATS");
    if (!variable)
        return;
    char stats[kPcTextStatsChars + 1];
    SDL_strlcpy(stats, variable, sizeof(stats));
    for (const char* entry = stats; *entry;) {
        const char* comma = SDL_strchr(entry, ',');
        const size_t length = comma ? size_t(comma - entry) : SDL_strlen(entry);
        PcTextRaise(entry, length);
        entry += length + (comma ? 1 : 0);
    }
}

void PcTextNews(ZTK3LevelControl* level)
{
    const char* code = SelfTestLevelName();
    char news[64];
    SDL_snprintf(news, sizeof(news), "%s/%s_news", code, code);
    SDL_Log("pctext test: completing %s, then %s", code, news);
    PcTextRaiseStats();
    for (int objective = 1; objective <= kPcTextObjectives; ++objective) {
        if (level->ObjectiveExists(objective, false) && !level->IsObjectiveCompleted(objective))
            level->CompleteObjective(objective, true);
    }
    level->MissionCompleted2();
    if (g_pEngineData && g_pEngineData->m_pScene)
        g_pEngineData->LoadScene(news);
}

}  // namespace

// The frame function past the idle check, kept out of line so that an idle frame costs a call
// and a flag read.
[[gnu::noinline]] static void PcTextTestStep()
{
    SPcTextTest& t = s_PcTextTest;
    if (SDL_strcmp(SelfTestSwitchRead(t.m_Switch, "KELVANE_PCTEXT_TEST"), "news") != 0)
        return;
    if (SelfTestGate(t.m_lFrame) && t.m_lFrame == 300) {
        auto* game = static_cast<ZTK3GameData*>(g_pGameData);
        PcTextNews(game->GetLevelControl());
    }
}

void PcTextTestFrame()
{
    if (!SelfTestSwitchIdle(s_PcTextTest.m_Switch))
        PcTextTestStep();
}

void PcTextTestReset()
{
    s_PcTextTest = SPcTextTest{};
}
