/*
 * Keeps the live ZStaticBinds objects on one singly linked list, newest first: the constructor
 * pushes each at the head and the destructor unlinks it.
 */
#include "host/input/actionmanager.h"

Action::ZStaticBinds*& Action::ZStaticBinds::First()
{
    static ZStaticBinds* s_pFirst = nullptr;
    return s_pFirst;
}

Action::ZStaticBinds::ZStaticBinds(EStaticBinds slot, const char* text) : pText(text), m_eSlot(slot)
{
    ZStaticBinds*& first = First();
    pNext = first;
    first = this;
}

Action::ZStaticBinds::~ZStaticBinds()
{
    for (ZStaticBinds** link = &First(); *link; link = &(*link)->pNext) {
        if (*link == this) {
            *link = pNext;
            break;
        }
    }
}
