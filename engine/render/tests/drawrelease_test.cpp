// Draw ids and the release ring of the draw database: entries that leave are freed 8 frames
// later, re-entered ones never, the ring asks for a flush before it fills, and a flush gives the
// pool back whole.
#include "engine/foundation/allocindex.h"
#include "engine/render/drawbase.h"
#include "engine/render/texturebase.h"
#include "tests/support/testrender.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class DrawRelease : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Render.Attach();
        m_pDraw = m_Render.Draw();
        m_pDraw->Init();
        m_pDraw->Flush();
        m_System.m_lFrameCount = 100;
    }
    // A geom entry with a draw id, entered.
    ZGeomDrawEntry* NewGeom()
    {
        ZGeomDrawEntry* e = m_pDraw->m_pGeoms->AddEntry();
        m_pDraw->NewDrawId(e);
        m_pDraw->Enter(e);
        return e;
    }
    void EndFrame()
    {
        m_pDraw->EndFrame();
        ++m_System.m_lFrameCount;
    }

    kvntest::TestSysInterface m_System;
    kvntest::TestRender m_Render;
    kvntest::TestDrawBase* m_pDraw = nullptr;
};

TEST_F(DrawRelease, AnEntryLeavingAtFrameFIsFreedAtTheEndOfFramePlus8)
{
    ZGeomDrawEntry* e = NewGeom();
    EXPECT_EQ(m_pDraw->GetDrawIdEntry(1), e);
    m_pDraw->Leave(e);
    EXPECT_EQ(e->m_iFrame, 100);
    EXPECT_EQ(e->m_nQueueSlot, 0);
    for (int f = 100; f < 107; ++f)
        EndFrame();
    m_pDraw->EndFrame();   // frame 107 = f + 7
    EXPECT_EQ(m_pDraw->m_pGeoms->Count(), 1);
    EXPECT_EQ(m_pDraw->QueuedCount(), 1u);
    ++m_System.m_lFrameCount;
    m_pDraw->EndFrame();   // frame 108 = f + 8
    EXPECT_EQ(m_pDraw->m_pGeoms->Count(), 0);
    EXPECT_EQ(m_pDraw->QueuedCount(), 0u);
    EXPECT_EQ(m_pDraw->GetDrawIdEntry(1), nullptr) << "its draw id went with it";
}

TEST_F(DrawRelease, AnEntryThatEntersAgainIsNeverFreedAndItsSlotIsSkipped)
{
    ZGeomDrawEntry* a = NewGeom();
    ZGeomDrawEntry* b = NewGeom();
    m_pDraw->Leave(a);
    m_pDraw->Leave(b);
    ++m_System.m_lFrameCount;
    m_pDraw->Enter(a);
    EXPECT_EQ(a->m_nQueueSlot, 0xFFFF);
    EXPECT_TRUE(a->InUse());
    m_System.m_lFrameCount += 10;
    m_pDraw->EndFrame();
    EXPECT_EQ(m_pDraw->m_pGeoms->Count(), 1) << "b is freed, a stays";
    EXPECT_EQ(m_pDraw->QueuedCount(), 0u) << "the cleared slot was passed over";
    EXPECT_EQ(m_pDraw->GetDrawIdEntry(1), a);
    EXPECT_EQ(m_pDraw->GetDrawIdEntry(2), nullptr);
    m_pDraw->Leave(a);
}

TEST_F(DrawRelease, ACleanupWithABudgetStopsOnceTheTimeStampMovedThatFar)
{
    std::vector<ZGeomDrawEntry*> entries;
    for (int i = 0; i < 50; ++i) {
        entries.push_back(NewGeom());
        m_pDraw->Leave(entries.back());
    }
    m_System.m_lFrameCount += 20;
    m_System.m_lCyclesPerRead = 100;
    // One read when the walk begins and one before each slot: nine slots fit in 1,000.
    m_pDraw->Cleanup(1000, m_System.m_lFrameCount);
    EXPECT_EQ(m_pDraw->QueuedCount(), 41u);
    m_pDraw->Cleanup(0, int32_t(m_System.m_lFrameCount) - 30);
    EXPECT_EQ(m_pDraw->QueuedCount(), 41u) << "entries stamped after the oldest frame stay";
    m_pDraw->Cleanup(0, m_System.m_lFrameCount);
    EXPECT_EQ(m_pDraw->QueuedCount(), 0u);
}

TEST_F(DrawRelease, TheQueueAsksForAFlushAbove5461AndCleansUpAbove2048)
{
    // Prim instances have no draw ids, so the queue can be filled past 4,095 entries.
    std::vector<ZPrimInstDrawEntry*> entries;
    for (int i = 0; i < 5462; ++i) {
        ZPrimInstDrawEntry* e = m_pDraw->m_pPrimInstances->AddEntry();
        ASSERT_NE(e, nullptr);
        m_pDraw->Enter(e);
        entries.push_back(e);
    }
    // Left in frame 100: the cleanup at 2,049 queued frees those of earlier frames only.
    for (int i = 0; i < 5461; ++i)
        m_pDraw->Leave(entries[i]);
    EXPECT_EQ(m_pDraw->QueuedCount(), 5461u);
    EXPECT_FALSE(m_pDraw->ShouldFlush());
    m_pDraw->Leave(entries[5461]);
    EXPECT_TRUE(m_pDraw->ShouldFlush());
    m_pDraw->Flush();
    EXPECT_EQ(m_pDraw->m_pPrimInstances->Count(), 0);

    // Entries of the previous frame are freed as soon as more than 2,048 are queued.
    entries.clear();
    for (int i = 0; i < 2049; ++i) {
        entries.push_back(m_pDraw->m_pPrimInstances->AddEntry());
        m_pDraw->Enter(entries.back());
    }
    for (int i = 0; i < 2048; ++i)
        m_pDraw->Leave(entries[i]);
    ++m_System.m_lFrameCount;
    EXPECT_EQ(m_pDraw->QueuedCount(), 2048u);
    m_pDraw->Leave(entries[2048]);
    EXPECT_EQ(m_pDraw->QueuedCount(), 1u) << "Cleanup(0, frame - 1) ran";
    EXPECT_EQ(m_pDraw->m_pPrimInstances->Count(), 1);
}

TEST_F(DrawRelease, AFlushAfterEntriesOfEveryKindLeavesThePoolAsItWas)
{
    const int idle = m_pDraw->GetLargestFreeBlock();
    ZTextureBase textures[3];
    unsigned char prims[3][32] = {};
    std::vector<ZOldDrawResource*> entries;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 60; ++i) {
            ZOldDrawResource* made[] = {m_pDraw->m_pCameras->AddEntry(), m_pDraw->m_pRooms->AddEntry(),
                                        m_pDraw->m_pGeoms->AddEntry(),   m_pDraw->m_pLights->AddEntry(),
                                        m_pDraw->m_pPrims->AddEntry(),   m_pDraw->m_pPrimInstances->AddEntry()};
            for (ZOldDrawResource* e : made) {
                if (e->m_nKind != eDrawKindPrimInstance)
                    m_pDraw->NewDrawId(e);
                m_pDraw->Enter(e);
                entries.push_back(e);
            }
        }
        ZTextureDrawEntry* t = m_pDraw->m_pTextures->AddEntry();
        t->m_pTexture = &textures[round];
        textures[round].m_nDrawId = uint16_t(m_pDraw->NewDrawId(t));
        m_pDraw->m_AnimatedTextures.Add(t);
        m_pDraw->Enter(t);
        entries.push_back(t);
        auto* p = m_pDraw->m_pPrims->AddEntry();
        p->m_pPrim = reinterpret_cast<SPrims*>(prims[round]);
        PrimDrawIdField(p->m_pPrim) = uint16_t(m_pDraw->NewDrawId(p));
        m_pDraw->Enter(p);
        entries.push_back(p);
        ZMatrix* m = m_pDraw->m_pMatrices->AddEntry();
        m_pDraw->m_pMatrices->RemoveEntry(m);
        for (ZOldDrawResource* e : entries)
            m_pDraw->Leave(e);
        entries.clear();
        ++m_System.m_lFrameCount;
    }
    EXPECT_NE(m_pDraw->GetLargestFreeBlock(), idle);
    m_pDraw->Flush();
    EXPECT_EQ(m_pDraw->GetLargestFreeBlock(), idle);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(textures[round].m_nDrawId, 0) << "the owner's draw id field is cleared";
        EXPECT_EQ(PrimDrawIdField(reinterpret_cast<SPrims*>(prims[round])), 0);
    }
    EXPECT_EQ(m_pDraw->m_AnimatedTextures.m_lCount, 0u);
    EXPECT_TRUE(m_pDraw->IsValid());
    EXPECT_EQ(m_pDraw->m_GlobalGeom.m_iFrame, -1);
    EXPECT_TRUE(m_pDraw->m_GlobalGeom.InUse());
    EXPECT_EQ(m_pDraw->m_pDrawIdAlloc->Count(), 0u);
    ZGeomDrawEntry* e = NewGeom();
    EXPECT_EQ(m_pDraw->m_pDrawIdAlloc->Count(), 1u);
    m_pDraw->Leave(e);
}

TEST_F(DrawRelease, LockAndUnlockLeaveTheLargestFreeBlock)
{
    const int idle = m_pDraw->GetLargestFreeBlock();
    void* block = nullptr;
    const uint32_t size = m_Render.LockDrawBaseGeomsBuffer(&block);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, uint32_t(idle - 204800));
    EXPECT_EQ(m_pDraw->GetLargestFreeBlock(), 204800);
    m_Render.UnlockDrawBaseGeomsBuffer();
    EXPECT_EQ(m_pDraw->GetLargestFreeBlock(), idle);

    // A pool whose largest block is not above the kept 204,800 bytes lends nothing.
    kvntest::TestRender small;
    small.Draw()->SetMemorySize(0x8000 + 204800);
    small.Draw()->InitAllocation();
    const int smallIdle = small.Draw()->GetLargestFreeBlock();
    EXPECT_EQ(small.LockDrawBaseGeomsBuffer(&block), 0u);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(small.Draw()->GetLargestFreeBlock(), smallIdle);
    small.UnlockDrawBaseGeomsBuffer();
    EXPECT_EQ(small.Draw()->GetLargestFreeBlock(), smallIdle);
}

TEST_F(DrawRelease, PrimArraysNumberSixteen)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m_pDraw->AddPrimArray(nullptr, 0), i);
    EXPECT_EQ(m_pDraw->AddPrimArray(nullptr, 0), -1);
}

using DrawReleaseDeathTest = DrawRelease;

TEST_F(DrawReleaseDeathTest, The4096thDrawIdIsFatal)
{
    for (uint32_t i = 1; i <= 4095; ++i) {
        ZPrimDrawEntry* e = m_pDraw->m_pPrims->AddEntry();
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(m_pDraw->NewDrawId(e), i);
    }
    ZPrimDrawEntry* last = m_pDraw->m_pPrims->AddEntry();
    EXPECT_DEATH(m_pDraw->NewDrawId(last), "a 4,096th draw id for a prim entry");
    for (uint32_t i = 1; i <= 4095; ++i)
        m_pDraw->FreeDrawId(i);
}

TEST_F(DrawReleaseDeathTest, AFullRingIsFatal)
{
    std::vector<ZPrimInstDrawEntry*> entries;
    for (int i = 0; i < 8192; ++i)
        entries.push_back(m_pDraw->m_pPrimInstances->AddEntry());
    for (int i = 0; i < 8191; ++i)
        m_pDraw->Leave(entries[i]);
    EXPECT_DEATH(m_pDraw->Leave(entries[8191]), "release queue full leaving a prim instance entry");
    m_pDraw->m_pPrimInstances->RemoveEntry(entries[8191]);
}

TEST_F(DrawReleaseDeathTest, AFlushThatLeavesAnEntryInUseIsFatal)
{
    ZGeomDrawEntry* e = NewGeom();
    EXPECT_DEATH(m_pDraw->Flush(), "flush leaves 1 geom entries \\(id [0-9]+ first\\)");
    m_pDraw->Leave(e);
}

}  // namespace
