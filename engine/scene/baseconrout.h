// Routine classes: the events ("routines") that scene objects create by name. ZBaseConRout adds
// the class-info record to the event base; the routine factory finds records by full name
// ("ZGEOM_MsgForward") or short name ("MsgForward") and creates the class in event memory.
#pragma once

#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/factory.h"
#include "engine/scene/geomclassinfo.h"

#include <type_traits>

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

class ZBaseConRout : public ZEventBase {
public:
    using ClassInfo = ZROUTCLASSINFO;

    ZBaseConRout() = default;
    ~ZBaseConRout() override = default;

    // The class info's short name, or null without class info.
    const char* EventName() override;
    // Kind 8 TimeUpdate, 16 FrameUpdate, 32 Command(arg & 0xffff, data), 4096 SchedUpdate;
    // always 0.
    int DoEvent(int kind, int arg, void* data) override;
    // Stores the class info and takes its update flags (the event is filed when attached).
    virtual void InitBaseConRout(ZROUTCLASSINFO* info);
    // For command ids a routine does not handle.
    virtual int UnknownCommand(unsigned short /*id*/, void* /*data*/) { return 0; }

    // The routine factory: a function-local static of sixteen bucket heads.
    static ZFactory<ZBaseConRout>& GetFactory();

    ZROUTCLASSINFO* m_pClassInfo = nullptr;
};

// The create function of routine class T: the class's memory from the event buffer, the class
// constructed there and given its record. Null when the event memory has no room.
template <class T>
struct ZFactoryProducer<T, std::enable_if_t<std::is_base_of_v<ZBaseConRout, T>>> {
    static ZBaseConRout* Create(ZROUTCLASSINFO& info)
    {
        if (!ZEventBuffer::m_Instance)
            return nullptr;
        T* routine = ZEventBuffer::m_Instance->NewEvent<T>();
        if (routine)
            routine->InitBaseConRout(&info);
        return routine;
    }
};

template <>
ZROUTCLASSINFO* ZFactory<ZBaseConRout>::Find(const char* name) const;
template <>
bool ZFactory<ZBaseConRout>::Register(ZROUTCLASSINFO* record);

// The static registration of routine class T: two records with the same data, one under the
// full name and one under the short name.
template <class T>
struct ZRoutineRegistration {
    ZRoutineRegistration(const char* fullName, const char* shortName, const char* hostClass, unsigned updateFlags)
        : m_Full(fullName, sizeof(T), shortName, hostClass, updateFlags, fullName, &ZFactoryProducer<T>::Create),
          m_Short(fullName, sizeof(T), shortName, hostClass, updateFlags, shortName, &ZFactoryProducer<T>::Create)
    {
        m_Full.Register(ZBaseConRout::GetFactory());
        m_Short.Register(ZBaseConRout::GetFactory());
    }

    ZROUTCLASSINFO m_Full;
    ZROUTCLASSINFO m_Short;
};
