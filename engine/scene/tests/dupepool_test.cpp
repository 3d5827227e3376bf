/*
 * Exercises ZAllocMany, a pool that hands out ready-made members instead of creating objects. The
 * fixture builds a template group with members A, B and C and a pool of three that fills itself
 * from it. Allocation takes the entry at m_nNextIndex and moves the index on; Free moves it back
 * and can put the member at the end of the order. The tests follow that index, the free count and
 * the order of m_ppPool through wrapping, freeing, saving and loading, and end with a pool class
 * that hides foreign objects beneath it.
 */
#include <gtest/gtest.h>

#include "engine/scene/basegeom.h"
#include "engine/scene/dupepool.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/tests/propstreamsupport.h"

using namespace kvntest;

namespace {

// A pool class of the cigarette kind.
class STestCigs : public ZAllocMany {
public:
    using ZAllocMany::ZAllocMany;
    // Declares the static id, mask and class record that are defined just below.
    KVN_GEOM_CLASS_IDENTITY()
};
unsigned STestCigs::m_Id = 0;
unsigned STestCigs::m_Mask = 0;
ZGEOMCLASSINFO STestCigs::m_OldClassInfo("zcigs", sizeof(STestCigs), 0x1007F3, "ZAllocMany", &STestCigs::m_Id,
                                         &STestCigs::m_Mask, &ZFactoryProducer<STestCigs>::Create);
// Registers the class during static initialization, before any test runs. It must stay below
// m_OldClassInfo, because statics in one source file are initialized in the order of their
// definitions.
const bool s_bCigsRegistered = ZRegisterGeomClass<STestCigs>();

class SceneDupePool : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ZGROUP* templ = Group(m_pRoot, "T");
        // New group children go first: made in reverse, the template's child order is A B C.
        for (const char* name : {"C", "B", "A"}) {
            auto* m = static_cast<ZAllocMany*>(templ->CreateGeom(name, ZAllocMany::m_OldClassInfo.m_lKey, false));
            m->m_bMember = true;
            m->ClassInit2();
            // Inserting at the front undoes the reversed creation order, so m_apMembers[0] is A,
            // [1] is B and [2] is C.
            m_apMembers.insert(m_apMembers.begin(), m);
        }
        m_pPool = static_cast<ZAllocMany*>(m_pRoot->CreateGeom("P", ZAllocMany::m_OldClassInfo.m_lKey, false));
        // Size and template have to be set before the two init calls, since the pool is filled
        // from them by the time PostClassInit returns.
        m_pPool->m_nPoolSize = 3;
        m_pPool->m_Template = templ->GetRef();
        m_pPool->ClassInit2();
        m_pPool->PostClassInit();
        m_pTarget = Group(m_pRoot, "Target");
    }
    // Joins the names of the pool entries in their current order, such as "BCA". It dereferences
    // each entry, so none may be null when it is called.
    std::string Order() const
    {
        std::string s;
        for (int i = 0; i < m_pPool->m_nPoolSize; ++i)
            s += m_pPool->m_ppPool[i]->m_pBaseGeom->DisplayName();
        return s;
    }

    // Stays in the order A, B, C while the pool reorders its own array, so tests can address a
    // member by a fixed index.
    std::vector<ZAllocMany*> m_apMembers;
    ZAllocMany* m_pPool = nullptr;
    ZGROUP* m_pTarget = nullptr;
};

}  // namespace

TEST_F(SceneDupePool, FillsFromTheTemplateWithInactiveMembers)
{
    EXPECT_EQ(Order(), "ABC");
    EXPECT_EQ(m_pPool->m_nFreeCount, 3);
    EXPECT_FALSE(m_pPool->m_bFillPending);
    for (ZAllocMany* m : m_apMembers) {
        EXPECT_EQ(m->m_pOwner, m_pPool);
        EXPECT_TRUE(m->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive);
    }
}

TEST_F(SceneDupePool, DuplicatesWrapAroundAPoolOfThree)
{
    const char* expected[] = {"A", "B", "C", "A"};
    for (const char* name : expected) {
        // The fourth call finds no free member, yet Duplicate wraps round and hands out A again.
        ZGEOM* got = m_pPool->Duplicate(m_pTarget, nullptr, false);
        ASSERT_NE(got, nullptr);
        EXPECT_STREQ(got->m_pBaseGeom->DisplayName(), name);
        EXPECT_FALSE(got->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive);
        EXPECT_EQ(got->ParentGroup(), m_pTarget);
    }
    // Three free members minus four duplicates gives -1. The count may go below zero, and the
    // refused AllocOne leaves it unchanged.
    EXPECT_EQ(m_pPool->m_nFreeCount, -1);
    EXPECT_EQ(m_pPool->AllocOne(m_pTarget, false), nullptr);
    EXPECT_EQ(m_pPool->m_nFreeCount, -1);
}

TEST_F(SceneDupePool, FreeingWithReorderMovesTheMemberLast)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(m_pPool->AllocOne(m_pTarget, false), nullptr);
    // Without the force flag an exhausted pool returns null, and the next index stays at 3, one
    // past the last entry.
    EXPECT_EQ(m_pPool->AllocOne(m_pTarget, false), nullptr);
    EXPECT_EQ(m_pPool->m_nNextIndex, 3);
    // The next index drops from 3 to 2, B and C each move up one entry, and A lands in entry 2,
    // where the next allocation will look.
    m_apMembers[0]->Free(true);
    EXPECT_EQ(Order(), "BCA");
    EXPECT_EQ(m_pPool->m_nNextIndex, 2);
    EXPECT_EQ(m_pPool->m_nFreeCount, 1);
    m_apMembers[0]->Free(true);  // now at the new next index: stays
    EXPECT_EQ(Order(), "BCA");
    EXPECT_EQ(m_pPool->m_nNextIndex, 1);
}

TEST_F(SceneDupePool, FreeingAtIndexZeroNeverHandsOutMinusOne)
{
    // Three forced allocations wrap the next index to 0.
    for (int i = 0; i < 3; ++i)
        m_pPool->AllocOne(m_pTarget, true);
    EXPECT_EQ(m_pPool->m_nNextIndex, 0);
    // Freeing normally lowers the next index by one, but here it is already 0 and has to stay
    // there; -1 would read in front of the array.
    m_apMembers[1]->Free(true);
    EXPECT_EQ(m_pPool->m_nNextIndex, 0);
    ZAllocMany* next = m_pPool->AllocOne(m_pTarget, true);
    ASSERT_NE(next, nullptr);
    // Entry 0 still holds A. A forced allocation takes it although only B was freed.
    EXPECT_STREQ(next->m_pBaseGeom->DisplayName(), "A");
}

TEST_F(SceneDupePool, FreeOnANonMemberIsFatal)
{
    // The death test runs the call in a child process, so the abort does not end the test program.
    EXPECT_DEATH(m_pPool->Free(false), "not a pool member");
}

TEST_F(SceneDupePool, CopiesPlacedAsTheOriginalTakeThePoolsPartLayout)
{
    ZAllocMany* a = m_apMembers[0];
    // Pool and member get the same parts in the same order, because the layout is matched by
    // position in the child list.
    for (const char* name : {"x", "y"}) {
        Object(a, name);
        Object(m_pPool, name);
    }
    const float px[3] = {1, 2, 3}, py[3] = {4, 5, 6};
    ZBaseGeom* poolX = m_pPool->m_pFirstChild;
    poolX->SetPos(px);
    poolX->Next()->SetPos(py);
    // The matrix swaps the x and z axes, so a part position that was wrongly rotated would show.
    const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, at[3] = {50, 0, 0};
    ASSERT_EQ(m_pPool->DuplicateInitAsOriginal(m_pTarget, m, at, nullptr, false), a);
    float got[3];
    a->m_pBaseGeom->GetPos(got);
    EXPECT_EQ(got[0], 50.0f);
    a->m_pFirstChild->GetPos(got);
    // The part keeps the pool's position 1, 2, 3 relative to its parent. Rotated by the matrix,
    // index 2 would read 1.
    EXPECT_EQ(got[2], 3.0f);
    a->m_pFirstChild->Next()->GetPos(got);
    EXPECT_EQ(got[0], 4.0f);
}

TEST_F(SceneDupePool, SavedGamesCarryCountsAndThePoolOrder)
{
    for (int i = 0; i < 3; ++i)
        m_pPool->AllocOne(m_pTarget, false);
    m_apMembers[0]->Free(true);
    ASSERT_EQ(Order(), "BCA");
    const std::string bytes =
        WritePropertyStream(ISerializerStream::CONTENT_SAVEGAME, [&](ISerializerStream& out) { SaveProperties(*m_pPool, out); });

    // Spoils the counts and turns the order from BCA into ACB, so the checks after loading can
    // pass only if the values come from the stream.
    m_pPool->m_nFreeCount = 3;
    m_pPool->m_nNextIndex = 0;
    std::swap(m_pPool->m_ppPool[0], m_pPool->m_ppPool[2]);
    ASSERT_TRUE(ReadPropertyStream(bytes, [&](ZPackedInput& in) { LoadProperties(*m_pPool, in); }));
    EXPECT_EQ(Order(), "BCA");
    EXPECT_EQ(m_pPool->m_nFreeCount, 1);
    EXPECT_EQ(m_pPool->m_nNextIndex, 2);

    // A saved entry naming something that is not a member of this pool leaves the entry: a
    // member of another pool.
    ZAllocMany* other = static_cast<ZAllocMany*>(m_pRoot->CreateGeom("O", ZAllocMany::m_OldClassInfo.m_lKey, false));
    ZAllocMany* stranger = static_cast<ZAllocMany*>(m_pRoot->CreateGeom("S", ZAllocMany::m_OldClassInfo.m_lKey, false));
    // Makes the stranger a proper member in all but its owner, so the owner is what the load has
    // to reject it for.
    stranger->m_bMember = true;
    stranger->m_pOwner = other;
    m_pPool->m_ppPool[1] = stranger;
    const std::string forged =
        WritePropertyStream(ISerializerStream::CONTENT_SAVEGAME, [&](ISerializerStream& out) { SaveProperties(*m_pPool, out); });
    // Puts C back before loading. The refused entry keeps what it held, so the order reads BCA
    // again; had the stranger been accepted, its name would show.
    m_pPool->m_ppPool[1] = m_apMembers[2];
    ASSERT_TRUE(ReadPropertyStream(forged, [&](ZPackedInput& in) { LoadProperties(*m_pPool, in); }));
    EXPECT_EQ(Order(), "BCA");
}

// A restored scene reads the pool's order before the members' own records, which bring their
// owner: the members, still without one (the scene's pools do not fill again, their fill is
// saved as done), come back into the order and belong to the pool. Before, the order was
// refused entry by entry and the pool handed out nothing after a load.
TEST_F(SceneDupePool, ARestoredOrderTakesMembersWhoseOwnerIsStillToCome)
{
    // After two allocations the next index is 2. Freeing A lowers it to 1 and moves A last, so
    // entry 1 holds C.
    for (int i = 0; i < 2; ++i)
        m_pPool->AllocOne(m_pTarget, false);
    m_apMembers[0]->Free(true);
    ASSERT_EQ(Order(), "BCA");
    const std::string bytes =
        WritePropertyStream(ISerializerStream::CONTENT_SAVEGAME, [&](ISerializerStream& out) { SaveProperties(*m_pPool, out); });

    // Clears entries and owners but keeps the member objects, so the saved references can still be
    // resolved. A null owner is accepted here, unlike the foreign owner in the test above.
    for (int i = 0; i < 3; ++i) {
        m_pPool->m_ppPool[i] = nullptr;
        m_apMembers[size_t(i)]->m_pOwner = nullptr;
    }
    ASSERT_TRUE(ReadPropertyStream(bytes, [&](ZPackedInput& in) { LoadProperties(*m_pPool, in); }));
    // Compares pointers rather than calling Order, which would crash on an entry left null.
    EXPECT_EQ(m_pPool->m_ppPool[0], m_apMembers[1]);
    EXPECT_EQ(m_pPool->m_ppPool[1], m_apMembers[2]);
    EXPECT_EQ(m_pPool->m_ppPool[2], m_apMembers[0]);
    for (ZAllocMany* member : m_apMembers)
        EXPECT_EQ(member->m_pOwner, m_pPool);
    // Three members minus two allocations plus one freed.
    EXPECT_EQ(m_pPool->m_nFreeCount, 2);
    EXPECT_EQ(m_pPool->AllocOne(m_pTarget, false), m_apMembers[2]);
}

TEST_F(SceneDupePool, CigarettePoolsHideEverythingButTheirOwnKind)
{
    auto* cigs = static_cast<ZAllocMany*>(m_pRoot->CreateGeom("Cigs", STestCigs::m_OldClassInfo.m_lKey, false));
    auto* inner = static_cast<ZAllocMany*>(cigs->CreateGeom("Inner", STestCigs::m_OldClassInfo.m_lKey, false));
    // The object sits two levels below the outer pool, so hiding has to descend through the inner
    // pool while leaving that pool itself visible.
    STestGeom* smoke = Object(inner, "Smoke");
    // Only the outer pool is initialized here, after its subtree exists, because it has to find
    // the objects to hide.
    cigs->ClassInit2();
    EXPECT_TRUE(smoke->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden);
    EXPECT_FALSE(inner->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden);
    EXPECT_FALSE(m_apMembers[0]->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden);  // other pools untouched
}
