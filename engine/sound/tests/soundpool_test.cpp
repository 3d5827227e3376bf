/*
 * Exercises the pool of sound objects and the allocator of chain nodes: refs going stale, both
 * running full, and the pool's way through save and load. The save tests share one filling routine
 * that leaves a gap, a reused slot and several chains, write the fixture's module to a string and
 * read it into a second module. That second module gets its own scene before loading, and the
 * system's module pointer leads to it until the test sets it back. A save that cannot be accepted
 * must leave an empty pool that still hands out objects.
 */
#include "engine/foundation/allocref.h"
#include "engine/foundation/reftab.h"
#include "engine/objects/soundobject.h"
#include "engine/sound/refalloc.h"
#include "engine/sound/tests/soundtestsupport.h"

#include <algorithm>

namespace {

using kvntest::SoundTest;

TEST_F(SoundTest, FreedSlotIsReusedOneGenerationOnAndStaleRefsStayHarmless)
{
    ZSoundObjectManager& pool = m_Sound.m_Pool;
    const uint32_t first = pool.AllocateObject();
    ASSERT_NE(first, 0u);
    ZSoundObject* object = pool.ConvRefToPtr(first);
    pool.FreeObject(first);
    EXPECT_EQ(pool.ConvRefToPtr(first), nullptr);
    const int count = pool.Count();
    // Freeing through a stale ref must change nothing. If it counted, the slot would be free twice
    // and two later sounds could share one object.
    pool.FreeObject(first);
    EXPECT_EQ(pool.Count(), count);
    const uint32_t second = pool.AllocateObject();
    // The low nine bits of a ref name the slot and the bits above count its generations, so adding
    // 512 keeps the slot and makes the old ref differ from the new one.
    EXPECT_EQ(second, first + 512);
    EXPECT_EQ(pool.ConvRefToPtr(second), object);
    EXPECT_EQ(pool.ConvRefToPtr(first), nullptr);
}

TEST_F(SoundTest, PoolHandsOutAtMost511Objects)
{
    ZSoundObjectManager& pool = m_Sound.m_Pool;
    std::vector<uint32_t> refs;
    for (int i = 0; i < 511; ++i)
        refs.push_back(pool.AllocateObject());
    EXPECT_EQ(std::count(refs.begin(), refs.end(), 0u), 0);
    // Running full is reported by the null ref 0, and one freed object is enough to allocate
    // again.
    EXPECT_EQ(pool.AllocateObject(), 0u);
    pool.FreeObject(refs[100]);
    EXPECT_NE(pool.AllocateObject(), 0u);
}

TEST(SoundRefChains, NewNodesGoBehindTheHeadAndTheLastNodeIsRefused)
{
    ZRefAlloc nodes;
    uint32_t chain = 0;
    // The chain ref stays that of the first node: 1 starts the chain, 2 goes behind it, and 3 goes
    // between them, which gives 1, 3, 2.
    for (uint64_t v : {1, 2, 3})
        chain = nodes.AddToChain(chain, v);
    std::vector<uint64_t> walked;
    nodes.Walk(chain, [&](uint64_t v) { walked.push_back(v); });
    EXPECT_EQ(walked, (std::vector<uint64_t>{1, 3, 2}));
    EXPECT_EQ(nodes.GetChainLength(chain), 3u);
    nodes.FreeChain(chain);
    EXPECT_EQ(nodes.Used(), 0);

    for (uint32_t i = 1; i <= 2247; ++i)
        ASSERT_NE(nodes.AllocRef(), 0u) << i;
    EXPECT_EQ(nodes.AllocRef(), 0u);
    // With no node left the chain comes back as it was passed in and 42 is dropped. Node 0 is what
    // the null ref would index, so the next check makes sure the value was not written there.
    EXPECT_EQ(nodes.AddToChain(5, 42), 5u);
    EXPECT_EQ(nodes.m_aNodes[0].m_lValue, 0u);
    nodes.FreeRef(7);
    EXPECT_EQ(nodes.AllocRef(), 7u);
}

// Live objects with chains, freed slots in between.
void FillPool(ZDllSound& sound, std::vector<uint32_t>& live)
{
    std::vector<uint32_t> refs;
    for (int i = 0; i < 6; ++i)
        refs.push_back(sound.m_Pool.AllocateObject());
    // Slot 1 stays free as a gap. Slot 4 is freed last and is therefore the first to be handed out
    // again.
    sound.DeleteSnd(refs[1]);
    sound.DeleteSnd(refs[4]);
    refs.push_back(sound.m_Pool.AllocateObject());   // reuses slot 4, generation 2
    // Live refs in table order.
    for (int i = 0; i < ZSoundObjectManager::kObjects; ++i) {
        ZSoundObject* object = sound.m_Pool.Object(i);
        if (object->m_rSelf) {
            live.push_back(object->m_rSelf);
            // Three times the ref differs for each object, so a load that mixes up refs and
            // objects shows in the index.
            object->m_iSoundIdx = object->m_iOrigSoundIdx = static_cast<int>(object->m_rSelf * 3);
        }
    }
    ZSoundObject* first = sound.SRefToPtr(live[0]);
    for (unsigned long room : {100ul, 200ul, 300ul, 400ul})
        first->AddCanPlayIn(room);
    first->AddNotifyTarget(77);
    sound.SRefToPtr(live[2])->AddSlave(live[3]);
}

TEST_F(SoundTest, PoolSaveAndLoadKeepsRefsObjectsAndChains)
{
    std::vector<uint32_t> live;
    FillPool(m_Sound, live);
    std::vector<uint64_t> rooms;
    m_Sound.m_RefAlloc.Walk(m_Sound.SRefToPtr(live[0])->m_lCanPlayIn, [&](uint64_t v) { rooms.push_back(v); });
    const std::string saved = kvntest::SaveToString([&](ISerializerStream& s) { m_Sound.ExchangeObject(s); });

    kvntest::TestSynthSound other;
    // The pointer is set back at the end of the test because the second module dies with this
    // function.
    m_System.m_pSoundModule = &other;
    other.Initialize();
    other.PushScene("other");
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) { other.ExchangeObject(s); }));
    EXPECT_EQ(other.m_Pool.Count(), static_cast<int>(live.size()));
    for (size_t j = 0; j < live.size(); ++j) {
        ZSoundObject* object = other.SRefToPtr(live[j]);
        // Loading packs the objects: the j-th live ref leads to object j, whatever slot number the
        // ref holds.
        ASSERT_EQ(object, other.m_Pool.Object(static_cast<int>(j)));
        EXPECT_EQ(object->m_iSoundIdx, static_cast<int>(live[j] * 3));
    }
    std::vector<uint64_t> loadedRooms;
    other.m_RefAlloc.Walk(other.SRefToPtr(live[0])->m_lCanPlayIn, [&](uint64_t v) { loadedRooms.push_back(v); });
    EXPECT_EQ(loadedRooms, rooms);
    const std::string again = kvntest::SaveToString([&](ISerializerStream& s) { other.ExchangeObject(s); });
    // Saving the loaded module must give the same bytes, which also covers fields not compared one
    // by one above.
    EXPECT_TRUE(again == saved);
    // New objects continue behind the loaded ones.
    const uint32_t fresh = other.m_Pool.AllocateObject();
    EXPECT_EQ(other.SRefToPtr(fresh), other.m_Pool.Object(static_cast<int>(live.size())));
    other.PopScene();
    m_System.m_pSoundModule = &m_Sound;
}

TEST_F(SoundTest, DamagedPoolSectionsLoadAnEmptyPool)
{
    std::vector<uint32_t> live;
    FillPool(m_Sound, live);
    const std::string saved = kvntest::SaveToString([&](ISerializerStream& s) { m_Sound.ExchangeObject(s); }, 0);
    int damaged = 0;
    for (size_t at = 0; at < saved.size(); at += 7) {
        std::string bad = saved;
        bad[at] = static_cast<char>(bad[at] ^ 0x5A);
        kvntest::TestSynthSound other;
        m_System.m_pSoundModule = &other;
        other.Initialize();
        other.PushScene("other");
        // The result is not checked, since a flipped byte may or may not be noticed. What counts
        // is that the pool then holds all the live objects or none.
        kvntest::LoadFromString(bad, [&](IInputSerializerStream& s) { other.ExchangeObject(s); });
        const int count = other.m_Pool.Count();
        EXPECT_TRUE(count == 0 || count == static_cast<int>(live.size())) << at;
        damaged += count == 0;
        // Whatever loaded works as a pool.
        for (int i = 0; i < 3; ++i)
            other.DeleteSnd(other.m_Pool.AllocateObject());
        other.PopScene();
    }
    EXPECT_GT(damaged, 0);
    m_System.m_pSoundModule = &m_Sound;
}


// Saved free stacks that would hand out a ref twice: a slot named twice, or the slot of a loaded
// object (the extra fresh slot keeps the live count right).
TEST_F(SoundTest, SavedFreeStacksThatRepeatALiveRefAreRefused)
{
    for (int damage = 0; damage < 2; ++damage) {
        SCOPED_TRACE(damage);
        m_Sound.PushScene("again");
        std::vector<uint32_t> live;
        FillPool(m_Sound, live);
        ALLOCREF* allocator = m_Sound.m_Pool.Allocator();
        if (damage == 0) {
            // Reads the first entry of the free stack and adds the same entry once more.
            RefRun run;
            allocator->GetRefStack()->RunInitNxtRef(run);
            const REF freed = allocator->GetRefStack()->RunNxtRef(run);
            allocator->GetRefStack()->Add(freed);
        } else {
            // The free stack numbers slots from one, so the slot in the low nine bits goes on as
            // that number plus 1.
            allocator->GetRefStack()->Add((live[0] & 511) + 1);
            ++allocator->m_lNextFresh;
        }
        // The count of active refs still fits the live objects, so a load that compares only this
        // count would accept the stack.
        ASSERT_EQ(allocator->GetNrActiveRefs(), static_cast<int>(live.size()));
        const std::string saved = kvntest::SaveToString([&](ISerializerStream& s) { m_Sound.ExchangeObject(s); });

        kvntest::TestSynthSound other;
        m_System.m_pSoundModule = &other;
        other.Initialize();
        other.PushScene("other");
        kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) { other.ExchangeObject(s); });
        EXPECT_EQ(other.m_Pool.Count(), 0);
        std::vector<uint32_t> refs;
        for (int i = 0; i < 3; ++i)
            refs.push_back(other.m_Pool.AllocateObject());
        // A stack entry used twice would show up here as a ref with a count of 2.
        for (uint32_t ref : refs)
            EXPECT_EQ(std::count(refs.begin(), refs.end(), ref), 1);
        other.PopScene();
        m_System.m_pSoundModule = &m_Sound;
    }
}

}  // namespace
