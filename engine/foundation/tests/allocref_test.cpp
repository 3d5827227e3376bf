#include "engine/foundation/allocref.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/tests/systestobject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<REF> Refs(const REFTAB& t)
{
    std::vector<REF> v;
    for (int i = 0; i < t.Count(); ++i)
        v.push_back(t.GetRefNr(i));
    return v;
}

TEST(FoundationAllocRef, GenerationsMakeStaleRefsHarmless)
{
    ALLOCREF a(9, 512);
    uint32_t first = a.NewRef();
    EXPECT_EQ(first, 0x200u);  // slot 0, generation 1
    EXPECT_TRUE(a.CheckRefActive(first));
    EXPECT_TRUE(a.FreeRef(first));
    uint32_t second = a.NewRef();
    EXPECT_EQ(second, 0x400u);  // slot 0 again, generation 2
    EXPECT_FALSE(a.CheckRefActive(first));
    EXPECT_FALSE(a.FreeRef(first));
    EXPECT_FALSE(a.FreeRef(5));        // no generation bits
    EXPECT_FALSE(a.FreeRef(0x201));    // slot 1 was never handed out
    EXPECT_EQ(a.NewRef(), 0x201u);     // and nothing changed by that
    EXPECT_EQ(a.GetNrActiveRefs(), 2);
}

TEST(FoundationAllocRef, ActiveRefsSkipFreedAndRetiredSlots)
{
    ALLOCREF a(30, 4);  // two generation bits: generations 1, 2, 3, then 0 (retired)
    uint32_t r0 = a.NewRef();
    uint32_t r1 = a.NewRef();
    uint32_t r2 = a.NewRef();
    uint32_t r3 = a.NewRef();
    EXPECT_TRUE(a.FreeRef(r3));  // the last slot waits on the free stack
    REFTAB out(16, 0);
    EXPECT_EQ(a.GetActiveRefs(&out), 3);
    EXPECT_EQ(Refs(out), (std::vector<REF>{r0, r1, r2}));
    // Slot 3 goes through generations 2 and 3, then wraps to 0 and is retired.
    uint32_t r = a.NewRef();
    EXPECT_EQ(r, 3u | (2u << 30));
    EXPECT_TRUE(a.FreeRef(r));
    r = a.NewRef();
    EXPECT_EQ(r, 3u | (3u << 30));
    EXPECT_TRUE(a.FreeRef(r));
    EXPECT_EQ(a.GetNrActiveRefs(), 3);
    // Slot 3 is dropped from the free stack; slot 1, freed meanwhile, is handed out instead.
    EXPECT_TRUE(a.FreeRef(r1));
    EXPECT_EQ(a.NewRef(), 1u | (2u << 30));
    EXPECT_EQ(a.GetNrActiveRefs(), 3);
}

TEST(FoundationAllocRef, SaveAndRestoreState)
{
    ALLOCREF a(9, 512);
    std::vector<uint32_t> refs;
    for (int i = 0; i < 5; ++i)
        refs.push_back(a.NewRef());
    a.FreeRef(refs[1]);
    a.FreeRef(refs[3]);
    ALLOCREF b(9, 512);
    b.m_lNextFresh = a.m_lNextFresh;
    b.SetUsedRefs(a.GetUsedRefs(), 512);
    b.SetRefStack(a.GetRefStack());
    REFTAB ra(16, 0), rb(16, 0);
    EXPECT_EQ(a.GetActiveRefs(&ra), 3);
    EXPECT_EQ(b.GetActiveRefs(&rb), 3);
    EXPECT_EQ(Refs(ra), Refs(rb));
    EXPECT_EQ(a.NewRef(), b.NewRef());
}

TEST(FoundationAllocRefDeathTest, ExhaustionAndLockedRefsTrap)
{
    EXPECT_DEATH(
        {
            ALLOCREF a(9, 512);
            for (int i = 0; i < 513; ++i)
                a.NewRef();
        },
        "all 512 slots in use");
    kvntest::TestSysInterface sys;
    g_pSysInterface = &sys;
    ALLOCREF a(9, 512);
    uint32_t r = a.NewRef();
    sys.LockRefs();
    EXPECT_DEATH(a.NewRef(), "while refs are locked");
    EXPECT_DEATH(a.FreeRef(r), "while refs are locked");
    a.m_bLockCheck = 0;  // as the sound object manager does
    EXPECT_TRUE(a.FreeRef(r));
    sys.UnlockRefs();
    g_pSysInterface = nullptr;
}

}  // namespace
