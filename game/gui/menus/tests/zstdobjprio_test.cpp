// The prioritised scenery object of the front end: made by level data's class number, its sort
// priority read from the scene and carried by saved games and copies, and the priority the draw
// lists sort it by.
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/tests/saveimagesupport.h"
#include "game/gui/menus/zstdobjprio.h"

#include <gtest/gtest.h>

namespace {

class StdObjPrio : public kvntest::RenderKitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("frontendscene.py' prio", "FrontPrioScene"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
    }
};

TEST_F(StdObjPrio, TheSceneGivesThePriorityAndSavesAndCopiesCarryIt)
{
    ZSTDOBJPRIO* near = Find<ZSTDOBJPRIO>("Near");
    ZSTDOBJPRIO* plain = Find<ZSTDOBJPRIO>("Plain");
    ASSERT_TRUE(near && plain);
    EXPECT_EQ(near->GetObjectId() & ZSTDOBJ::m_Mask, ZSTDOBJ::m_Id) << "a standard object";
    EXPECT_EQ(near->GetOldClassInfo()->m_lClassNumber, 0x200463u);
    EXPECT_EQ(near->GetSortPriority(), 3);
    EXPECT_EQ(plain->GetSortPriority(), 7);
    ZGEOM* other = m_pDb->m_pRoot->FindGeom("Other");
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->IsA<ZSTDOBJPRIO>());
    EXPECT_EQ(other->GetSortPriority(), 7);

    // A saved game keeps the priority the object had.
    near->m_nSortPriority = 12;
    const kvntest::SImage saved = Save();
    ASSERT_FALSE(saved.data.empty());
    near->m_nSortPriority = 1;
    ASSERT_TRUE(kvntest::RestoreImage(*m_pDb, saved));
    EXPECT_EQ(Find<ZSTDOBJPRIO>("Near")->GetSortPriority(), 12);

    // A copy takes the priority only from another prioritised object.
    near = Find<ZSTDOBJPRIO>("Near");
    plain = Find<ZSTDOBJPRIO>("Plain");
    plain->CopyData(near);
    EXPECT_EQ(plain->GetSortPriority(), 12);
    plain->CopyData(m_pDb->m_pRoot->FindGeom("Other"));
    EXPECT_EQ(plain->GetSortPriority(), 12);
}

}  // namespace
