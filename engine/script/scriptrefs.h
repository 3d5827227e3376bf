// Resolving script REFs for natives. A script REF is a 32-bit geom handle, 0 for none; a native
// gets it zero-extended. A resolver turns it into an object of the class the native works on, or
// null: for REF 0, for a stale REF whose slot was reused, for a slot that holds no geom object,
// and for an object of another class. The one class test is the masked id:
// (GetObjectId() & T::m_Mask) == T::m_Id holds for T and every class derived from it.
// No resolver logs anything or changes anything.
#pragma once

#include "engine/foundation/reftypes.h"
#include "engine/scene/geom.h"

class ZLNKOBJ;
class ZLNKWHANDS;
class ZActor;
class ZItem;

// The geom pointer as T, or null when it is null or of another class.
template <class T>
T* geom_cast(ZGEOM* geom)
{
    if (!geom || (geom->GetObjectId() & T::m_Mask) != T::m_Id)
        return nullptr;
    return static_cast<T*>(geom);
}

// The object a REF names, as T, or null.
template <class T>
T* ref_cast(REF ref)
{
    return geom_cast<T>(ZGEOM::RefToPtr(ref));
}

ZGEOM* GetGeom(REF ref);
ZLNKOBJ* GetZLNKOBJ(REF ref);
// A body with hands (an actor or the player).
ZLNKWHANDS* GetValidIKLnkObj(REF ref);
ZActor* GetZActor(REF ref);
ZItem* GetValidItem(REF ref);
