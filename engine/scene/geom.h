// The scene object class ZGEOM: so far its class identity (the id and mask given at start-up
// and the class factory), its record and the class hooks that events call. The object's event
// list, staged initialisation, commands and serialisation are not here yet.
#pragma once

#include "engine/scene/factory.h"
#include "engine/scene/geomclassinfo.h"

class ZBaseGeom;
class ZEventBase;

class ZGEOM {
public:
    using ClassInfo = ZGEOMCLASSINFO;

    virtual ~ZGEOM() = default;

    virtual unsigned GetObjectId() { return m_Id; }
    // The object's own hooks, run for its class-call event by the event lists.
    virtual void ClassFrameUpdate() {}
    virtual void ClassTimeUpdate() {}
    virtual int ClassCommand(unsigned short /*id*/, void* /*data*/) { return 0; }
    // Takes a destroyed event out of the object's event list (no list is kept yet).
    virtual void RemoveEventFromList(ZEventBase*) {}

    ZBaseGeom* m_pBaseGeom = nullptr;

    // The class factory: a function-local static of sixteen buckets keyed by class number.
    static ZFactory<ZGEOM>& GetFactory();

    static unsigned m_Id;
    static unsigned m_Mask;
    static ZGEOMCLASSINFO m_OldClassInfo;
};

template <>
ZGEOMCLASSINFO* ZFactory<ZGEOM>::FindById(unsigned classNumber) const;
template <>
bool ZFactory<ZGEOM>::Register(ZGEOMCLASSINFO* record);
