#include "game/campaign/tk3gamedata.h"

#include "engine/foundation/zmathvector.h"
#include "engine/scene/geom.h"

int ZTK3GameData::GetAmmoEnumId(const char*)
{
    return -1;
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
    if (!object)
        return 0;
    float m[9], at[3];
    object->GetRootTM(m, at);
    unsigned long best = 0;
    float bestDistance2 = distance * distance;
    for (int i = 0; i < m_Elevators.Count(); ++i) {
        const unsigned long ref = m_Elevators.GetRefNr(i);
        ZGEOM* elevator = ZGEOM::RefToPtr(ref);
        if (!elevator)
            continue;
        float em[9], p[3];
        elevator->GetRootTM(em, p);
        const float d2 = vdist2(at, p);
        if (best == 0 ? d2 <= bestDistance2 : d2 < bestDistance2) {
            bestDistance2 = d2;
            best = ref;
        }
    }
    return best;
}
