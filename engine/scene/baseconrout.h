// Routine classes (behaviour objects created by name) as far as their registration goes: the
// routine factory and its records. The event base, statuses and updates are not here yet.
#pragma once

#include "engine/scene/factory.h"
#include "engine/scene/geomclassinfo.h"

class ZBaseConRout;
struct ZROUTCLASSINFO;
using FnRoutCreate = ZBaseConRout* (*)(ZROUTCLASSINFO& record);

// One registration of a routine class. Each class is registered twice, under its full name
// ("ZGEOM_MsgForward") and its short name ("MsgForward"); both records carry the same data.
struct ZROUTCLASSINFO : ZNonResourceClassInfo {
    ZROUTCLASSINFO(const char* fullName, unsigned instanceSize, const char* shortName, const char* hostClass,
                   unsigned updateFlags, const char* key, FnRoutCreate create);

    // Links the record under its key (bucket by name hash) unless the name is present.
    bool Register(ZFactory<ZBaseConRout>& factory);
    // The bucket of a name: h = (h * 5 + c) mod 256 over its characters, then h & 15.
    static int Bucket(const char* name);

    const char* m_pShortName;
    const char* m_pHostClass;
    unsigned m_lUpdateFlags;
    const char* m_pKey;
    FnRoutCreate m_pfnCreate;
    ZROUTCLASSINFO* m_pNext = nullptr;
};

class ZBaseConRout {
public:
    using ClassInfo = ZROUTCLASSINFO;

    virtual ~ZBaseConRout() = default;
    // The routine factory: a function-local static of sixteen bucket heads.
    static ZFactory<ZBaseConRout>& GetFactory();
};

template <>
ZROUTCLASSINFO* ZFactory<ZBaseConRout>::Find(const char* name) const;
template <>
bool ZFactory<ZBaseConRout>::Register(ZROUTCLASSINFO* record);
