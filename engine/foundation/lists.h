// Intrusive lists: a doubly linked circular list with a head node (ZListBase, with the owning
// form ZList) and a singly linked list with first and last pointers (ZSListBase). Objects that
// live in a list embed its node; the lists allocate nothing.
#pragma once

class ZListNodeBase {
public:
    ZListNodeBase* m_pNext = nullptr;
    ZListNodeBase* m_pPrev = nullptr;

    // Links node directly after / before this one (on a list head, AddPrev appends).
    void AddNext(ZListNodeBase* node);
    void AddPrev(ZListNodeBase* node);
    // Joins the neighbours and clears both links; nothing for a node in no list.
    void Unlink();
    bool IsLinked() const { return m_pNext && m_pPrev; }
};

class ZListBase : public ZListNodeBase {
public:
    ZListBase() { m_pNext = m_pPrev = this; }
    ZListBase(const ZListBase&) = delete;
    ZListBase& operator=(const ZListBase&) = delete;

    bool IsEmpty() const { return m_pNext == this; }
    ZListNodeBase* First() const { return m_pNext; }
    ZListNodeBase* Last() const { return m_pPrev; }
    const ZListNodeBase* End() const { return this; }

    // Unlinks nodes from the front until the list is empty; the nodes are kept.
    void UnlinkAll();
    int Count() const;
};

// A list that owns its elements; T derives from ZListNodeBase.
template <class T>
class ZList : public ZListBase {
public:
    void DeleteAll()
    {
        while (!IsEmpty()) {
            ZListNodeBase* node = m_pNext;
            node->Unlink();
            delete static_cast<T*>(node);
        }
    }
};

class ZSListNodeBase {
public:
    ZSListNodeBase* m_pNext = nullptr;
};

class ZSListBase {
public:
    ZSListNodeBase* m_pFirst = nullptr;
    ZSListNodeBase* m_pLast = nullptr;

    void AddLast(ZSListNodeBase* node);
    // Clears the next link of every node, then empties the list.
    void Unlink();
};
