/*
 * Drives the geom buffer through the shared fixture, which supplies the buffer and a root to
 * create objects under. The first tests follow one slot through use, release and reuse, and show
 * how a ref is told apart from an older ref to the same slot, also when refs pass through a packed
 * stream. The list tests work on neighbouring records, because ranges merge by adjacency, and each
 * add or remove returns the handle that the next call must use. The remaining tests reach the
 * limits: a full table, an exhausted pool, an unregistered class and resource offsets outside
 * their data.
 */
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <cstring>
#include <vector>

namespace kvntest {
namespace {

using SceneGeomBuffer = GeomTest;

TEST_F(SceneGeomBuffer, RefsTurnNullWhenStaleAndDirectRefsNameSlots)
{
    EXPECT_EQ(m_pBuffer->m_nSlots, kSlots);
    STestGeom* x = Object(m_pRoot, "X");
    // A ref carries the slot number plus one, so 0 is left over to mean no object. A later use of
    // the same slot adds the slot count: slot 7 gives 8 at first and 8 + kSlots after one reuse.
    const unsigned long ref = x->GetRef();
    const unsigned slot = m_pBuffer->SlotOf(x->m_pBaseGeom);
    EXPECT_EQ(ref, slot + 1ul);
    EXPECT_EQ(ZGEOM::RefToPtr(ref), x);
    EXPECT_EQ(m_pBuffer->GeomRefToBasePtr(ref | 0xFFFFFFFF00000000ul), x->m_pBaseGeom) << "low 32 bits count";
    x->Delete();
    EXPECT_EQ(ZGEOM::RefToPtr(ref), nullptr);
    EXPECT_EQ(m_pBuffer->GeomPtrToRef(m_pBuffer->Record(slot)), 0ul) << "a free slot has no ref";

    // Fill the table so that the freed slot is reused: its new ref differs by the slot count.
    std::vector<ZGEOM*> made;
    ZGEOM* reuse = nullptr;
    // Ends once a new object lands in the freed slot. If the table filled up first, Object would
    // return null and the assertion would end the test instead of looping forever.
    while (!reuse) {
        ZGEOM* y = Object(m_pRoot, "Y");
        ASSERT_NE(y, nullptr);
        if (m_pBuffer->SlotOf(y->m_pBaseGeom) == slot)
            reuse = y;
    }
    EXPECT_EQ(reuse->GetRef(), ref + kSlots);
    EXPECT_EQ(ZGEOM::RefToPtr(ref), nullptr);
    EXPECT_EQ(m_pBuffer->GeomRefToBasePtr(0), nullptr);

    // Direct refs: 112 bytes a slot, no check of the slot's state; past the table they are
    // refused.
    EXPECT_EQ(m_pBuffer->GeomRefToBasePtr(0x40000000ul + 112 * 5), m_pBuffer->Record(5));
    // The offset is divided by the slot size and rounded down: 112 * 5 + 111 = 671 still falls in
    // slot 5, while 672 would be slot 6.
    EXPECT_EQ(m_pBuffer->GeomRefToBasePtr(0x40000000ul + 112 * 5 + 111), m_pBuffer->Record(5));
    EXPECT_EQ(m_pBuffer->GeomRefToBasePtr(0x40000000ul + 112 * kSlots), nullptr);
    EXPECT_EQ(m_pBuffer->GeomRefToBasePtr(0x7FFFFFFFul), nullptr);
}

// Refs of objects and of plain records saved and loaded through the ref converters.
TEST_F(SceneGeomBuffer, RefConvertersSaveAndBindThroughTheBuffer)
{
    using S = ISerializerStream;
    STestGeom* x = Object(m_pRoot, "X");
    ZBaseGeom* record = Object(m_pRoot, "Y")->m_pBaseGeom;
    ZGEOM* object = x;
    ZBaseGeom* none = nullptr;
    StringOutput sink;
    {
        // The inner scope ends the output and its converters before the sink's bytes are read back
        // below. Each converter is tied to the pointer variable it was built from, so loading can
        // write through it.
        ZPackedOutput out(sink, nullptr, S::EType(3), S::CONTENT_SAVEGAME, false);
        S::ZREFConverter<ZGEOM> a(object);
        S::ZREFConverter<ZBaseGeom> b(record);
        S::ZREFConverter<ZBaseGeom> c(none);
        EXPECT_EQ(a.GetRef(), x->GetRef());
        EXPECT_EQ(b.GetRef(), m_pBuffer->GeomPtrToRef(record));
        EXPECT_NE(b.GetRef(), 0u);
        EXPECT_EQ(c.GetRef(), 0u);
        out.ExchangeREF(out.GetToken("a"), a);
        out.ExchangeREF(out.GetToken("b"), b);
        out.ExchangeREF(out.GetToken("c"), c);
        out.End();
    }
    EXPECT_EQ(object, x) << "saving leaves the pointers alone";
    EXPECT_NE(record, nullptr);

    ZGEOM* objectIn = nullptr;
    ZBaseGeom* recordIn = nullptr;
    // Starts out non-null on purpose: only a load that really writes the null ref can turn it into
    // null.
    ZBaseGeom* noneIn = record;
    {
        StringInput source(sink.data);
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        S::ZREFConverter<ZGEOM> a(objectIn);
        S::ZREFConverter<ZBaseGeom> b(recordIn);
        S::ZREFConverter<ZBaseGeom> c(noneIn);
        stream.ExchangeREF(stream.GetToken("a"), a);
        stream.ExchangeREF(stream.GetToken("b"), b);
        stream.ExchangeREF(stream.GetToken("c"), c);
        EXPECT_FALSE(stream.IsFailed());
    }
    EXPECT_EQ(objectIn, x);
    EXPECT_EQ(recordIn, record);
    EXPECT_EQ(noneIn, nullptr);

    // A stale ref binds null; a direct ref names its slot; without a buffer nothing binds.
    const unsigned ref = static_cast<unsigned>(m_pBuffer->GeomPtrToRef(record));
    record->m_pGeom->Delete();
    S::ZREFConverter<ZBaseGeom> bind(recordIn);
    bind.SetRef(ref);
    EXPECT_EQ(recordIn, nullptr);
    bind.SetRef(0x40000000u + 112 * 3);
    EXPECT_EQ(recordIn, m_pBuffer->Record(3));
    // The converters find the buffer through this static pointer. With it cleared, a pointer that
    // still names record 3 gives ref 0, and setting a ref writes null instead of leaving the old
    // pointer in place.
    ZGeomBuffer::m_Instance = nullptr;
    EXPECT_EQ(bind.GetRef(), 0u);
    bind.SetRef(0x40000000u + 112 * 3);
    EXPECT_EQ(recordIn, nullptr);
    // Reached even when a check above fails, because EXPECT macros do not leave the test.
    ZGeomBuffer::m_Instance = m_pBuffer;
}

TEST_F(SceneGeomBuffer, ATableWithoutFreeSlotsCreatesNothing)
{
    // Creation reports a full table by returning null, which ends the loop. The root's own record
    // counts as used too, so the total equals kSlots and not kSlots plus one.
    while (Object(m_pRoot, "Y")) {
    }
    EXPECT_EQ(m_pBuffer->UsedRecords(), kSlots);
    EXPECT_EQ(m_pRoot->CreateGeom("Z", STestGeom::kClass, false), nullptr);
}

TEST_F(SceneGeomBuffer, UnregisteredClassLeavesABareRecord)
{
    // No class is registered under this key, so the record is allocated without an object. It
    // still has a valid ref, and deleting it directly leaves the static deleting type at the
    // bare-record value.
    ZBaseGeom* record = m_pBuffer->AllocGeom("bare", 0x7FFFFF, nullptr);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_pGeom, nullptr);
    EXPECT_NE(m_pBuffer->GeomPtrToRef(record), 0ul);
    delete record;
    EXPECT_EQ(ZGeomBuffer::m_lDeletingGeomType, ZBaseGeom::kBareRecordType);
}

TEST_F(SceneGeomBuffer, NestedCreationIsFatal)
{
    // The statement runs in a child process, so the lock set inside it does not stay set for the
    // tests that follow.
    EXPECT_DEATH(
        {
            bAllocGeomLock = true;
            m_pBuffer->AllocGeom("X", STestGeom::kClass, nullptr);
        },
        "creation within object creation");
}

// Records 0..19 of the table as plain records under one parent.
class SceneGeomBufferLists : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        for (unsigned slot = 0; slot < kSlots && m_Records.size() < 20; ++slot) {
            // Slots already taken, such as the root's, are skipped. The chosen slot's memory is
            // obtained raw and the record is constructed in place, which puts it at a known
            // position in the table.
            if (m_pBuffer->SlotUsed(slot))
                continue;
            void* memory = m_pBuffer->AllocBaseGeomDirect(slot);
            ZBaseGeom* r = ::new (memory) ZBaseGeom;
            r->m_pParent = m_pRoot->m_pBaseGeom;
            m_Records.push_back(r);
        }
        // Merging of ranges and the numbering in Pairs both depend on the records lying side by
        // side, so a gap stops the setup here.
        for (size_t i = 1; i < m_Records.size(); ++i)
            ASSERT_EQ(m_Records[i], m_Records[i - 1] + 1) << "consecutive records";
    }
    // The parent was only stored in the field, without linking the record into a child list, so it
    // is taken out again before the delete. The records go before the fixture takes down the rest.
    void TearDown() override
    {
        for (ZBaseGeom* r : m_Records) {
            r->m_pParent = nullptr;
            delete r;
        }
        GeomTest::TearDown();
    }
    // The pairs of a list as (first, last) record numbers, head block first.
    std::vector<std::pair<int, int>> Pairs(unsigned long list)
    {
        std::vector<std::pair<int, int>> out;
        SGeomPairRecursion walk;
        for (walk.InitPair(list); walk.m_pPair; walk.NextPair()) {
            // The low three bits of a pair word are not part of the address and are masked off.
            // Subtracting record 0 from the resulting pointer then gives the record number.
            auto* a = reinterpret_cast<ZBaseGeom*>(walk.m_pPair[0] & ~7ull);
            auto* b = reinterpret_cast<ZBaseGeom*>(walk.m_pPair[1] & ~7ull);
            out.emplace_back(int(a - m_Records[0]), int(b - m_Records[0]));
        }
        return out;
    }
    ZBaseGeom* R(int i) { return m_Records[i]; }
    std::vector<ZBaseGeom*> m_Records;
};

TEST_F(SceneGeomBufferLists, RangesMergeAndSplit)
{
    unsigned long list = m_pBuffer->AddBaseGeoms(0, R(8), R(9), 1, 8);
    // Record 7 borders on 8, so {5, 7} and {8, 9} become {5, 9}.
    list = m_pBuffer->AddBaseGeoms(list, R(5), R(7), 1, 8);
    EXPECT_EQ(Pairs(list), (std::vector<std::pair<int, int>>{{5, 9}}));
    list = m_pBuffer->AddBaseGeoms(list, R(10), R(10), 1, 8);
    EXPECT_EQ(Pairs(list), (std::vector<std::pair<int, int>>{{5, 10}}));
    list = m_pBuffer->AddBaseGeoms(list, R(12), R(12), 3, 8);  // another type stays apart
    // Record 11 touches 10 on one side and 12 on the other, but joins only 12, which has the same
    // type.
    list = m_pBuffer->AddBaseGeoms(list, R(11), R(11), 3, 8);
    EXPECT_EQ(Pairs(list), (std::vector<std::pair<int, int>>{{5, 10}, {11, 12}}));
    EXPECT_TRUE(m_pBuffer->Exists(list, R(12)));
    EXPECT_FALSE(m_pBuffer->Exists(list, R(13)));

    // Taking 7 out of {5, 10} shortens the pair to {5, 6} where it stands and adds the rest, {8,
    // 10}, behind the other pairs. Removing an end record, as with 5 and 10 below, only trims its
    // pair.
    list = m_pBuffer->RemoveBaseGeoms(list, R(7), R(7), 1);
    EXPECT_EQ(Pairs(list), (std::vector<std::pair<int, int>>{{5, 6}, {11, 12}, {8, 10}}));
    list = m_pBuffer->RemoveBaseGeoms(list, R(5), R(5), 1);
    list = m_pBuffer->RemoveBaseGeoms(list, R(10), R(10), 1);
    EXPECT_EQ(Pairs(list), (std::vector<std::pair<int, int>>{{6, 6}, {11, 12}, {8, 9}}));
    EXPECT_FALSE(m_pBuffer->Exists(list, R(7)));
    EXPECT_DEATH(m_pBuffer->RemoveBaseGeoms(list, R(7), R(7), 1), "no range");
}

TEST_F(SceneGeomBufferLists, EmptiedBlocksAreFreedAndTheHandleMoves)
{
    // Three pairs fill a block of eight words; a fourth opens a new head block.
    unsigned long list = 0;
    // Every second record is used, so no two are neighbours and four separate pairs remain. The
    // fourth, {6, 6}, sits in the new head block and is therefore listed first.
    for (int i = 0; i < 8; i += 2)
        list = m_pBuffer->AddBaseGeoms(list, R(i), R(i), 2, 8);
    const unsigned long firstHead = list;
    EXPECT_EQ(Pairs(list), (std::vector<std::pair<int, int>>{{6, 6}, {0, 0}, {2, 2}, {4, 4}}));
    list = m_pBuffer->RemoveBaseGeoms(list, R(6), R(6), 2);
    EXPECT_NE(list, firstHead) << "the head block was emptied";
    EXPECT_EQ(Pairs(list), (std::vector<std::pair<int, int>>{{0, 0}, {2, 2}, {4, 4}}));
    for (int i = 0; i < 6; i += 2)
        list = m_pBuffer->RemoveBaseGeoms(list, R(i), R(i), 2);
    EXPECT_EQ(list, 0ul);
    // The largest free piece equals the whole pool, so the freed blocks were joined again and not
    // just marked free.
    EXPECT_EQ(m_pBuffer->m_pGeomLists->LargestFree(), m_pBuffer->m_pGeomLists->Size());
}

TEST_F(SceneGeomBuffer, RoomListPool)
{
    std::vector<ZBaseGeomRoomList*> lists;
    while (ZBaseGeomRoomList* list = m_pBuffer->AllocRoomList())
        lists.push_back(list);
    EXPECT_EQ(lists.size(), 510u);
    // Numbers run from 1 to 510 while the vector counts from 0, so number 510 is lists[509] and
    // number 0 stands for no list.
    EXPECT_EQ(m_pBuffer->GetRoomListNr(lists[0]), 1u);
    EXPECT_EQ(m_pBuffer->GetRoomList(510), lists[509]);
    EXPECT_EQ(m_pBuffer->GetRoomList(0), nullptr);
    EXPECT_EQ(m_pBuffer->GetRoomListNr(nullptr), 0u);
    m_pBuffer->FreeRoomList(lists[7]);
    // The pool was exhausted and one list was given back, so that list is the only one the next
    // call can return.
    EXPECT_EQ(m_pBuffer->AllocRoomList(), lists[7]);
}

TEST_F(SceneGeomBuffer, ResourceTablesStayInsideTheirData)
{
    std::vector<uint32_t> data(32, 0);
    // The word at 0x20 holds the byte offset of a table, which begins with its entry count. Count
    // 2 at byte 64 puts the entries at bytes 68 to 91, inside the 128 bytes.
    data[0x20 / 4] = 0x40;  // first table at byte 64: two 12-byte entries
    data[0x40 / 4] = 2;
    for (int i = 0; i < 6; ++i)
        data[0x44 / 4 + i] = 100 + i;
    // The count takes bytes 124 to 127, so nothing is left for the entry it announces and the
    // table is taken as empty.
    data[0x24 / 4] = 0x7C;  // second table at the last word: count 1 but no room
    data[0x7C / 4] = 1;
    m_pBuffer->InitResourceGeoms(data.data(), 128);
    EXPECT_EQ(m_pBuffer->m_nResourceEntries, 2u);
    uint32_t third;
    std::memcpy(&third, m_pBuffer->m_pResourceTable + 8, 4);
    EXPECT_EQ(third, 102u);
    EXPECT_EQ(m_pBuffer->m_nResourceMapEntries, 0u);
    // Adding 16 to this offset in 32 bits wraps round to 0, so a bounds check on the plain sum
    // would let it pass.
    data[0x24 / 4] = 0xFFFFFFF0;
    m_pBuffer->InitResourceGeoms(data.data(), 128);
    EXPECT_EQ(m_pBuffer->m_nResourceMapEntries, 0u);
    m_pBuffer->InitResourceGeoms(data.data(), 16);  // the offsets themselves lie outside
    // The count was 2 after the earlier calls, so each call replaces the old result even when it
    // finds no table.
    EXPECT_EQ(m_pBuffer->m_nResourceEntries, 0u);
}

}  // namespace
}  // namespace kvntest
