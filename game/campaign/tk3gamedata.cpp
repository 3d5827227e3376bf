#include "game/campaign/tk3gamedata.h"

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
