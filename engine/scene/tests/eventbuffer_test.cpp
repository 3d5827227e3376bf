// Event memory and generational event refs.
#include "engine/scene/tests/scenetestsupport.h"

#include "engine/foundation/fixedsizemem.h"

namespace {

using kvntest::SceneTest;

class SceneEventBuffer : public SceneTest {
protected:
    // Stand-ins for events: the ref table only stores the pointers.
    ZEventBase* Fake(int n) { return reinterpret_cast<ZEventBase*>(static_cast<uintptr_t>(0x1000 + 16 * n)); }

    // The stand-ins' refs go before the fixture deletes what the table holds.
    void TearDown() override
    {
        for (uint32_t slot = 0; slot < ZEventBuffer::kSlots; ++slot) {
            ZEventBase* held = m_pBuffer->SlotEvent(slot);
            if (held && reinterpret_cast<uintptr_t>(held) < 0x10000)
                m_pBuffer->FreeRef(m_pBuffer->SlotIndex(slot) + 1);
        }
        SceneTest::TearDown();
    }
};

TEST_F(SceneEventBuffer, StaleRefsConvertToNullAndReuseRaisesTheGeneration)
{
    uint32_t first = m_pBuffer->AllocRef(Fake(1));
    EXPECT_EQ(first, 1u);  // slot 0, generation 0
    EXPECT_EQ(m_pBuffer->ConvEventRefToPtr(first), Fake(1));
    m_pBuffer->FreeRef(first);
    EXPECT_EQ(m_pBuffer->ConvEventRefToPtr(first), nullptr);
    m_pBuffer->FreeRef(first);  // stale: nothing happens

    // Freed slots are reused after all slots freed before them; on a fresh table that is the
    // next slot in line, so drain the table up to the freed slot to see its second life.
    std::vector<uint32_t> refs;
    for (uint32_t i = 1; i < ZEventBuffer::kSlots; ++i)
        refs.push_back(m_pBuffer->AllocRef(Fake(2)));
    EXPECT_EQ(refs.front(), 2u);
    uint32_t reused = m_pBuffer->AllocRef(Fake(3));
    EXPECT_EQ(reused, first + ZEventBuffer::kSlots);
    EXPECT_EQ(m_pBuffer->ConvEventRefToPtr(reused), Fake(3));
    EXPECT_EQ(m_pBuffer->ConvEventRefToPtr(first), nullptr);
    for (uint32_t ref : refs)
        m_pBuffer->FreeRef(ref);
    m_pBuffer->FreeRef(reused);
    EXPECT_EQ(m_pBuffer->LiveCount(), 0u);
}

TEST_F(SceneEventBuffer, DirectRefsTakeTheSavedSlotAndGeneration)
{
    EXPECT_EQ(m_pBuffer->AllocRefDirect(Fake(1), 8193), 8194u);
    EXPECT_EQ(m_pBuffer->m_pRefTable->State(1), 1);  // slot 1, generation 1
    EXPECT_EQ(m_pBuffer->ConvEventRefToPtr(8194), Fake(1));
    EXPECT_EQ(m_pBuffer->ConvEventRefToPtr(2), nullptr);  // slot 1, generation 0
    // A later plain allocation hands out the lowest free slot.
    EXPECT_EQ(m_pBuffer->AllocRef(Fake(2)), 1u);
    EXPECT_EQ(m_pBuffer->AllocRef(Fake(3)), 3u);
    EXPECT_EQ(m_pBuffer->SlotIndex(1), 8193u);
}

TEST_F(SceneEventBuffer, ConversionChecksSlotGenerationAndZero)
{
    uint32_t ref = m_pBuffer->AllocRef(Fake(1));
    struct {
        unsigned long ref;
        bool live;
    } cases[] = {
        {0, false},                                   // no event
        {ref, true},
        {ref + 1, false},                             // a free slot
        {ref + ZEventBuffer::kSlots, false},          // a later generation
        {ref + 0x100000000ull, true},                 // only the low 32 bits count
        {ref + 65536ull * ZEventBuffer::kSlots, false},  // a generation no ref can carry
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_pBuffer->ConvEventRefToPtr(c.ref) != nullptr, c.live) << c.ref;
}

TEST_F(SceneEventBuffer, EventMemoryIsCountedInWordsAndBlocksOf16)
{
    unsigned before = m_pBuffer->UsedBytes();
    void* a = m_pBuffer->AllocEventRam(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(m_pBuffer->UsedBytes(), before + 4);
    void* b = m_pBuffer->AllocEventRam(1);
    EXPECT_EQ(static_cast<uint8_t*>(b) - static_cast<uint8_t*>(a), 16);  // one block of 16 bytes
    m_pBuffer->FreeEventRam(a, 1);
    m_pBuffer->FreeEventRam(b, 1);
    EXPECT_EQ(m_pBuffer->UsedBytes(), before);

    // When no free block is large enough the request fails softly.
    ZEventBuffer small(64);
    ZEventBuffer::m_Instance = m_pBuffer;  // the test's buffer stays the scene's
    EXPECT_NE(small.AllocEventRam(40), nullptr);
    EXPECT_EQ(small.AllocEventRam(40), nullptr);
}

TEST_F(SceneEventBuffer, EventsTakeRefsAndMemoryFromTheBuffer)
{
    kvntest::STraceEvent* event = Make("e");
    uint32_t ref = event->m_rEvent;
    EXPECT_NE(ref, 0u);
    EXPECT_EQ(m_pBuffer->ConvEventRefToPtr(ref), event);
    EXPECT_EQ(event->m_nRamWords, (sizeof(kvntest::STraceEvent) + 3) / 4);
    EXPECT_EQ(m_pDb->m_iEventCount, 1);
    ZEventBase::Delete(event);
    EXPECT_EQ(m_pBuffer->ConvEventRefToPtr(ref), nullptr);
    EXPECT_EQ(m_pDb->m_iEventCount, 0);
    EXPECT_EQ(m_pBuffer->UsedBytes(), 0u);

    // A direct ref makes the next event take exactly that ref.
    ZEventBase::m_DirectRef = 3 * ZEventBuffer::kSlots + 6;
    kvntest::STraceEvent* direct = Make("d");
    EXPECT_EQ(direct->m_rEvent, 3u * ZEventBuffer::kSlots + 6);
    EXPECT_EQ(ZEventBase::m_DirectRef, 0);
}

}  // namespace
