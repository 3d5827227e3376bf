// ZAction: the usable-object action event ("ZGEOM_Action", "Action"): one thing a character can
// do with the object it sits on (pick it up, place an item into it, ...), with its two labels,
// its type, the message it sends, its priority and whether it is offered now.
// Stand-in: it keeps its data and answers the lookups; nothing offers or runs actions yet.
#pragma once

#include "engine/scene/baseconrout.h"

#include <cstdint>

class ZGEOM;

class ZAction : public ZBaseConRout {
public:
    static constexpr unsigned kNameSize = 64;

    // Adds an action event to the object and initialises it; null when no event could be made.
    static ZAction* AddAction(ZGEOM* object, const char* name, const char* name2, int type, unsigned short message,
                              int zero, int priority, unsigned flags);
    // The first action event of the object whose type is `type`, or null.
    static ZAction* FindOn(ZGEOM* object, int type);

    virtual void Initialize(const char* name, const char* name2, int type, unsigned short message, int zero,
                            int priority, unsigned flags, int zero2);
    // The action of a type among the actions of this event's object (names are not compared).
    virtual ZAction* FindAction(const char* name, const char* name2, int type, int zero);
    virtual void SetNames(const char* name, const char* name2);
    virtual void Show() { m_bShown = true; }
    virtual void Hide() { m_bShown = false; }

    char m_szName[kNameSize] = {};
    char m_szName2[kNameSize] = {};
    int32_t m_iType = 0;
    uint16_t m_nMessage = 0;
    int32_t m_iPriority = 0;
    uint32_t m_lFlags = 0;
    bool m_bShown = false;
};
