/*
 * Checks the queue of moved records, from a position change to the pass that handles it. Setting a
 * position enters the record once, marked by a control bit, while the queue is enabled. The pass
 * clears the queue and, when enabled, brings group bounds up to date and marks lit descendants.
 * The enabled flag and queue are global state, so each test sets what it needs.
 */
#include "engine/scene/geomcontrol.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <vector>

namespace kvntest {
namespace {

using SceneGeomControl = GeomTest;

void Move(ZBaseGeom* record, float x)
{
    const float p[3] = {x, 0, 0};
    record->SetPos(p);
}

TEST_F(SceneGeomControl, QueueOncePassAndDrop)
{
    EngineGeomControl.m_bEnabled = true;
    STestGeom* a = Object(m_pRoot, "A");
    STestGeom* b = Object(m_pRoot, "B");
    Move(a->m_pBaseGeom, 1);
    Move(a->m_pBaseGeom, 2);
    EXPECT_EQ(EngineGeomControl.m_nQueued, 1u) << "moved twice, queued once";
    EXPECT_EQ(a->m_pBaseGeom->m_lControl & 0x23000000u, 0x23000000u);
    Move(b->m_pBaseGeom, 1);
    // The record is deleted while still queued, so the pass that follows must cope with an entry
    // whose object is gone.
    b->Delete();
    EngineGeomControl.UpdateMovedGeoms();
    EXPECT_EQ(EngineGeomControl.m_nQueued, 0u);
    EXPECT_FALSE(a->m_pBaseGeom->m_lControl & ZBaseGeom::kControlQueued);
    Move(a->m_pBaseGeom, 3);
    EXPECT_EQ(EngineGeomControl.m_nQueued, 1u) << "queued again after the pass";
}

TEST_F(SceneGeomControl, TheHundredTwentyNinthMoveRunsThePassFirst)
{
    EngineGeomControl.m_bEnabled = true;
    std::vector<STestGeom*> objects;
    for (int i = 0; i < 129; ++i)
        objects.push_back(Object(m_pRoot, "X"));
    for (int i = 0; i < 128; ++i)
        Move(objects[i]->m_pBaseGeom, 1);
    EXPECT_EQ(EngineGeomControl.m_nQueued, 128u);
    // The queue holds 128 records. The next move first runs the pass, which releases all of them,
    // and then enters its own record, leaving a count of 1.
    Move(objects[128]->m_pBaseGeom, 1);
    EXPECT_EQ(EngineGeomControl.m_nQueued, 1u);
    EXPECT_FALSE(objects[0]->m_pBaseGeom->m_lControl & ZBaseGeom::kControlQueued);
    EXPECT_TRUE(objects[128]->m_pBaseGeom->m_lControl & ZBaseGeom::kControlQueued);
}

TEST_F(SceneGeomControl, DisabledQueueTakesNothing)
{
    STestGeom* a = Object(m_pRoot, "A");
    Move(a->m_pBaseGeom, 1);
    EXPECT_EQ(EngineGeomControl.m_nQueued, 0u);
    EXPECT_FALSE(a->m_pBaseGeom->m_lControl & ZBaseGeom::kControlQueued);

    // A pass while disabled only empties the queue.
    EngineGeomControl.m_bEnabled = true;
    ZGROUP* g = Group(m_pRoot, "G");
    STestGeom* child = Object(g, "C");
    const float size[3] = {1, 1, 1};
    child->m_pBaseGeom->SetSize(size);
    child->m_pBaseGeom->SetRadius(2);
    Move(child->m_pBaseGeom, 50);
    // The child is already queued at this point, so the pass has an entry to drop without touching
    // the group's radius.
    EngineGeomControl.m_bEnabled = false;
    EngineGeomControl.UpdateMovedGeoms();
    EXPECT_EQ(EngineGeomControl.m_nQueued, 0u);
    EXPECT_EQ(g->m_pBaseGeom->m_fRadius, 0.0f) << "no bounds work";
    EngineGeomControl.m_bEnabled = true;
    // The dropped record can be queued again. As the group's only child it sets the centre, hence
    // 60.
    Move(child->m_pBaseGeom, 60);
    EngineGeomControl.UpdateMovedGeoms();
    EXPECT_EQ(g->m_pBaseGeom->m_Cen[0], 60.0f);
}

TEST_F(SceneGeomControl, MovedGroupsMarkTheirLitDescendants)
{
    EngineGeomControl.m_bEnabled = true;
    ZGROUP* g = Group(m_pRoot, "G");
    STestGeom* lit = Object(g, "Lit");
    STestGeom* hidden = Object(g, "Hidden");
    STestGeom* plain = Object(g, "Plain");
    ZROOM* room = static_cast<ZROOM*>(g->CreateGeom("Room", ZROOM::m_OldClassInfo.m_lKey, false));
    STestGeom* inRoom = Object(room, "InRoom");
    for (ZBaseGeom* r : {lit->m_pBaseGeom, hidden->m_pBaseGeom, inRoom->m_pBaseGeom}) {
        r->m_lLightWord = 9;
        // Both marks are cleared beforehand so that any found later come from the pass. Plain gets
        // no light word here, which is why it stays unmarked.
        r->m_lControl &= ~(ZBaseGeom::kControlLightChanged | ZBaseGeom::kControlLightPending);
    }
    plain->m_pBaseGeom->m_lControl &= ~ZBaseGeom::kControlLightChanged;
    hidden->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlHidden;
    // Only the group moves; its children are reached by walking down from it.
    Move(g->m_pBaseGeom, 5);
    EngineGeomControl.UpdateMovedGeoms();
    const uint32_t marks = ZBaseGeom::kControlLightChanged | ZBaseGeom::kControlLightPending;
    EXPECT_EQ(lit->m_pBaseGeom->m_lControl & marks, marks);
    EXPECT_EQ(hidden->m_pBaseGeom->m_lControl & marks, 0u);
    EXPECT_EQ(plain->m_pBaseGeom->m_lControl & marks, 0u);
    EXPECT_EQ(inRoom->m_pBaseGeom->m_lControl & marks, 0u) << "rooms are not entered";
}

}  // namespace
}  // namespace kvntest
