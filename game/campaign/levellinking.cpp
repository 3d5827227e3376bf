/*
 * Keeps the campaign's progress: a profile with one record per difficulty for the level reached,
 * flags of unlocked and completed levels, money, notoriety and statistics. The constructor loads
 * the profile from the global store and the destructor writes it back; in between, methods edit
 * the record that Active() picks, and some of them also write at once. Levels are handled as row
 * numbers of the level table. Completing a level sets a scene state, and GetNextSceneName steps
 * that state and turns it into a scene name, guided by which table columns are filled.
 */
#include "game/campaign/levellinking.h"

#include "engine/foundation/globalcom.h"
#include "engine/foundation/sysinterface.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <climits>
#include <cstring>

// The row index is the level number used throughout, and it follows the order of play, not the
// digits of the name: "M06" is level 5 and "M02" is level 6. Stored records and flag bits hold
// these numbers, so moving a row would change what existing profiles mean.
const char* ZLevelLinking::s_asLevelname[kLevelCount][kLevelColumns] = {
    {"M00", "", "M00/M00_Intro", "", "", "", "1", ""},
    {"M01", "M03", "M01/M01_Premission", "1", "1", "", "1", "1"},
    {"M03", "M04", "M03/M03_Premission", "1", "1", "", "1", "1"},
    {"M04", "M05", "M04/M04_Premission", "1", "1", "", "1", "1"},
    {"M05", "M06", "M05/M05_Premission", "1", "1", "", "1", "1"},
    {"M06", "M02", "M06/M06_Premission", "1", "1", "", "1", "1"},
    {"M02", "M08", "M02/M02_Premission", "1", "1", "", "1", "1"},
    {"M08", "M09", "M08/M08_Premission", "1", "1", "", "1", "1"},
    {"M09", "M10", "M09/M09_Premission", "1", "1", "", "1", "1"},
    {"M10", "M11", "M10/M10_Premission", "1", "1", "", "1", "1"},
    {"M11", "M12", "M11/M11_Premission", "1", "1", "", "1", "1"},
    {"M12", "M13", "M12/M12_Premission", "1", "1", "", "1", "1"},
    {"M13", "", "M13/M13_Intro", "", "", "", "", ""},
};

// Rows with fewer than three names are filled up with null pointers, so a reader must check for
// null.
const char* const ZLevelLinking::s_asActionNames[kActionRows][3] = {
    {"MoveLeft"}, {"MoveRight"}, {"MoveUp"}, {"MoveDown"}, {"Run"}, {"ReloadWeapon"}, {"FireWeapon"},
    {"FireWeapon2"}, {"CrouchSneak"}, {"UseAction"}, {"DropItem", "ThrowItem"}, {"ToggleCamera"},
    {"CameraZoomIn"}, {"CameraZoomOut"}, {"Holster"}, {"InventoryMenuOpen", "InventoryMenuClose"},
    {"PickupFast"}, {"PickupMenuOpen", "PickupMenuClose"}, {"ActionMenuFast"},
    {"ActionMenuOpen", "ActionMenuClose", "ContainerMenuClose"}, {"IngameMenu"}, {"Briefing"}, {"Map"},
    {"ZW_DOWN", "MenuDown", "StatOut"}, {"ZW_UP", "MenuUp", "StatIn"}, {"ZW_LEFT", "MenuLeft", "MapNext"},
    {"ZW_RIGHT", "MenuRight", "MapPrev"}, {"ZW_SELECT"}, {"ZW_CANCEL", "Back", "CancelExit"}, {"Accept"},
    {"Enter", "StatContinue", "MapSelect"}, {"DropVideo", "DropCutSequence"},
};

namespace {

// A row outside the table counts as empty, so callers may pass a last completed level of -1
// unchecked.
bool ColumnSet(int row, int column)
{
    if (row < 0 || row >= ZLevelLinking::kLevelCount)
        return false;
    const char* text = ZLevelLinking::s_asLevelname[row][column];
    return text && text[0] != '\0';
}

const char* Column(int row, int column)
{
    if (row < 0 || row >= ZLevelLinking::kLevelCount)
        return nullptr;
    const char* text = ZLevelLinking::s_asLevelname[row][column];
    return text ? text : "";
}

bool Option(const char* name, const char** value)
{
    return g_pSysInterface && g_pSysInterface->GetOption(name, value);
}

// Case-insensitive substring search.
bool Contains(const char* text, const char* part)
{
    if (!text || !part || !part[0])
        return false;
    const size_t n = SDL_strlen(part);
    for (const char* p = text; *p; ++p)
        if (SDL_strncasecmp(p, part, n) == 0)
            return true;
    return false;
}

}  // namespace

void sProfileHeader::SetName(const char* name)
{
    SDL_strlcpy(profile_name, name ? name : "", sizeof profile_name);
    profile_name[sizeof profile_name - 1] = '\0';
}

// The game options object does not exist yet: the stored words are kept as they are.
void sProfileHeader::SaveOptions() {}
void sProfileHeader::LoadOptions() {}

ZLevelLinking::ZLevelLinking()
{
    // The defaults go in first, since ReadGlobals leaves the record alone when the store has no
    // entry for it.
    InitializeRecord();
    ReadGlobals();
    if (g_bAddDefaultWeapons) {
        g_bAddDefaultWeapons = false;
        AddDefaultAvailableWeapons();
    }
}

ZLevelLinking::~ZLevelLinking()
{
    WriteGlobals();
}

void ZLevelLinking::InitializeRecord()
{
    std::memset(&m_Profile, 0, sizeof m_Profile);
    for (sDifficultyRecord& d : m_Profile.difficulties) {
        // IsGameInProgress takes -1 to mean that no game was started; Clear sets 0 instead, which
        // counts as a game in progress.
        d.current_level = -1;
        d.next_scene_name_type = kSceneLevelStart;
        d.money = 75000;
    }
    for (sProfileHeader::sButton& b : m_Profile.button_config)
        b = {-1, -1};
    m_iItemCursor = 0;
}

bool ZLevelLinking::ReadGlobals()
{
    if (!g_pGlobalCom || !g_pGlobalCom->Exists(kStoreName, 0))
        return false;
    g_pGlobalCom->GetVal(kStoreName, reinterpret_cast<int*>(&m_Profile), sizeof m_Profile);
    // The bad number is only logged and stays in the profile; Active() maps it to record 0 on each
    // access.
    if (m_Profile.difficulty < 0 || m_Profile.difficulty >= sProfileHeader::kDifficulties)
        SDL_Log("campaign: the profile's difficulty %d is not 0 to 3; rookie's record is used", m_Profile.difficulty);
    return true;
}

bool ZLevelLinking::WriteGlobals()
{
    if (!g_pGlobalCom) {
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "campaign: no global store; the record is not kept");
        return false;
    }
    g_pGlobalCom->SetVal(kStoreName, reinterpret_cast<const int*>(&m_Profile), sizeof m_Profile / 4);
    return true;
}

sDifficultyRecord& ZLevelLinking::Active()
{
    const int d = m_Profile.difficulty;
    return m_Profile.difficulties[d >= 0 && d < sProfileHeader::kDifficulties ? d : 0];
}

const sDifficultyRecord& ZLevelLinking::Active() const
{
    const int d = m_Profile.difficulty;
    return m_Profile.difficulties[d >= 0 && d < sProfileHeader::kDifficulties ? d : 0];
}

void ZLevelLinking::Init(int difficulty, const char* profileName, bool clear)
{
    // Clear must come first: it empties the profile name and leaves the difficulty at 1, and the
    // lines after it replace both.
    if (clear)
        Clear();
    m_Profile.difficulty = difficulty;
    m_Profile.SetName(profileName);
    m_Profile.SaveOptions();
    WriteGlobals();
}

void ZLevelLinking::Clear()
{
    m_Profile.profile_name[0] = '\0';
    m_Profile.training_completed = 0;
    m_Profile.next_scene_hideout = 0;
    for (int d = 0; d < sProfileHeader::kDifficulties; ++d) {
        sDifficultyRecord& r = m_Profile.difficulties[d];
        std::memset(&r, 0, sizeof r);
        // Bit n stands for level n, so 2 unlocks just level 1, "M01".
        r.unlocked_levels_flags = 2;
        r.current_level = 0;
        r.next_scene_name_type = kSceneLevelStart;
        r.money = 75000;
        // The difficulty moves to d before AddDefaultItems is called, so that Active() is the
        // record just reset.
        m_Profile.difficulty = d;
        WriteGlobals();
        AddDefaultItems();
    }
    m_Profile.difficulty = 1;
    WriteGlobals();
}

bool ZLevelLinking::IsGameInProgress() const
{
    return SDL_strcasecmp(m_Profile.profile_name, "SingleSceneRun") != 0 && Active().current_level != -1;
}

void ZLevelLinking::SetDifficulty(int difficulty)
{
    m_Profile.difficulty = difficulty;
    WriteGlobals();
}

int ZLevelLinking::LevelNameToNum(const char* name)
{
    if (!name)
        return -1;
    for (int i = 0; i < kLevelCount; ++i)
        if (s_asLevelname[i][kColLevel] && SDL_strcasecmp(s_asLevelname[i][kColLevel], name) == 0)
            return i;
    return -1;
}

const char* ZLevelLinking::LevelNumToName(int level)
{
    return level >= 0 && level < kLevelCount ? s_asLevelname[level][kColLevel] : nullptr;
}

bool ZLevelLinking::IsDemo()
{
    const char* tag = nullptr;
    return Option("BuildTag", &tag) && tag && SDL_strcasecmp(tag, "Demo") == 0;
}

bool ZLevelLinking::IsTagged()
{
    const char* tag = nullptr;
    // Any tag other than "Demo" counts; with no tag set, both this and IsDemo give false.
    return Option("BuildTag", &tag) && !(tag && SDL_strcasecmp(tag, "Demo") == 0);
}

int ZLevelLinking::LevelNumToStatNum(int level)
{
    if (level < 0 || level >= kLevelCount)
        return -1;
    if (level == 0)
        return 0;
    // In a tagged build the levels after 0 move down by one: level 12 is entry 11 there and entry
    // 12 elsewhere. Level 0 gives 0 in both, so in a tagged build it has the same number as level
    // 1, and GetStatistics turns level 0 away before using it.
    return level - 1 + (IsTagged() ? 0 : 1);
}

int ZLevelLinking::LevelNameToStatNum(const char* name)
{
    return LevelNumToStatNum(LevelNameToNum(name));
}

bool ZLevelLinking::IsStatGiving(int level)
{
    return level != 0 || !IsTagged();
}

int ZLevelLinking::SetCurrentLevel(int level)
{
    if (level < 0 || level >= kLevelCount)
        return -1;
    sDifficultyRecord& r = Active();
    r.next_scene_name_type = kSceneLevelStart;
    // With -1 here, NextSceneType finds no postmission or news scene of an earlier mission to
    // show.
    r.last_completed_level = -1;
    r.current_level = level;
    WriteGlobals();
    return 0;
}

int ZLevelLinking::SetCurrentLevel(const char* name)
{
    return SetCurrentLevel(LevelNameToNum(name));
}

const char* ZLevelLinking::GetNextLevelName(bool advance)
{
    sDifficultyRecord& r = Active();
    const int last = r.last_completed_level;
    if (last < 0) {
        if (advance)
            r.current_level = 1;
        return s_asLevelname[1][kColLevel];
    }
    // Level 12 is the last row, so nothing follows it and last + 1 would leave the table.
    if (last > 11)
        return nullptr;
    if (advance)
        r.current_level = last + 1;
    WriteGlobals();
    return s_asLevelname[last + 1][kColLevel];
}

void ZLevelLinking::CompleteCurrentLevel()
{
    sDifficultyRecord& r = Active();
    const int cur = r.current_level;
    if (cur < 0 || cur >= kLevelCount) {
        SDL_Log("campaign: the current level %d is not 0 to 12; nothing is completed", cur);
        return;
    }
    r.completed_levels_flags |= 1u << cur;
    // The unlock column is searched for each level's name: completing level 1 finds "M03", row 2,
    // and sets bit 2, so unlocked flags of 2 become 6.
    for (int j = 0; j < kLevelCount; ++j)
        if (Contains(Column(cur, kColUnlocks), Column(j, kColLevel)))
            r.unlocked_levels_flags |= 1u << j;
    r.last_completed_level = cur;
    // These two flags belong to the profile and not to a difficulty's record, so finishing level 0
    // on one difficulty marks it done for the others too.
    if (cur == 0 && !IsDemo()) {
        m_Profile.training_completed = 1;
        m_Profile.next_scene_hideout = 1;
    }
    // GetNextSceneName steps the state before using it, so the value stored here is the scene
    // taken as just shown: kSceneMain leads on to the postmission or news scene, while kSceneNews
    // goes past both to kSceneFirst.
    r.next_scene_name_type = cur == 0 && IsTagged() ? kSceneNews : kSceneMain;
    // After level 12 play goes round to level 1, not 0, while last_completed_level keeps 12 for
    // GetNextSceneName to see.
    r.current_level = cur == 12 ? 1 : cur + 1;
    WriteGlobals();
}

void ZLevelLinking::UncompleteLevel(int level)
{
    // The range check keeps the shift within 32 bits. Clearing bit 0 does not change
    // IsCompleted(0), which looks at training_completed.
    if (level >= 0 && level < 32)
        Active().completed_levels_flags &= ~(1u << level);
}

bool ZLevelLinking::IsCompleted(int level) const
{
    if (level == 0)
        return m_Profile.training_completed != 0;
    if (level < 0 || level >= kLevelCount)
        return false;
    return (Active().completed_levels_flags >> level) & 1u;
}

bool ZLevelLinking::IsCompleted(const char* name) const
{
    return IsCompleted(LevelNameToNum(name));
}

// Works out the state after t without storing it. The full round is kSceneFirst, kSceneBriefing,
// kSceneExtra, kSceneMain, kScenePostmission, kSceneNews and back to kSceneFirst, and steps with
// an empty column are passed over. The NoBriefing option cuts from the scenes before the level
// straight to kSceneMain. from0 falls back to kSceneFirst whatever the columns hold, so there is a
// result even for levels outside the table.
int ZLevelLinking::NextSceneType(int t) const
{
    const sDifficultyRecord& r = Active();
    const int cur = r.current_level;
    const int last = r.last_completed_level;
    const bool noBriefing = Option("NoBriefing", nullptr);
    // Each state names the next one whose scene is set, falling through the later states' rules.
    const auto from0 = [&] {
        return ColumnSet(last, kColPostmission) ? kScenePostmission : ColumnSet(last, kColNews) ? kSceneNews : kSceneFirst;
    };
    const auto from5 = [&] { return ColumnSet(cur, kColLevel) ? kSceneMain : from0(); };
    const auto from3 = [&] {
        if (noBriefing)
            return int(kSceneMain);
        return ColumnSet(cur, kColExtraScene) ? int(kSceneExtra) : from5();
    };
    const auto from2 = [&] {
        if (noBriefing)
            return int(kSceneMain);
        return ColumnSet(cur, kColBriefing) ? int(kSceneBriefing) : from3();
    };
    switch (t) {
    case kSceneMain:
        return from0();
    case kScenePostmission:
        return ColumnSet(last, kColNews) ? kSceneNews : kSceneFirst;
    case kSceneNews:
        return kSceneFirst;
    case kSceneFirst:
        return from2();
    case kSceneBriefing:
        return from3();
    case kSceneExtra:
        return from5();
    case kSceneIntroMovie:
        return noBriefing ? kSceneMain : kSceneIntroMovie;
    case kSceneLevelStart:
        if (noBriefing)
            return kSceneMain;
        return ColumnSet(cur, kColFirstScene) ? int(kSceneFirst) : from2();
    default:
        return t;
    }
}

void ZLevelLinking::IncNextSceneType()
{
    sDifficultyRecord& r = Active();
    r.next_scene_name_type = NextSceneType(r.next_scene_name_type);
    WriteGlobals();
}

const char* ZLevelLinking::GetNextSceneName()
{
    // The stored state moves on with the call, so this must be called once per scene change and
    // not just to look. The result may point into m_szSceneName, which the next call overwrites,
    // and is empty when no scene follows.
    IncNextSceneType();
    sDifficultyRecord& r = Active();
    const char* cur = LevelNumToName(r.current_level);
    const char* last = LevelNumToName(r.last_completed_level);
    m_szSceneName[0] = '\0';
    // A record whose levels are outside the table names no scene (a profile may be edited by hand).
    const auto needs = [&](const char* name, const char* which) {
        if (!name)
            SDL_Log("campaign: the %s level is not 0 to 12; no scene follows", which);
        return name != nullptr;
    };
    switch (r.next_scene_name_type) {
    case kSceneMain:
        if (needs(cur, "current"))
            SDL_snprintf(m_szSceneName, sizeof m_szSceneName, "%s/%s_MAIN", cur, cur);
        break;
    case kSceneFirst:
        if (r.last_completed_level == 12) {
            // Taking last_completed_level off 12 keeps this scene from being given again on the
            // next pass through kSceneFirst.
            r.last_completed_level = 1;
            return "TeskerAshentally";
        }
        if (!needs(cur, "current"))
            break;
        SDL_strlcpy(m_szSceneName, Column(r.current_level, kColFirstScene), sizeof m_szSceneName);
        // With kSceneBriefing stored, the next call goes on from there to the extra scene or the
        // level itself and does not give the briefing scene.
        r.next_scene_name_type = kSceneBriefing;
        WriteGlobals();
        break;
    case kSceneBriefing:
        if (needs(cur, "current"))
            SDL_snprintf(m_szSceneName, sizeof m_szSceneName, "%s/%s_briefing", cur, cur);
        break;
    case kScenePremission:
        return szWeaponFileName;
    case kSceneExtra:
        if (needs(cur, "current"))
            SDL_strlcpy(m_szSceneName, Column(r.current_level, kColExtraScene), sizeof m_szSceneName);
        break;
    case kSceneNews:
        if (needs(last, "last completed"))
            SDL_snprintf(m_szSceneName, sizeof m_szSceneName, "%s/%s_News", last, last);
        break;
    case kScenePostmission:
        if (needs(last, "last completed"))
            SDL_snprintf(m_szSceneName, sizeof m_szSceneName, "%s/%s_postmission", last, last);
        break;
    case kSceneIntroMovie:
        // NextSceneType leaves kSceneIntroMovie as it is unless NoBriefing is set, so the state
        // must move on here or the movie would follow itself.
        r.next_scene_name_type = kSceneLevelStart;
        return szIntroMovie;
    case kSceneSaveAndContinue:
        // Without NoBriefing, three calls in a row give "saveandcontinue", the intro movie and
        // then the current level's first scene, if it has one.
        r.next_scene_name_type = kSceneIntroMovie;
        WriteGlobals();
        return "saveandcontinue";
    default:
        break;
    }
    return m_szSceneName;
}

bool ZLevelLinking::GetNextSceneHideout(bool clear)
{
    const bool hideout = m_Profile.next_scene_hideout;
    if (clear)
        m_Profile.next_scene_hideout = 0;
    return hideout;
}

bool ZLevelLinking::GetStatistics(const char* name, sStatStruct& out) const
{
    const int level = LevelNameToNum(name);
    if (level == 0) {
        // Level 0 has statistics only in a build that is untagged or tagged "Demo", and its
        // completion is read from training_completed, not from the flags.
        if (IsTagged() || uint8_t(m_Profile.training_completed) != 1)
            return false;
    } else if (level < 0 || level >= kLevelCount || !((Active().completed_levels_flags >> level) & 1u)) {
        return false;
    }
    const int stat = LevelNumToStatNum(level);
    if (stat < 0 || stat >= sDifficultyRecord::kLevels)
        return false;
    out = Active().stats[stat];
    return true;
}

bool ZLevelLinking::GetStatistics(int level, sStatStruct& out) const
{
    return GetStatistics(LevelNumToName(level), out);
}

void ZLevelLinking::SetStatistics(const sStatStruct& statistics)
{
    sDifficultyRecord& r = Active();
    if (r.current_level == 0)
        m_Profile.training_completed = 1;
    const int level = int32_t(statistics.current_level);
    const char* name = LevelNumToName(level);
    if (!name) {
        SDL_Log("campaign: statistics of level %d are not kept (not 0 to 12)", level);
        return;
    }
    sStatStruct known;
    // For levels from 1 on, a level is new while its completed bit is clear. A replay replaces the
    // entry without raising num_stats, and so would a first run whose statistics arrive after
    // CompleteCurrentLevel.
    if (!GetStatistics(name, known))
        r.num_stats += 1;
    const int stat = LevelNameToStatNum(name);
    if (stat < 0 || stat >= sDifficultyRecord::kLevels)
        return;
    r.stats[stat] = statistics;
    WriteGlobals();
}

int ZLevelLinking::GetTeskerTotalMoney() const
{
    int64_t total = 0;
    for (const sStatStruct& s : Active().stats)
        total += s.money;
    return total > INT_MAX ? INT_MAX : int(total);
}

void ZLevelLinking::IncMoney(int delta)
{
    int32_t& money = Active().money;
    // The sum is made in 64 bits so that it cannot overflow, then held between 0 and INT_MAX:
    // 75000 with a delta of -80000 gives 0. The new amount stays in memory until a later
    // WriteGlobals, at the latest in the destructor.
    const int64_t sum = int64_t(money) + delta;
    money = sum < 0 ? 0 : sum > INT_MAX ? INT_MAX : int32_t(sum);
}

void ZLevelLinking::IncNotoriety(int delta)
{
    int32_t& notoriety = Active().notoriety;
    const int64_t sum = int64_t(notoriety) + delta;
    notoriety = sum < 0 ? 0 : sum > 100 ? 100 : int32_t(sum);
}

void ZLevelLinking::BuyIntel(int level)
{
    sDifficultyRecord& r = Active();
    if (r.current_level >= 0 && r.current_level < kLevelCount)
        r.bought_intels[r.current_level] = int8_t(level);
}

bool ZLevelLinking::IsIntelBought(int level) const
{
    const sDifficultyRecord& r = Active();
    if (r.current_level < 0 || r.current_level >= kLevelCount)
        return false;
    // A higher intel level covers the lower ones: with 2 bought, both 1 and 2 count as bought.
    return r.bought_intels[r.current_level] >= level;
}

// Saves are counted in the statistics entry of the current level's statistics number, where
// the mission's statistics are stored and read.
void ZLevelLinking::IncNumOfSaves()
{
    sDifficultyRecord& r = Active();
    const int stat = LevelNumToStatNum(r.current_level);
    if (stat < 0 || stat >= sDifficultyRecord::kLevels)
        return;
    r.stats[stat].num_saves += 1;
}

int ZLevelLinking::GetNumOfSaveGamesAllowed() const
{
    // Indexed by difficulty, so 2 gives 3 saves; a difficulty out of range uses entry 0, just as
    // Active() falls back to record 0.
    static constexpr int kAllowed[sProfileHeader::kDifficulties] = {-1, 7, 3, 0};
    const int d = m_Profile.difficulty;
    return kAllowed[d >= 0 && d < sProfileHeader::kDifficulties ? d : 0];
}
