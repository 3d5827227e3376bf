// The live mission rating for the mods' rating query: the running mission's statistics rated as
// the mission's end would rate them, named from the news texts of the first mission's folder,
// and the reasons that lower it.
#include "host/launcher/devtools/debugoverlay.h"

#include "engine/foundation/fszip.h"
#include "engine/foundation/sysfile.h"
#include "engine/foundation/sysmem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/scene.h"
#include "engine/scene/textres.h"
#include "game/campaign/campaignrecord.h"
#include "game/campaign/portlivestats.h"
#include "game/campaign/ratingsystem.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "host/hostalloc.h"

#include <SDL3/SDL.h>

namespace {

constexpr const char* kRatingArchive = "cdrom0:\\SCENES\\M01\\M01_NEWS.ZIP;1";
constexpr const char* kRatingMember = "*M01_news.LOC";
// A news table is some tens of kilobytes; anything past this is not one.
constexpr int32_t kRatingTextsMax = 4 << 20;

struct SRatingTextsState {
    bool m_bTried;
    ResourceCollection* m_pTexts;   // host memory: it outlives engine restarts
};
SRatingTextsState s_RatingTexts{false, nullptr};

// The news member read whole into a text table; null when the archive, the member or its
// bytes are missing.
ResourceCollection* RatingTextsRead()
{
    if (!g_pSysFile)
        return nullptr;
    const MYSTR path = g_pSysFile->ConvertFilename(kRatingArchive);
    ZSysMemHostScope host;
    FsZip_t* zip = HostNew<FsZip_t>();
    if (!zip)
        return nullptr;
    ResourceCollection* texts = nullptr;
    if (zip->initFS(path.GetText(), IOFS_READ) != 0 && zip->IsOpen()) {
        const int32_t size = zip->GetSize(kRatingMember);
        if (size > 0 && size <= kRatingTextsMax) {
            char* bytes = static_cast<char*>(SDL_malloc(size_t(size)));
            if (bytes && zip->Load(kRatingMember, bytes, size, 0) == size) {
                texts = HostNew<ResourceCollection>();
                if (texts && !texts->SetTable(bytes, uint32_t(size))) {
                    HostDelete(texts);
                    texts = nullptr;
                }
            }
            SDL_free(bytes);
        }
        zip->unloadFS();
    }
    HostDelete(zip);
    if (!texts)
        SDL_Log("debug ui: no rating texts in %s", kRatingArchive);
    return texts;
}

// Looked for once per overlay life, found or not.
ResourceCollection* RatingTexts()
{
    if (!s_RatingTexts.m_bTried) {
        s_RatingTexts.m_bTried = true;
        s_RatingTexts.m_pTexts = RatingTextsRead();
    }
    return s_RatingTexts.m_pTexts;
}

ZTK3LevelControl* RatingLevelControl()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->GetLevelControl() : nullptr;
}

// A main mission scene runs: game data with a player and a level control, the scene loaded,
// and its name a "_main" one that is not a hideout.
bool RatingMissionRuns()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (!game || !game->GetPlayer(0) || !game->GetLevelControl())
        return false;
    if (!g_pEngineData || !g_pEngineData->m_pScene || !g_pEngineData->m_pScene->m_bLoaded)
        return false;
    const char* scene = g_pEngineData->GetSceneName();
    return scene && SDL_strcasestr(scene, "_main") && !SDL_strcasestr(scene, "hideout");
}

}  // namespace

bool DebugUiMissionRating(char* name, int size, bool* suitLost)
{
    if (name && size > 0)
        name[0] = '\0';
    if (suitLost)
        *suitLost = false;
    if (!RatingMissionRuns())
        return false;
    sStatStruct stats;
    PortLiveRatingStats(*RatingLevelControl(), &stats);
    static const ZRatingSystem rating;
    rating.CalculateRating(&stats);
    stats.special_rating = 0;
    const uint32_t special = rating.CalculateSpecialRating(&stats);
    char key[96];
    if (special != 0)
        SDL_snprintf(key, sizeof key, "NewsPaper/Statistics/Rating/SpecialRating%u", special);
    else
        SDL_snprintf(key, sizeof key, "NewsPaper/Statistics/Rating/%ux%u", stats.violence_rating, stats.noise_rating);
    ResourceCollection* texts = RatingTexts();
    const char* text = texts ? texts->GetResourceText(key) : nullptr;
    if (!text || !*text)
        text = "Rating unavailable";
    if (name && size > 0) {
        SDL_strlcpy(name, text, size_t(size));
        for (char* c = name; *c; ++c)
            *c = char(SDL_toupper(static_cast<unsigned char>(*c)));
    }
    if (suitLost)
        *suitLost = stats.suit_left_on_level != 0;
    return true;
}

int DebugUiRatingReasons(SDebugUiRatingReason* reasons, int max)
{
    ZTK3LevelControl* level = RatingLevelControl();
    if (!level || !reasons || max <= 0)
        return 0;
    sStatStruct s;
    PortLiveRatingStats(*level, &s);
    const int difficulty = static_cast<ZTK3GameData*>(g_pGameData)->GetDifficulty();
    const struct {
        const char* label;
        uint32_t count;
    } lines[kDebugUiRatingReasons] = {
        {"WITNESSES", s.witnesses},
        {"BODIES FOUND", s.bodies_found + (difficulty > 1 ? s.sedated_bodies_found : 0u)},
        {"SEDATED BODIES FOUND", s.sedated_bodies_found},
        {"CAUGHT ON CAMERA", s.caught_on_tape},
        {"COVER BLOWN", s.cover_blown},
        {"FRISKS FAILED", s.frisk_failed},
        {"WEAPONS LEFT", difficulty == 3 ? s.custom_weapons_left_on_level : 0u},
        {"SUIT LEFT", difficulty == 3 ? s.suit_left_on_level : 0u},
        {"INNOCENTS KILLED", s.innocents_killed},
        {"INNOCENTS WOUNDED", s.innocents_wounded},
        {"ENEMIES KILLED", s.enemies_killed},
        {"ENEMIES WOUNDED", s.enemies_wounded},
        {"POLICE KILLED", s.policemen_killed},
        {"POLICE WOUNDED", s.policemen_wounded},
    };
    int written = 0;
    for (const auto& line : lines) {
        if (written == max)
            break;
        if (line.count == 0)
            continue;
        SDL_strlcpy(reasons[written].m_szName, line.label, sizeof reasons[written].m_szName);
        reasons[written].m_iCount = int(line.count > 0x7FFFFFFFu ? 0x7FFFFFFFu : line.count);
        ++written;
    }
    return written;
}

void DebugUiRatingReset()
{
    if (s_RatingTexts.m_pTexts) {
        ZSysMemHostScope host;
        HostDelete(s_RatingTexts.m_pTexts);
    }
    s_RatingTexts = {false, nullptr};
}
