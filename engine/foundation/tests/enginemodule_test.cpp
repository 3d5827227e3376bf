/*
 * Exercises the default hooks, name and handle of the module base class, and the aligned allocator
 * paired with PelmarkFree.
 */
#include "engine/foundation/enginemodule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

class RecordingModule : public ZDllBase {
public:
    void Init() override { ++m_iInits; }
    int m_iInits = 0;
};

TEST(FoundationEngineModule, BaseHooksAndName)
{
    RecordingModule m;
    // Calls go through the base reference, so the count rises only if Init is dispatched
    // virtually.
    ZDllBase& base = m;
    EXPECT_TRUE(base.CleanupBeforeCloseDown());
    base.Init();
    base.PushScene("scene");
    base.PopScene();
    EXPECT_EQ(m.m_iInits, 1);
    EXPECT_EQ(base.GetAddress("anything"), nullptr);
    int handle;
    char name[] = "first";
    base.Set(&handle, name);
    name[0] = 'X';  // a copy is kept
    EXPECT_STREQ(base.Name(), "first");
    // A second Set replaces both name and handle.
    base.Set(nullptr, "second");
    EXPECT_STREQ(base.Name(), "second");
    EXPECT_EQ(base.Handle(), nullptr);
}

TEST(FoundationEngineModule, PelmarkMallocIsAlignedAndWhole)
{
    // Size 0 must still give a non-null, aligned block; 15 and 16 sit on either side of the
    // alignment step.
    for (unsigned size : {0u, 1u, 15u, 16u, 100u, 4096u}) {
        auto* p = static_cast<uint8_t*>(PelmarkMalloc(size));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
        std::memset(p, 0xAB, size);  // the sanitizer checks that every byte is ours
        PelmarkFree(p);
    }
}

}  // namespace
