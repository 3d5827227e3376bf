#include "engine/scene/messageresolver.h"

#include "engine/scene/enginedatabase.h"

ZMessageResolver::ZMessageResolver(const char* name) : m_pszName(name)
{
    GetResolvers()->AddLast(this);
}

ZMessageResolver::~ZMessageResolver()
{
    // Static resolvers leave the list at program exit, in any order.
    ZResolverList* list = GetResolvers();
    ZSListNodeBase* previous = nullptr;
    for (ZSListNodeBase* node = list->m_pFirst; node; previous = node, node = node->m_pNext) {
        if (node != this)
            continue;
        if (previous)
            previous->m_pNext = node->m_pNext;
        else
            list->m_pFirst = node->m_pNext;
        if (list->m_pLast == node)
            list->m_pLast = previous;
        m_pNext = nullptr;
        return;
    }
}

ZMessageResolver::ZResolverList* ZMessageResolver::GetResolvers()
{
    // Made on first use, inside the first resolver's construction, so it outlives every
    // resolver; it lives in static memory, never on the game heap.
    static ZResolverList s_List;
    return &s_List;
}

void ZMessageResolver::ZResolverList::ResolveAll()
{
    for (ZSListNodeBase* node = m_pFirst; node; node = node->m_pNext) {
        ZMessageResolver* resolver = static_cast<ZMessageResolver*>(node);
        resolver->m_nId = g_pEngineData ? g_pEngineData->RegisterZMsg(resolver->m_pszName, 0, nullptr, 0) : 0;
    }
}

void ZMessageResolver::ZResolverList::ClearAll()
{
    for (ZSListNodeBase* node = m_pFirst; node; node = node->m_pNext)
        static_cast<ZMessageResolver*>(node)->m_nId = 0;
}
