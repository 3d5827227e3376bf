#include "game/campaign/tk3gamedata.h"

#include "engine/foundation/serializer.h"
#include "engine/foundation/sharedcom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actormovesets.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/objects/triggerline.h"
#include "engine/scene/matdesc.h"

#include <SDL3/SDL_stdinc.h>

ZTK3GameData::ZTK3GameData()
{
    m_pMenuElements = new ZTK3MenuElements();
    m_pTrailControl = new ZTrailControl();
}

ZTK3GameData::~ZTK3GameData()
{
    delete m_pMenuElements;
    m_pMenuElements = nullptr;
    delete m_pMoveSets;
    delete m_pTrailControl;
}

void ZTK3GameData::LoadSave(ISerializerStream& stream, bool flag)
{
    ZGameData::LoadSave(stream, flag);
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
    if (!m_pMoveSets || !m_pMoveSets->IsBuilt()) {
        delete m_pMoveSets;
        m_pMoveSets = new ZTK3ActorMovesets();
    }
    int bodyBag = 0;
    m_pBodyBag = nullptr;
    if (g_pEngineData && g_pEngineData->GetSceneCom() && g_pEngineData->GetSceneCom()->GetVal("BodyBag", &bodyBag) &&
        bodyBag != 0)
        m_pBodyBag = ZGEOM::RefToPtr(static_cast<unsigned long>(uint32_t(bodyBag)));
    // The actors' animation table is looked up again by the next actor's remap; their other
    // class-wide values stay until the engine restarts.
    ZTK3Actor::bInitializedStaticAnimsZTK3Actor = false;
    ZTK3Actor::ResolveStaticResourceRefs();
}

// Ammunition kinds are an enumeration of the weapons' material descriptions; each name is looked
// up once and kept.
int ZTK3GameData::GetAmmoEnumId(const char* name)
{
    if (!name)
        return -1;
    const BS_Runtime::ZMaterialDescriptionDB* descriptions = BS_Runtime::ZMaterialDescriptionDB::m_Instance;
    // Ids belong to one scene's descriptions: another scene's start the table afresh.
    if (descriptions != m_pAmmoEnumSource) {
        m_AmmoEnums.clear();
        m_pAmmoEnumSource = descriptions;
    }
    for (const SAmmoEnum& known : m_AmmoEnums) {
        if (SDL_strcmp(known.m_szName, name) == 0)
            return known.m_iId;
    }
    if (!descriptions)
        return -1;
    const int id = static_cast<int>(descriptions->GetEnumId(kAmmoEnumeration, name));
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

void ZTK3GameData::InitWeaponHandles(unsigned*) {}

void ZTK3GameData::GetSuitcaseWeaponPrims(int& count, unsigned*) const
{
    count = 0;
}

unsigned long ZTK3GameData::FindClosestElevator(unsigned long geom, float distance) const
{
    ZGEOM* object = geom ? ZGEOM::RefToPtr(geom) : nullptr;
    if (!object || m_Elevators.Count() == 0)
        return 0;
    // Cars are found by their horizontal distance, within at least 1000 units.
    const float radius = distance < 1000.0f ? 1000.0f : distance;
    float m[9], at[3];
    object->GetRootTM(m, at);
    unsigned long best = 0;
    float bestDistance2 = radius * radius;
    for (int i = 0; i < m_Elevators.Count(); ++i) {
        const unsigned long ref = m_Elevators.GetRefNr(i);
        ZGEOM* elevator = ZGEOM::RefToPtr(ref);
        if (!elevator)
            continue;
        float em[9], p[3];
        elevator->GetRootTM(em, p);
        const float dx = p[0] - at[0];
        const float dz = p[2] - at[2];
        const float d2 = dx * dx + dz * dz;
        if (d2 < bestDistance2) {
            bestDistance2 = d2;
            best = ref;
        }
    }
    return best;
}
