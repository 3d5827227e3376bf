/*
 * Splices nodes into and out of both list kinds. The circular list's head is itself a node, so
 * adding at either end needs no special case, while the singly linked list has to treat the empty
 * list separately.
 */
#include "engine/foundation/lists.h"

void ZListNodeBase::AddNext(ZListNodeBase* node)
{
    node->m_pNext = m_pNext;
    node->m_pPrev = this;
    m_pNext->m_pPrev = node;
    m_pNext = node;
}

void ZListNodeBase::AddPrev(ZListNodeBase* node)
{
    node->m_pPrev = m_pPrev;
    node->m_pNext = this;
    m_pPrev->m_pNext = node;
    m_pPrev = node;
}

void ZListNodeBase::Unlink()
{
    if (!m_pNext || !m_pPrev)
        return;
    m_pPrev->m_pNext = m_pNext;
    m_pNext->m_pPrev = m_pPrev;
    m_pNext = nullptr;
    m_pPrev = nullptr;
}

void ZListBase::UnlinkAll()
{
    // Unlinking the first node moves the head's next link on, which is what ends the loop.
    while (m_pNext != this)
        m_pNext->Unlink();
}

int ZListBase::Count() const
{
    int n = 0;
    for (const ZListNodeBase* node = m_pNext; node != this; node = node->m_pNext)
        ++n;
    return n;
}

void ZSListBase::AddLast(ZSListNodeBase* node)
{
    node->m_pNext = nullptr;
    if (m_pLast)
        m_pLast->m_pNext = node;
    else
        m_pFirst = node;
    m_pLast = node;
}

void ZSListBase::Unlink()
{
    ZSListNodeBase* node = m_pFirst;
    while (node) {
        ZSListNodeBase* next = node->m_pNext;
        node->m_pNext = nullptr;
        // The last node ends the walk, whatever its next link held.
        if (node == m_pLast)
            break;
        node = next;
    }
    m_pFirst = nullptr;
    m_pLast = nullptr;
}
