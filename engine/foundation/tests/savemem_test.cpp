/*
 * Exercises ZSaveMemoryManager as a scoped allocator over the draw base's memory. Constructing a
 * manager makes it the current singleton, and destroying it brings the previous one back. The
 * tests measure the pool with GetLargestFreeBlock before, during and after use, so memory that is
 * not returned shows as a smaller largest block. The zlib test runs the compressed streams while a
 * manager is alive, then tries a pool too small for deflate.
 */
#include "engine/foundation/savemem.h"
#include "engine/foundation/zstream.h"
#include "engine/render/drawbase.h"
#include "tests/support/testrender.h"
#include "tests/support/testsysinterface.h"

#include "engine/foundation/tests/streamtestsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

using Current = IDynamicSingleton<ISaveMemoryManager>;

TEST(FoundationSaveMem, NestedManagersAndBlockHeader)
{
    kvntest::TestSysInterface system;
    kvntest::TestRender render;
    ZOldDrawBase& draw = *render.Draw();
    draw.InitAllocation();
    draw.Invalidate();
    EXPECT_EQ(Current::m_Instance, nullptr);
    {
        ZSaveMemoryManager outer;
        EXPECT_TRUE(draw.IsValid());   // made: the draw base is flushed
        EXPECT_EQ(Current::m_Instance, &outer);
        // Measured after outer exists, so that the later differences come from inner and its one
        // block.
        int before = draw.GetLargestFreeBlock();
        {
            ZSaveMemoryManager inner;
            EXPECT_EQ(Current::m_Instance, &inner);
            auto* block = static_cast<unsigned char*>(inner.AllocMemory(100));
            ASSERT_NE(block, nullptr);
            int total = 0;
            // The int just in front of the block holds the total size, here 100 requested bytes
            // plus 16.
            std::memcpy(&total, block - 4, 4);
            EXPECT_EQ(total, 116);
            EXPECT_EQ(draw.GetLargestFreeBlock(), before - 128);   // 116 rounded up to 16
            inner.FreeMemory(block);
            // Freeing null is accepted and leaves the pool as it was.
            inner.FreeMemory(nullptr);
            EXPECT_EQ(draw.GetLargestFreeBlock(), before);
        }
        EXPECT_EQ(Current::m_Instance, &outer);
        // Exhausted draw memory: no block.
        EXPECT_EQ(outer.AllocMemory(static_cast<int>(ZOldDrawBase::kDefaultPoolSize)), nullptr);
        EXPECT_EQ(outer.AllocMemory(-1), nullptr);
    }
    EXPECT_EQ(Current::m_Instance, nullptr);
}

// zlib's working memory comes from the save memory manager, 16-byte aligned, and all of it goes
// back when the streams are gone.
TEST(FoundationSaveMem, ZlibMemoryFromDrawMemory)
{
    kvntest::TestSysInterface system;
    kvntest::TestRender render;
    ZOldDrawBase& draw = *render.Draw();
    draw.InitAllocation();
    std::string content(200000, '\0');
    std::mt19937 rng(7);
    for (char& c : content) {
        c = "abcdefgh"[rng() % 8];
    }
    ZSaveMemoryManager manager;
    int idle = draw.GetLargestFreeBlock();
    kvntest::StringOutput compressed;
    {
        // There is no explicit finish call: the end of this scope completes the stream, so
        // compressed.data may only be read after it.
        ZCompressedOutputStream zip(compressed);
        EXPECT_LT(draw.GetLargestFreeBlock(), idle - 300000);   // deflate's windows are in the pool
        zip.Write(content.data(), content.size());
    }
    EXPECT_EQ(draw.GetLargestFreeBlock(), idle);
    {
        kvntest::StringInput source(compressed.data);
        ZCompressedInputStream unzip(source);
        // Ten spare bytes, so that a Read going past the end of the content would show in its
        // result.
        std::string back(content.size() + 10, '\0');
        EXPECT_EQ(unzip.Read(back.data(), back.size()), static_cast<long>(content.size()));
        back.resize(content.size());
        EXPECT_EQ(back, content);
    }
    EXPECT_EQ(draw.GetLargestFreeBlock(), idle);

    // Too little draw memory: deflate cannot start; the stream writes nothing and does not crash.
    kvntest::TestRender smallRender;
    ZOldDrawBase& small = *smallRender.Draw();
    // 0x9000 is 36864 bytes, far below the 300000 that deflate took above.
    small.SetMemorySize(0x9000);
    small.InitAllocation();
    kvntest::StringOutput nothing;
    {
        ZCompressedOutputStream zip(nothing);
        zip.Write(content.data(), 1000);
    }
    EXPECT_TRUE(nothing.data.empty());
}

}  // namespace
