#include "engine/animphys/collisionbase.h"

ZCollisionBase* ZCollisionBase::s_pCollisionBase = nullptr;

ZCollisionBase::~ZCollisionBase()
{
    FreeSceneMemory();
    if (s_pCollisionBase == this)
        s_pCollisionBase = nullptr;
}

void ZCollisionBase::GetStripsInsideBox(unsigned* count, char*, unsigned, const float*, const float*, const float*,
                                        unsigned, bool, bool, eGlobalTreeType)
{
    if (count)
        *count = 0;
}
