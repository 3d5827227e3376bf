/*
 * Tests intrusive lists, whose links sit inside the elements. The doubly linked list is a ring
 * closed by its head, so the head itself marks the end of a walk and adding next to it means
 * prepending or appending. ZList can also delete its elements, while UnlinkAll and the singly
 * linked Unlink just take them apart.
 */
#include "engine/foundation/lists.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SItem : ZListNodeBase {
    explicit SItem(int v) : m_iValue(v) {}
    // Counts destructions; local items count too, so a test sets the counter to 0 before it relies
    // on it.
    ~SItem() { ++s_iDeleted; }
    int m_iValue;
    static int s_iDeleted;
};
int SItem::s_iDeleted = 0;

std::vector<int> Values(const ZListBase& list)
{
    std::vector<int> values;
    for (ZListNodeBase* n = list.First(); n != list.End(); n = n->m_pNext)
        values.push_back(static_cast<SItem*>(n)->m_iValue);
    std::vector<int> back;
    // Inserting at the front turns the backward walk round, so both vectors match when the two
    // link directions agree.
    for (ZListNodeBase* n = list.Last(); n != list.End(); n = n->m_pPrev)
        back.insert(back.begin(), static_cast<SItem*>(n)->m_iValue);
    EXPECT_EQ(values, back);
    return values;
}

TEST(FoundationLists, DoublyLinkedListWithHead)
{
    ZListBase list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Count(), 0);
    SItem a(1), b(2), c(3), d(4);
    list.AddPrev(&a);  // on the head: append
    list.AddPrev(&b);
    list.AddNext(&c);  // on the head: prepend
    EXPECT_EQ(Values(list), (std::vector<int>{3, 1, 2}));
    a.AddNext(&d);
    EXPECT_EQ(Values(list), (std::vector<int>{3, 1, 4, 2}));
    d.Unlink();
    EXPECT_EQ(d.m_pNext, nullptr);
    EXPECT_EQ(d.m_pPrev, nullptr);
    d.Unlink();  // not in a list: nothing
    EXPECT_FALSE(d.IsLinked());
    EXPECT_EQ(list.Count(), 3);
    // The elements are local variables, so they must be detached, not deleted.
    list.UnlinkAll();
    EXPECT_EQ(list.Count(), 0);
    for (SItem* n : {&a, &b, &c}) {
        EXPECT_EQ(n->m_pNext, nullptr);
        EXPECT_EQ(n->m_pPrev, nullptr);
    }
}

TEST(FoundationLists, OwningListDeletesItsElements)
{
    SItem::s_iDeleted = 0;
    ZList<SItem> list;
    for (int i = 0; i < 5; ++i)
        list.AddPrev(new SItem(i));
    EXPECT_EQ(list.Count(), 5);
    list.DeleteAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(SItem::s_iDeleted, 5);
}

TEST(FoundationLists, SinglyLinkedList)
{
    ZSListBase list;
    ZSListNodeBase a, b, c;
    list.AddLast(&a);
    EXPECT_EQ(list.m_pFirst, &a);
    list.AddLast(&b);
    list.AddLast(&c);
    EXPECT_EQ(list.m_pLast, &c);
    EXPECT_EQ(a.m_pNext, &b);
    EXPECT_EQ(c.m_pNext, nullptr);
    // One call empties the list and clears the links of its elements.
    list.Unlink();
    EXPECT_EQ(list.m_pFirst, nullptr);
    EXPECT_EQ(list.m_pLast, nullptr);
    EXPECT_EQ(a.m_pNext, nullptr);
    EXPECT_EQ(b.m_pNext, nullptr);
}

}  // namespace
