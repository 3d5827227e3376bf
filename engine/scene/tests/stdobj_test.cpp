/*
 * Checks how ZSTDOBJ handles its flag bits in m_GeomControl: a plain object does not ask for
 * custom drawing while a derived test object does, and selection and bounds display set and clear
 * the same low bits.
 */
#include <gtest/gtest.h>

#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/zstdobj.h"

using namespace kvntest;

namespace {
class SceneStdObj : public GeomTest {};
}  // namespace

TEST_F(SceneStdObj, OnlyDerivedClassesMarkThemselvesCustomDrawn)
{
    auto* plain = static_cast<ZSTDOBJ*>(m_pRoot->CreateGeom("S", ZSTDOBJ::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->RequestCustomDraw());
    EXPECT_EQ(plain->m_GeomControl & ZGEOM::kCustomDraw, 0);
    STestGeom* derived = Object(m_pRoot, "D");
    EXPECT_TRUE(derived->RequestCustomDraw());
}

TEST_F(SceneStdObj, SelectionClearsTheLowBitsWhenNothingIsShown)
{
    auto* obj = static_cast<ZSTDOBJ*>(m_pRoot->CreateGeom("S", ZSTDOBJ::m_OldClassInfo.m_lKey, false));
    obj->Select(true);
    EXPECT_EQ(obj->m_GeomControl & 0xF, ZGEOM::kSelected | ZGEOM::kDisplayed);
    obj->Select(false);
    EXPECT_EQ(obj->m_GeomControl & 0xF, 0);
    obj->DispBound(true);  // bounds are shown the way selection is
    EXPECT_EQ(obj->m_GeomControl & 0xF, ZGEOM::kSelected | ZGEOM::kDisplayed);
    obj->DispBound(false);
    EXPECT_EQ(obj->m_GeomControl & 0xF, 0);
    bool invisible = true;
    // With the low four bits already at 0, SetInvisible(false) is not expected to bring the object
    // back into view, so invisible must still be true after GetInvisible.
    obj->SetInvisible(false);
    obj->GetInvisible(invisible);
    EXPECT_TRUE(invisible);
}
