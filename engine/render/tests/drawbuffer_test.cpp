// The draw buffer: sizes and aspects of its view, the object-to-root matrix, and the hand-over
// of bone and sprite arrays (null for an empty array, id 0, or when the view gives no entry).
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/drawbuffer.h"
#include "engine/render/drawentries.h"
#include "engine/render/oldview.h"
#include "engine/render/viewentries.h"
#include "tests/support/testrender.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A view that hands out one extended entry and records what it was asked.
class SExtendingView : public ZOldViewBase {
public:
    using ZOldViewBase::ZOldViewBase;
    // The request is recorded before the decision to give or refuse, so refused requests are
    // counted too. The matrix pointer is set anew on each grant, so a null found in it afterwards
    // was put there by the caller. The same entry is handed out every time: a later grant reuses
    // what an earlier one returned.
    ZPrimInstViewEntry* ExtendPrimInstanceNotify(int32_t id, uint8_t sortPriority, bool forList) override
    {
        ++m_iAsked;
        m_iId = id;
        m_nPriority = sortPriority;
        m_bForList = forList;
        if (!m_bGive)
            return nullptr;
        m_Entry.m_pMatrix = &m_Matrix;
        return &m_Entry;
    }
    int m_iAsked = 0;
    int32_t m_iId = 0;
    uint8_t m_nPriority = 0;
    bool m_bForList = false;
    bool m_bGive = true;
    ZPrimInstViewEntry m_Entry;
    ZMatrix m_Matrix{};
};

// The view is built with the render's address, so the render is declared before it and, as members
// are destroyed in reverse, outlives it.
class DrawBufferTest : public ::testing::Test {
protected:
    void SetUp() override { m_Render.Attach(); }

    kvntest::TestSysInterface m_System;
    kvntest::TestRender m_Render;
    SExtendingView m_View{&m_Render, nullptr, 0, 1};
};

TEST_F(DrawBufferTest, SizesAndAspects)
{
    m_Render.SetSize(640, 480);
    const uint32_t whole[4] = {0, 0, 640, 480};
    m_View.SetViewport(whole);
    ZDrawBuffer& buffer = *m_View.GetDrawBuffer();
    EXPECT_EQ(buffer.GetSizeX(), 640);
    EXPECT_EQ(buffer.GetSizeY(), 480);
    EXPECT_FLOAT_EQ(buffer.ViewAspectXY(), 1.0f);
    const uint32_t half[4] = {0, 0, 320, 480};
    m_View.SetViewport(half);
    // Halving only the width takes the value from 1 to 2, so it grows as the view gets narrower
    // than the render.
    EXPECT_FLOAT_EQ(buffer.ViewAspectXY(), 2.0f);
    EXPECT_EQ(buffer.GetRender(), &m_Render);
    EXPECT_EQ(buffer.GetViewBase(), &m_View);
    EXPECT_EQ(buffer.m_nListIndex, ZDrawBuffer::kNoList);
    EXPECT_EQ(buffer.GetObjectToRootMatrix(), nullptr);
    ZGeomDrawEntry draw;
    draw.m_Pos[2] = 7;
    ZGeomViewEntry geom;
    geom.m_pDrawEntry = &draw;
    buffer.m_pGeomEntry = &geom;
    ASSERT_EQ(buffer.GetObjectToRootMatrix(), draw.m_Mat);
    // Index 11 runs past the nine matrix values into the position: 9 + 2 is m_Pos[2].
    EXPECT_EQ(buffer.GetObjectToRootMatrix()[11], 7.0f);
}

TEST_F(DrawBufferTest, ArraysAreHandedOverOrRefused)
{
    ZDrawBuffer& buffer = *m_View.GetDrawBuffer();
    uint32_t empty[2] = {0, 0};
    uint32_t bones[3] = {1, 0, 0};
    uint32_t sprites[4] = {2, 0, 0, 0};
    const float rotation[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const float position[3] = {10, 20, 30};
    EXPECT_EQ(buffer.DrawBonesArray(5, empty), nullptr);
    EXPECT_EQ(buffer.DrawSpriteArray(5, empty, rotation, position, 3, false, 9), nullptr);
    EXPECT_EQ(buffer.DrawSpriteArray(0, sprites, rotation, position, 3, false, 9), nullptr);
    // The empty arrays and the id 0 must be refused before the view is asked at all.
    EXPECT_EQ(m_View.m_iAsked, 0);

    ZPrimInstViewEntry* entry = buffer.DrawBonesArray(5, bones);
    ASSERT_EQ(entry, &m_View.m_Entry);
    EXPECT_EQ(m_View.m_nPriority, ZDrawBuffer::kBonesSortPriority);
    EXPECT_FALSE(m_View.m_bForList);
    EXPECT_EQ(entry->m_pNext, bones);
    EXPECT_EQ(entry->m_pMatrix, nullptr);

    // The shift is a global, so it is put back right after the call and before the ASSERT, which
    // could leave the test early and pass the shift on to later tests.
    g_fPortSpriteShiftX = 0.5f;
    entry = buffer.DrawSpriteArray(6, sprites, rotation, position, 3, true, 99);
    g_fPortSpriteShiftX = 0.0f;
    ASSERT_EQ(entry, &m_View.m_Entry);
    EXPECT_TRUE(m_View.m_bForList);
    EXPECT_EQ(m_View.m_nPriority, 3);
    EXPECT_EQ(entry->m_pNext, sprites);
    EXPECT_EQ(sprites[1], 99u);
    EXPECT_EQ(std::memcmp(m_View.m_Matrix.m_Mat, rotation, sizeof(rotation)), 0);
    // The shift is scaled by the position's third value: 10 + 0.5 × 30 = 25, with the third value
    // itself left at 30.
    EXPECT_FLOAT_EQ(m_View.m_Matrix.m_Pos[0], 10 + 0.5f * 30);
    EXPECT_FLOAT_EQ(m_View.m_Matrix.m_Pos[2], 30);

    // The view gives nothing: both answer null.
    m_View.m_bGive = false;
    EXPECT_EQ(buffer.DrawBonesArray(5, bones), nullptr);
    EXPECT_EQ(buffer.DrawSpriteArray(6, sprites, rotation, position, 3, false, 1), nullptr);
}

TEST_F(DrawBufferTest, TheBaseViewRefusesListBoundRequestsOutsideTheMainListAndAddressIds)
{
    ZOldViewBase view(&m_Render, nullptr, 0, 2);
    EXPECT_EQ(view.ExtendPrimInstanceNotify(4, 7, true), nullptr);
    // 0x80001234 has the top bit set and is negative as an int32_t. The request is not bound to a
    // list, so here it is the id that has to be refused.
    EXPECT_EQ(view.ExtendPrimInstanceNotify(int32_t(0x80001234u), 7, false), nullptr);
}

}  // namespace
