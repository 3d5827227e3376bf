/*
 * Owns the campaign's subsystems and drives them through construction, scene setup, level changes
 * and frames. RefreshCampaignValues copies difficulty, notoriety and level from the linking record
 * into plain members, which therefore show the state at the last refresh. Other methods serve the
 * running scene: they map ammunition names to ids, list primitive hashes for the suitcase weapons
 * and find the closest elevator.
 */
#include "game/campaign/tk3gamedata.h"

#include "game/campaign/moneysystem.h"
#include "game/campaign/notorietysystem.h"
#include "game/campaign/weaponupgradeutils.h"

#include "engine/foundation/globalcom.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/sharedcom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actormovesets.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/objects/triggerline.h"
#include "engine/scene/matdesc.h"
#include "engine/foundation/zhash.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/zgroup.h"
#include "game/player/items/tk3itemtool.h"
#include "game/campaign/saves/savedevice.h"
#include "host/mods/moddifficulty.h"

#include <SDL3/SDL_stdinc.h>

ZTK3GameData::ZTK3GameData()
{
    m_pMenuElements = new ZTK3MenuElements();
    m_pDifficultySettings = new ZTK3DifficultySettings();
    m_pMoneySystem = new ZMoneySystem(&m_LevelLinking, &m_BriefingControl);
    m_pNotorietySystem = new ZNotorietySystem(&m_LevelLinking);
    // Must follow the creation of the difficulty settings, whose table it copies a row from. The
    // move sets and the save device are left to Init.
    RefreshCampaignValues();
    m_pWeaponUpgradeUtils = new ZWeaponUpgradeUtils();
    m_pTrailControl = new ZTrailControl();
}

// The money and notoriety systems were given pointers to members of this object; those members
// outlive this body, so the systems go first.
ZTK3GameData::~ZTK3GameData()
{
    delete m_pDifficultySettings;
    m_pDifficultySettings = nullptr;
    delete m_pMoneySystem;
    m_pMoneySystem = nullptr;
    delete m_pNotorietySystem;
    m_pNotorietySystem = nullptr;
    delete m_pMenuElements;
    m_pMenuElements = nullptr;
    delete m_pWeaponUpgradeUtils;
    m_pWeaponUpgradeUtils = nullptr;
    delete m_pMoveSets;
    delete m_pTrailControl;
    delete m_pSaveDevice;
}

void ZTK3GameData::LoadSave(ISerializerStream& stream, bool flag)
{
    ZGameData::LoadSave(stream, flag);
    // The trail data follows the base data, in both directions. Its direction comes from the
    // stream itself, not from `flag`.
    if (m_pTrailControl)
        m_pTrailControl->LoadSave(stream, stream.IsSaving());
}

void ZTK3GameData::OnDecalRemoval(unsigned decal) const
{
    if (m_pTrailControl)
        m_pTrailControl->OnDecalRemoval(decal);
}

void ZTK3GameData::Init()
{
    ZGameData::Init();
    // The scene's save device, made once the record of the profile in play is final.
    if (!m_pSaveDevice)
        m_pSaveDevice = new ZTK3SavePS2(this);
    // A built set is kept when Init runs again; one that is not built is discarded and made anew.
    if (!m_pMoveSets || !m_pMoveSets->IsBuilt()) {
        delete m_pMoveSets;
        m_pMoveSets = new ZTK3ActorMovesets();
    }
    int bodyBag = 0;
    // Cleared first, so a scene without a "BodyBag" value does not keep the previous scene's
    // pointer.
    m_pBodyBag = nullptr;
    // The ref is stored as an int, so one with its top bit set is negative. Passing through
    // uint32_t keeps 0x80000001 as it is, where direct widening to a 64-bit unsigned long would
    // fill the upper half with ones.
    if (g_pEngineData && g_pEngineData->GetSceneCom() && g_pEngineData->GetSceneCom()->GetVal("BodyBag", &bodyBag) &&
        bodyBag != 0)
        m_pBodyBag = ZGEOM::RefToPtr(static_cast<unsigned long>(uint32_t(bodyBag)));
    // The actors' class-wide values start over for the scene: the resources are looked up again
    // at once, the animation table by the actors' remaps one stage later.
    ZTK3Actor::StaticReset();
    ZTK3Actor::ResolveStaticResourceRefs();
    // A failed game load is told once, by the next scene's game data.
    bool failed = false;
    if (g_pGlobalCom && g_pGlobalCom->GetVal("bLoadGameFailed", &failed)) {
        m_bLoadGameFailed = failed;
        g_pGlobalCom->SetVal("bLoadGameFailed", false, eCOMTypeBool);
    }
    m_bLoadFailedInFirstLevel = false;
    m_bForceBriefing = false;
}

void ZTK3GameData::OnLevelChangeBegin()
{
    ZGameData::OnLevelChangeBegin();
    // The settings are loaded before RefreshCampaignValues, which copies the difficulty row and
    // would otherwise take the old one.
    if (m_pDifficultySettings)
        m_pDifficultySettings->LoadSettings();
    if (m_pMoneySystem)
        m_pMoneySystem->LoadSettings();
    if (m_pNotorietySystem)
        m_pNotorietySystem->LoadSettings();
    RefreshCampaignValues();
}

void ZTK3GameData::PreFrameUpdate()
{
    ZGameData::PreFrameUpdate();
    // The load-success and load-error menus, once each.
    if (ZXMLGUISystem* gui = m_pMenuElements ? m_pMenuElements->m_pGUISystem : nullptr) {
        // Each flag is cleared only when a menu system is there to show the message, so until then
        // it stays pending. If both are set, the error menu is activated after the success menu.
        if (m_bLoading) {
            m_bLoading = false;
            gui->ActivateMenu("LoadSuccessMenu", true);
        }
        if (m_bLoadGameFailed) {
            m_bLoadGameFailed = false;
            gui->ActivateMenu("LoadErrorMenu", true);
            if (m_LevelLinking.GetCurrentLevelNum() == 0)
                m_bLoadFailedInFirstLevel = true;
        }
    }
    // Runs whether or not there is a menu system: the briefing's start delay is counted in these
    // calls.
    m_BriefingControl.Update();
    UpdateHeartbeat();
}

sDifficultySettings ZTK3GameData::GetActiveDifficultySettings() const
{
    // Reads the difficulty from the linking record at the time of the call, not from the copy in
    // m_iDifficulty.
    return m_pDifficultySettings ? m_pDifficultySettings->GetDifficultySettings(m_LevelLinking.GetDifficulty())
                                 : sDifficultySettings();
}

SDifficultySettings ZTK3GameData::GetDifficultySettings() const
{
    SDifficultySettings record = m_DifficultySettings;
    PortModApplyDifficulty(record);
    return record;
}

void ZTK3GameData::RefreshCampaignValues()
{
    m_iDifficulty = m_LevelLinking.GetDifficulty();
    // The stock record: the mods' overrides are written into each copy read, so a reset shows.
    const int difficulty = m_iDifficulty >= 0 && m_iDifficulty < ZTK3DifficultySettings::kDifficulties ? m_iDifficulty : 0;
    // An out-of-range difficulty takes row 0, while m_iDifficulty keeps the value as it came.
    m_DifficultySettings = m_pDifficultySettings ? m_pDifficultySettings->m_aSettings[difficulty] : sDifficultySettings();
    m_iNotoriety = m_LevelLinking.GetNotoriety();
    m_iCurrentLevel = m_LevelLinking.GetCurrentLevelNum();
    const char* name = m_LevelLinking.GetCurrentLevelName();
    // A level without a name gives an empty string, and a long name is cut to the array's size.
    SDL_strlcpy(m_szLevelName, name ? name : "", sizeof m_szLevelName);
    m_bGameInProgress = m_LevelLinking.IsGameInProgress();
}

// Ammunition kinds are an enumeration of the weapons' material descriptions; each name is looked
// up once and kept.
int ZTK3GameData::GetAmmoEnumId(const char* name)
{
    // The result is -1 for a null name or when there are no material descriptions.
    if (!name)
        return -1;
    const BS_Runtime::ZMaterialDescriptionDB* descriptions = BS_Runtime::ZMaterialDescriptionDB::m_Instance;
    // Ids belong to one scene's descriptions: another scene's start the table afresh.
    if (descriptions != m_pAmmoEnumSource) {
        m_AmmoEnums.clear();
        m_pAmmoEnumSource = descriptions;
    }
    // Names are compared with case, so two spellings get separate entries.
    for (const SAmmoEnum& known : m_AmmoEnums) {
        if (SDL_strcmp(known.m_szName, name) == 0)
            return known.m_iId;
    }
    // No old id can be returned in this state: losing the descriptions has just emptied the table,
    // and nothing is added without them.
    if (!descriptions)
        return -1;
    const int id = static_cast<int>(descriptions->GetEnumId(kAmmoEnumeration, name));
    // A name that is too long, or one that comes when the table is full, still gets its id but is
    // looked up every time. Storing a shortened name could make it match a different one later.
    if (m_AmmoEnums.size() < kMaxAmmoEnums && SDL_strlen(name) < sizeof(SAmmoEnum::m_szName)) {
        SAmmoEnum entry{};
        SDL_strlcpy(entry.m_szName, name, sizeof entry.m_szName);
        entry.m_iId = id;
        m_AmmoEnums.push_back(entry);
    }
    return id;
}

void ZTK3GameData::InitExcludedAnimNames(unsigned*) {}

unsigned* ZTK3GameData::GetAnimExclude()
{
    return nullptr;
}

void ZTK3GameData::InitWeaponHandles(const unsigned char* handles, unsigned size)
{
    WeaponPrimTablesRead(handles, size, m_WeaponPrims);
}

namespace {

// `count` refers to the caller's counter, so all levels of the recursion share one running total.
struct SPrimWords {
    unsigned* words;
    int capacity;
    int& count;
};

// The two hash words of every primitive below `group`: its path from "weapons.zip" on (the whole
// path when it has none), with "\\" for "/".
void CollectPrims(ZGROUP* group, SPrimWords& out)
{
    for (ZBaseGeom* child = group ? group->m_pFirstChild : nullptr; child; child = child->Next()) {
        // Room is tested for a whole pair, so a hash is never split: a capacity of 5 would hold
        // two pairs and leave the last word unused. Once full, the walk goes on but adds nothing.
        if (child->GetPrim() != 0 && out.count + 2 <= out.capacity) {
            MYSTR name = child->CalcTotalName(true);
            char path[1024];
            SDL_strlcpy(path, name.GetText() ? name.GetText() : "", sizeof path);
            for (char* p = path; *p; ++p)
                if (*p == '/')
                    *p = '\\';
            const char* from = path;
            // The first match wins and case is ignored: "data/Weapons.zip/gun" is hashed as
            // "Weapons.zip\gun". The separators are already changed here, so both spellings of a
            // path give the same words.
            for (const char* p = path; *p; ++p)
                if (SDL_strncasecmp(p, "weapons.zip", 11) == 0) {
                    from = p;
                    break;
                }
            unsigned h1 = 0, h2 = 0;
            StrToI64(from, h1, h2);
            out.words[out.count++] = h1;
            out.words[out.count++] = h2;
        }
        // Runs for children without a primitive too, as groups below them may have some.
        if (child->m_pGeom && child->m_pGeom->IsA<ZGROUP>())
            CollectPrims(static_cast<ZGROUP*>(child->m_pGeom), out);
    }
}

// Every weapon template of the item type below `group`, with its first ammunition template.
void CollectTemplates(ZGROUP* group, int type, SPrimWords& out)
{
    for (ZBaseGeom* child = group ? group->m_pFirstChild : nullptr; child; child = child->Next()) {
        ZGEOM* geom = child->m_pGeom;
        if (!geom)
            continue;
        if (geom->IsA<ZItemTemplateWeapon>()) {
            const char* name = geom->GetName();
            // The type is worked out from the template's name, with a placeholder for a null one.
            if (int(ZTK3ItemTool::GetTK3Type(name ? name : "<NONAME>")) == type) {
                auto* weapon = static_cast<ZItemTemplateWeapon*>(geom);
                CollectPrims(weapon, out);
                if (ZGEOM* ammo = weapon->GetAmmoTemplate(0); ammo && ammo->IsA<ZGROUP>())
                    CollectPrims(static_cast<ZGROUP*>(ammo), out);
            }
        }
        // Not an alternative to the weapon branch: a template that counts as a group is searched
        // as well, whether or not its type matched.
        if (geom->IsA<ZGROUP>())
            CollectTemplates(static_cast<ZGROUP*>(geom), type, out);
    }
}

}  // namespace

// The words go into the 1,024 bytes the scene load reads "WeaponHashes" into: at most
// kMaxSuitcasePrimWords, the rest is left out.
void ZTK3GameData::GetSuitcaseWeaponPrims(int& count, unsigned* prims) const
{
    // Set before the checks, so each early return reports an empty list.
    count = 0;
    int ref = 0;
    if (!prims || !g_pEngineData || !g_pEngineData->GetSceneCom()->GetVal("WeaponsGroup", &ref) || ref == 0)
        return;
    ZGEOM* group = ZGEOM::RefToPtr(static_cast<unsigned long>(unsigned(ref)));
    if (!group || !group->IsA<ZGROUP>())
        return;
    SPrimWords out{prims, kMaxSuitcasePrimWords, count};
    sSuitcaseItem item;
    // Walks the available items until the index runs out and searches the whole weapons group for
    // each one in the suitcase. Nothing filters repeats: two items of one type add the same words
    // twice while there is room.
    for (int i = 0; m_LevelLinking.GetAvailableItemAt(i, item); ++i)
        if (item.in_suitcase)
            CollectTemplates(static_cast<ZGROUP*>(group), item.item_type, out);
}

unsigned long ZTK3GameData::FindClosestElevator(unsigned long geom, float distance) const
{
    ZGEOM* object = geom ? ZGEOM::RefToPtr(geom) : nullptr;
    // Zero is the answer for a missing object, an empty list and no car in range alike.
    if (!object || m_Elevators.Count() == 0)
        return 0;
    // Cars are found by their horizontal distance, within at least 1000 units.
    const float radius = distance < 1000.0f ? 1000.0f : distance;
    float m[9], at[3];
    object->GetRootTM(m, at);
    unsigned long best = 0;
    // Squared distances are compared, which needs no square root. The limit shrinks to the best
    // car so far, so of two equally near cars the earlier one stays.
    float bestDistance2 = radius * radius;
    for (int i = 0; i < m_Elevators.Count(); ++i) {
        const unsigned long ref = m_Elevators.GetRefNr(i);
        ZGEOM* elevator = ZGEOM::RefToPtr(ref);
        // Refs that no longer resolve are skipped.
        if (!elevator)
            continue;
        float em[9], p[3];
        elevator->GetRootTM(em, p);
        const float dx = p[0] - at[0];
        const float dz = p[2] - at[2];
        const float d2 = dx * dx + dz * dz;
        // The comparison is strict: with the 1000 minimum, a car 600 and 800 units away on the two
        // axes has exactly 1,000,000 and is not found.
        if (d2 < bestDistance2) {
            bestDistance2 = d2;
            best = ref;
        }
    }
    return best;
}
