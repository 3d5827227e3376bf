/*
 * Creates and frees the services of the game data, gives the default versions of its hooks, and
 * turns button names into prompts. The constructor and destructor manage the boid system, the ref
 * table and the global strip table, while GetStats makes the statistics on first use.
 * InsertIconsInText scans a text for names in braces and passes each to the virtual AddIconToText,
 * whose version here appends what GetIcon returns.
 */
#include "engine/scene/gamedata.h"

#include "engine/actors/boid.h"
#include "engine/foundation/fataltrap.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/utf8.h"
#include "engine/foundation/zstring.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamestats.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "host/input/inputprompts.h"
#include "host/input/sysinput.h"
#include "host/pcdata/pcdata.h"
#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>

#include <cstring>

ZGameData* g_pGameData = nullptr;
SStripDB* g_pSTRIPDB = nullptr;

namespace {

// Frees from the inside out: each buffer, its entry, the array, then the table. Null entries are
// skipped, and buffers must come from new[], as delete[] releases them.
void FreeStripDB()
{
    if (!g_pSTRIPDB)
        return;
    for (int i = 0; i < g_pSTRIPDB->m_nCount; ++i) {
        if (SStripEntry* entry = g_pSTRIPDB->m_ppEntries[i]) {
            delete[] entry->m_pBuffer;
            delete entry;
        }
    }
    delete[] g_pSTRIPDB->m_ppEntries;
    delete g_pSTRIPDB;
    g_pSTRIPDB = nullptr;
}

}  // namespace

// The menu elements and the audio on-screen display are set by the game's derived class and the
// menu events; they stay null until then.
ZGameData::ZGameData()
{
    m_pBoidSystem = new ZBoidSystem();
    m_pRefs = new REFTAB(16, 0);
    // The table is global, so one left from earlier is freed before a new, empty one replaces it.
    FreeStripDB();
    g_pSTRIPDB = new SStripDB();
}

ZGameData::~ZGameData()
{
    delete m_pRefs;
    m_pRefs = nullptr;
    delete m_pBoidSystem;
    m_pBoidSystem = nullptr;
    // Still null if GetStats never ran, and deleting null does nothing. The menu elements, the
    // players and the audio display are not deleted here.
    delete m_pStats;
    m_pStats = nullptr;
    FreeStripDB();
}

void ZGameData::LoadSave(ISerializerStream& stream, bool)
{
    m_bLoading = !stream.IsSaving();
}

// The linked objects' static state and the animation models' static resources join here once
// their subsystems exist.
void ZGameData::Init()
{
    if (m_pMenuElements)
        m_pMenuElements->Init();
    if (ZSysInput* input = SysInput::instance)
        input->SetActiveController(IsFrontEnd() ? -1 : input->m_iActiveController);
}

void ZGameData::OnLevelChangeBegin()
{
    if (m_pMenuElements)
        m_pMenuElements->ReadXML();
    if (ZSysInput* input = SysInput::instance)
        input->ResetTables(true);
}

// Every boid steps before any event's frame update.
void ZGameData::PreFrameUpdate()
{
    if (m_pBoidSystem)
        m_pBoidSystem->FrameUpdate();
}

ZGameStats* ZGameData::GetStats()
{
    if (!m_pStats)
        m_pStats = new ZGameStats();
    return m_pStats;
}

void ZGameData::InitExcludedAnimNames(unsigned*)
{
    ZFatalTrap("game data: InitExcludedAnimNames must be provided by the game");
}

unsigned* ZGameData::GetAnimExclude()
{
    ZFatalTrap("game data: GetAnimExclude must be provided by the game");
}

void ZGameData::InitWeaponHandles(const unsigned char*, unsigned)
{
    ZFatalTrap("game data: InitWeaponHandles must be provided by the game");
}

void ZGameData::GetSuitcaseWeaponPrims(int&, unsigned*) const
{
    ZFatalTrap("game data: GetSuitcaseWeaponPrims must be provided by the game");
}

const char* ZGameData::LoadGameFailureScene()
{
    return g_pEngineData ? g_pEngineData->GetSceneName() : "";
}

// The first player in a slot stays: a later call for that slot is ignored, even one with null, and
// so is an index outside 0 to 3.
void ZGameData::SetPlayer(ZPlayer* player, int index)
{
    if (index < 0 || index >= kPlayers || m_apPlayers[index])
        return;
    m_apPlayers[index] = player;
}

ZPlayer* ZGameData::GetPlayer(int index) const
{
    return index >= 0 && index < kPlayers ? m_apPlayers[index] : nullptr;
}

void ZGameData::SetAudioOSDInterface(ZSDOwner* owner)
{
    m_pAudioOSD = owner;
}

// The prompt of a button as the player sees it: the key text, the pad's label, else the
// console button's glyph (private-use code points of the menu fonts) or its short name.
const char* ZGameData::GetIcon(const char* action, bool bStatScreen)
{
    if (!action)
        return nullptr;
    if (bStatScreen) {
        if (InputKeyboardPrompts() && std::strcmp(action, "ZW_SELECT") == 0) {
            if (const char* key = InputPromptKeyText("StatContinue"))
                return key;
        }
    } else if (PcDataActive() && Settings()->m_lVersion == 0 && InputKeyboardPrompts() &&
               std::strncmp(action, "ZW_", 3) == 0) {
        // Ends the search with an empty text rather than null, so no key text or pad label is
        // looked up and AddIconToText adds nothing visible.
        return "";
    }
    if (const char* key = InputPromptKeyText(action))
        return key;
    const char* padName = InputPromptPadName(action);
    char button[64];
    // Holds the pad's name for the action, or the action itself when there is none, cut to 63
    // characters. The name matches below ignore case.
    SDL_strlcpy(button, padName && *padName ? padName : action, sizeof button);
    if (padName && *padName) {
        if (const char* label = InputPromptPadLabel(padName))
            return label;
    } else if (const char* label = InputPromptPadLabel(action)) {
        return label;
    }

    unsigned glyph = 0;
    if (SDL_strcasecmp(button, "cross") == 0)
        glyph = 0xE007;
    else if (SDL_strcasecmp(button, "circle") == 0)
        glyph = 0xE004;
    else if (SDL_strcasecmp(button, "square") == 0)
        glyph = 0xE005;
    else if (SDL_strcasecmp(button, "triangle") == 0)
        glyph = 0xE006;
    else if (SDL_strcasecmp(button, "start") == 0)
        glyph = 0xE009;
    // Tests action, not button, so it replaces whatever glyph the pad name chose.
    if (SDL_strcasecmp(action, "bullet_square") == 0)
        glyph = PcDataActive() ? 0x2022 : 0xE008;

    static const char* const kNames[][2] = {
        {"select", "SELECT"}, {"left2", "L2"}, {"left1", "L1"}, {"leftstick", "L3"}, {"rightstick", "R3"},
        {"left", "left"},     {"right", "right"}, {"up", "up"},  {"down", "down"},   {"right1", "R1"},
        {"Map", "L2"},
    };
    for (const auto& name : kNames) {
        if (SDL_strcasecmp(button, name[0]) == 0)
            return name[1];
    }
    if (!glyph)
        return nullptr;
    // Shared by all calls, so a caller must copy the text before the next one. 0xE007 becomes the
    // bytes EE 80 87; SDL_UCS4ToUTF8 writes no terminator and returns the position after them,
    // where the zero goes.
    static char s_szGlyph[8];
    char* end = SDL_UCS4ToUTF8(glyph, s_szGlyph);
    *end = '\0';
    return s_szGlyph;
}

void ZGameData::AddIconToText(zstring& out, const char* name, bool flag)
{
    if (const char* icon = GetIcon(name, flag))
        out.append(icon);
}

void ZGameData::InsertIconsInText(zstring& out, const char* source, bool flag)
{
    // Happens before source is read, so source must not point into the text of out.
    out.clear();
    if (!source)
        return;
    const char* p = source;
    for (;;) {
        const char* start = p;
        unsigned c = GetNextUTC4Char(p);
        if (c == 0)
            return;
        if (c != '{') {
            out.append(start, static_cast<size_t>(p - start));
            continue;
        }
        // In "Press {start}!" the name is "start" and the scan resumes at the "!". Without a
        // closing brace the whole rest is taken as the name and the scan ends. A name that has no
        // icon vanishes together with its braces.
        const char* close = std::strchr(p, '}');
        if (!close) {
            AddIconToText(out, p, flag);
            return;
        }
        zstring name(p, static_cast<size_t>(close - p));
        AddIconToText(out, name.c_str(), flag);
        p = close + 1;
    }
}
