// The scene object class ZGEOM: so far only its class identity (the id and mask given at
// start-up and the class factory); objects, records and their operations are not here yet.
#pragma once

#include "engine/scene/factory.h"
#include "engine/scene/geomclassinfo.h"

class ZGEOM {
public:
    using ClassInfo = ZGEOMCLASSINFO;

    virtual ~ZGEOM() = default;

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
