// The geoms a boned entry carries on its bones, the player's place in the frame's figures, and the
// bone and mark operations reached through the draw interface.
#include "engine/render/drawinfo.h"
#include "engine/render/tests/drawscenesupport.h"

#include <gtest/gtest.h>

using namespace kvntest;

namespace {

// The tests build small scenes with the inherited helpers: Link makes an object with bones, Plain
// a single geom, and OnGeomNotify hands back the draw entry that is then examined.
class DrawEntryAttached : public DrawSceneTest {};

// One record list is followed through two calls, so the second call depends on what the first did
// to it. Attached in the order gone, hidden, held, disabled, last, the records become last,
// hidden, held, disabled once the stale one is dropped, and only last and held may be returned.
TEST_F(DrawEntryAttached, StaleRecordsDropOutHiddenAndDisabledAreSkippedAndMaxStops)
{
    ZLNKOBJ* body = Link("Body", 4);
    ZGeomDrawEntry* e = m_pDraw->OnGeomNotify(body->m_pBaseGeom);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->m_nBones, 0);
    STestGeom* gone = Plain("Gone", Prim(0));
    STestGeom* hidden = Plain("Hidden", Prim(0));
    STestGeom* held = Plain("Held", Prim(0));
    STestGeom* disabled = Plain("Disabled", Prim(0));
    STestGeom* last = Plain("Last", Prim(0));
    hidden->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlHidden;
    disabled->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlDisabled;
    ZBoneModifyBase* modifier = LnkObjRender(body)->m_pBoneModifier;
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, zero[3] = {};
    uint32_t bone = 0;
    // Each geom's bone number equals its place in this list, so m_lBone still tells which record
    // was returned after records have moved.
    for (STestGeom* g : {gone, hidden, held, disabled, last})
        ASSERT_TRUE(modifier->AddAttachment(g->GetRef(), bone++, identity, zero));
    // Deleting after the attachment is what makes record 0 stale; the modifier still counts five
    // records until the first GetAttachedGeoms call.
    gone->Delete();

    SAttachedGeom out[12] = {};
    // The stale first record is met (and dropped: the last takes its place) before max stops.
    ASSERT_EQ(e->GetAttachedGeoms(out, 1), 1);
    EXPECT_EQ(out[0].m_pGeom, last);
    EXPECT_EQ(out[0].m_lBone, 4u);
    EXPECT_EQ(modifier->m_iAttachments, 4);

    ASSERT_EQ(e->GetAttachedGeoms(out, 12), 2);
    EXPECT_EQ(out[0].m_pGeom, last);
    EXPECT_EQ(out[1].m_pGeom, held);
    EXPECT_EQ(out[1].m_lBone, 2u);
    EXPECT_EQ(modifier->m_iAttachments, 4) << "hidden and disabled geoms stay attached";

    // An entry without bones carries nothing.
    const uint8_t bones = e->m_nBones;
    // The modifier still holds four records, so a result of 0 here comes from the bone count
    // alone.
    e->m_nBones = 0;
    EXPECT_EQ(e->GetAttachedGeoms(out, 12), 0);
    e->m_nBones = bones;
}

TEST_F(DrawEntryAttached, AHiddenPartGoesWithItsOwnerAndLetsGoOfIt)
{
    ZLNKOBJ* body = Link("Body", 4);
    ZGeomDrawEntry* e = m_pDraw->OnGeomNotify(body->m_pBaseGeom);
    STestGeom* part = Plain("Part", Prim(0));
    ZGeomDrawEntry* ep = m_pDraw->OnGeomNotify(part->m_pBaseGeom);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(ep, nullptr);
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, zero[3] = {};
    ASSERT_TRUE(LnkObjRender(body)->m_pBoneModifier->AddAttachment(part->GetRef(), 1, identity, zero));
    ep->SetOwner(e);   // drawn with the body, then hidden
    // A hidden geom is passed over by GetAttachedGeoms, as the test above shows, yet this entry
    // still points to the body's. Removal that relied on that list alone would leave the pointer
    // behind.
    part->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlHidden;

    m_pDraw->RemoveBaseGeom(body->m_pBaseGeom, true);
    EXPECT_EQ(part->m_pBaseGeom->m_nDrawId, 0u);
    EXPECT_EQ(ep->Owner(), nullptr) << "no pointer to the body's entry is left behind";
}

TEST_F(DrawEntryAttached, DrawInfoTakesThePlayersRootPositionWhenThereIsOne)
{
    ZLNKOBJ* hero = Link("Hero", 4);
    const float at[3] = {3, -4, 5};
    hero->m_pBaseGeom->SetPos(at);
    ZOldDrawInfo info;
    // 7 differs from the hero's x of 3, and the same info goes through all three calls, so a write
    // in either of the first two would show.
    info.m_afPosition[0] = 7;
    m_pDraw->GetDrawInfo(&info);
    EXPECT_FLOAT_EQ(info.m_afPosition[0], 7) << "without game data the position is kept";

    // Game data is now present but its player slot is still null, which is a separate case from
    // having no game data.
    g_pGameData = &m_GameData;
    m_pDraw->GetDrawInfo(&info);
    EXPECT_FLOAT_EQ(info.m_afPosition[0], 7) << "without a player the position is kept";

    m_GameData.m_apPlayers[0] = reinterpret_cast<ZPlayer*>(hero);
    m_pDraw->GetDrawInfo(&info);
    EXPECT_FLOAT_EQ(info.m_afPosition[0], 3);
    EXPECT_FLOAT_EQ(info.m_afPosition[1], -4);
    EXPECT_FLOAT_EQ(info.m_afPosition[2], 5);
    m_GameData.m_apPlayers[0] = nullptr;
}

TEST_F(DrawEntryAttached, TheInterfaceReachesTheDrawDatabasesBonesAndMarks)
{
    ZLNKOBJ* body = Link("Body", 4);
    ZGeomDrawEntry* e = m_pDraw->OnGeomNotify(body->m_pBaseGeom);
    ASSERT_NE(e, nullptr);
    ZRenderDrawBase* base = m_pDraw;
    // Checked first because two null pointers would also pass the comparison below.
    ASSERT_NE(e->Bones(), nullptr);
    EXPECT_EQ(base->GetBaseGeomBones(body->m_pBaseGeom), e->Bones());
    EXPECT_EQ(base->GetBaseGeomBones2(body->m_pBaseGeom), nullptr) << "no second set but for the player";

    const float pos[3] = {0, 10, 0}, dir[3] = {0, -1, 0}, rect[4] = {};
    ZDecalMark* mark = base->AddMark(pos, dir, 0, 0, 8, 8, rect, false, 0);
    ASSERT_NE(mark, nullptr);
    // 0.5 has an exact float representation, so the opacity can be compared for equality; it is
    // read before RemoveMark ends the use of the mark.
    base->ModifyMark(mark, 0.5f);
    EXPECT_EQ(mark->m_fOpacity, 0.5f);
    base->RemoveMark(mark);
}

}  // namespace
