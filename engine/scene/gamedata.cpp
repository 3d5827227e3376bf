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
#include "host/input/sysinput.h"

#include <cstring>

ZGameData* g_pGameData = nullptr;
SStripDB* g_pSTRIPDB = nullptr;

namespace {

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
    FreeStripDB();
    g_pSTRIPDB = new SStripDB();
}

ZGameData::~ZGameData()
{
    delete m_pRefs;
    m_pRefs = nullptr;
    delete m_pBoidSystem;
    m_pBoidSystem = nullptr;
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

void ZGameData::InitWeaponHandles(unsigned*)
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

const char* ZGameData::GetIcon(const char*, bool)
{
    // No button icons are known yet.
    return nullptr;
}

void ZGameData::AddIconToText(zstring& out, const char* name, bool flag)
{
    if (const char* icon = GetIcon(name, flag))
        out.append(icon);
}

void ZGameData::InsertIconsInText(zstring& out, const char* source, bool flag)
{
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
