/*
 * Instantiates the header's ref_cast for each class here, where the includes supply the full
 * definitions its mask test and static_cast need.
 */
#include "engine/script/scriptrefs.h"

#include "engine/actors/actor.h"
#include "engine/objects/zitem.h"

ZGEOM* GetGeom(REF ref)
{
    return ref_cast<ZGEOM>(ref);
}

ZLNKOBJ* GetZLNKOBJ(REF ref)
{
    return ref_cast<ZLNKOBJ>(ref);
}

ZLNKWHANDS* GetValidIKLnkObj(REF ref)
{
    return ref_cast<ZLNKWHANDS>(ref);
}

ZActor* GetZActor(REF ref)
{
    return ref_cast<ZActor>(ref);
}

ZItem* GetValidItem(REF ref)
{
    return ref_cast<ZItem>(ref);
}
