/*
 * Checks the draw base's memory pool and the lookup of the current draw base. The pool test runs
 * from no pool at all, through setting the size, initialising and flushing, to allocating, freeing
 * and a failed request whose flush demand a further flush clears. The lookup test creates and
 * destroys renders in nested scopes, so object lifetimes alone change what IDraw::Instance
 * answers.
 */
#include "engine/render/drawbase.h"
#include "tests/support/testrender.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

namespace {

TEST(RenderDrawBase, PoolAllocation)
{
    kvntest::TestSysInterface system;
    kvntest::TestRender render;
    ZOldDrawBase& draw = *render.Draw();
    EXPECT_EQ(IDraw::Instance(), &draw);
    EXPECT_EQ(draw.Alloc(16, "t", 0), nullptr);   // no pool before InitAllocation
    draw.SetMemorySize(0x10000);
    draw.InitAllocation();
    draw.Flush();
    EXPECT_TRUE(draw.IsValid());
    // The draw-id table takes 0x8000 bytes of the pool.
    EXPECT_EQ(draw.GetLargestFreeBlock(), 0x8000);

    void* a = draw.Alloc(1, "t", 0);
    void* b = draw.Alloc(17, "t", 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    EXPECT_EQ(draw.GetLargestFreeBlock(), 0x8000 - 16 - 32);   // sizes rounded up to 16
    draw.Free(a, 0);                                           // size 0: nothing
    EXPECT_EQ(draw.GetLargestFreeBlock(), 0x8000 - 48);
    // The sizes given back are the requested ones, 17 and 1, not the rounded 32 and 16. Free has
    // to round them the same way as Alloc, or the block would not return to its full 0x8000.
    draw.Free(b, 17);
    draw.Free(a, 1);
    EXPECT_EQ(draw.GetLargestFreeBlock(), 0x8000);             // neighbours merge again

    // No room: null, and the draw base asks to be flushed.
    EXPECT_EQ(draw.Alloc(0x8001, "t", 0), nullptr);
    EXPECT_FALSE(draw.IsValid());
    EXPECT_TRUE(draw.ShouldFlush());
    EXPECT_EQ(draw.Alloc(-5, "t", 0), nullptr);
    draw.Flush();
    EXPECT_FALSE(draw.ShouldFlush());
}

TEST(RenderDrawBase, InstanceIsTheFirstRendersDrawBase)
{
    EXPECT_EQ(IDraw::Instance(), nullptr) << "no system object";
    kvntest::TestSysInterface system;
    EXPECT_EQ(IDraw::Instance(), nullptr) << "no render";
    kvntest::TestRender first;
    {
        kvntest::TestRender second;
        EXPECT_EQ(system.m_pRenderList, &second) << "newest first";
        EXPECT_EQ(IDraw::Instance(), second.Draw());
    }
    EXPECT_EQ(system.m_pRenderList, &first) << "unlinked when destroyed";
    EXPECT_EQ(IDraw::Instance(), first.Draw());
}

}  // namespace
