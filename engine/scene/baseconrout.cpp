/*
 * Keeps the records of routine classes in a table hashed by key, and passes events on to the
 * routine's update methods. Records are chained through their own next pointer, so a registered
 * record must stay alive and unmoved while the factory is in use.
 */
#include "engine/scene/baseconrout.h"

#include <cstring>

ZROUTCLASSINFO::ZROUTCLASSINFO(const char* fullName, unsigned instanceSize, const char* shortName,
                               const char* hostClass, unsigned updateFlags, const char* key, FnRoutCreate create)
    : ZNonResourceClassInfo(fullName, 1, instanceSize, hostClass),
      m_pShortName(shortName),
      m_pHostClass(hostClass),
      m_lUpdateFlags(updateFlags),
      m_pKey(key ? key : ""),
      m_pfnCreate(create)
{
}

int ZROUTCLASSINFO::Bucket(const char* name)
{
    // For "ab", h is 97, then (97 * 5 + 98) & 0xFF = 71, and 71 & 15 gives bucket 7.
    unsigned h = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c; ++c)
        h = (h * 5 + *c) & 0xFF;
    return static_cast<int>(h & 15);
}

bool ZROUTCLASSINFO::Register(ZFactory<ZBaseConRout>& factory)
{
    return factory.Register(this);
}

template <>
ZROUTCLASSINFO* ZFactory<ZBaseConRout>::Find(const char* name) const
{
    if (!name)
        return nullptr;
    for (ZROUTCLASSINFO* r = m_apBuckets[ZROUTCLASSINFO::Bucket(name)]; r; r = r->m_pNext) {
        if (std::strcmp(r->m_pKey, name) == 0)
            return r;
    }
    return nullptr;
}

template <>
bool ZFactory<ZBaseConRout>::Register(ZROUTCLASSINFO* record)
{
    // The first record under a key stays; a later one with the same key is not linked.
    if (Find(record->m_pKey))
        return false;
    ZROUTCLASSINFO*& head = m_apBuckets[ZROUTCLASSINFO::Bucket(record->m_pKey)];
    record->m_pNext = head;
    head = record;
    return true;
}

ZFactory<ZBaseConRout>& ZBaseConRout::GetFactory()
{
    // Built on the first call, so static registrations can use it whatever order their source
    // files are initialised in.
    static ZFactory<ZBaseConRout> s_Factory;
    return s_Factory;
}

const char* ZBaseConRout::EventName()
{
    return m_pClassInfo ? m_pClassInfo->m_pShortName : nullptr;
}

int ZBaseConRout::DoEvent(int kind, int arg, void* data)
{
    switch (kind) {
    case kTimeUpdate: TimeUpdate(); break;
    case kFrameUpdate: FrameUpdate(); break;
    case kCommand: Command(static_cast<unsigned short>(arg & 0xFFFF), data); break;
    case kSchedUpdate: SchedUpdate(); break;
    default: break;
    }
    return 0;
}

void ZBaseConRout::InitBaseConRout(ZROUTCLASSINFO* info)
{
    // A null info leaves the routine with no event flags and a null EventName.
    m_pClassInfo = info;
    m_lEventFlags = info ? info->m_lUpdateFlags : 0;
}
