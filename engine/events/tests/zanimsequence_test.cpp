// The animation sequence: stage objects shown and hidden in place or copied and deleted, the
// running time, and the jump to the end state.
#include "engine/events/tests/eventstestsupport.h"
#include "engine/events/zanimsequence.h"
#include "engine/scene/basegeom.h"

using namespace kvntest;

namespace {

class EventsAnimSequence : public EventsTest {
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        m_pHall = Group(m_pRoot, "Hall");
        m_pHost = Object(m_pHall, "Sequence");
        for (const char* name : {"A", "B", "C"}) {
            STestGeom* geom = Object(m_pRoot, name);
            geom->MakeInactive();
        }
    }
    ZAnimSequence* Sequence(bool copies)
    {
        m_msgGo = Msg("GoSequence");
        return Add<ZAnimSequence>(m_pHost, "AnimSequence", [&](ZAnimSequence& s) {
            s.m_msgStart = m_msgGo;
            s.m_fRunTime = 2.0f;
            s.m_bUseCopies = copies;
            s.m_rtPre.Add(Ref("A"));
            s.m_rtPre.Add(Ref("B"));
            s.m_rtRun.Add(Ref("B"));
            s.m_rtPost.Add(Ref("C"));
        });
    }
    REF Ref(const char* name) { return m_pRoot->FindGeom(name)->GetRef(); }
    bool Shown(const char* name) { return !Inactive(m_pRoot->FindGeom(name)); }

    ZGROUP* m_pHall = nullptr;
    STestGeom* m_pHost = nullptr;
    unsigned short m_msgGo = 0;
};

TEST_F(EventsAnimSequence, StagesSwitchInPlaceAndAnObjectInBothStaysShown)
{
    for (const char* name : {"A", "B"})
        m_pRoot->FindGeom(name)->MakeActive();
    ZAnimSequence* seq = Sequence(false);
    ASSERT_NE(seq, nullptr);
    At(1000);
    seq->Command(m_msgGo, nullptr);
    EXPECT_TRUE(seq->m_bRunning);
    EXPECT_FALSE(Shown("A"));
    EXPECT_TRUE(Shown("B"));   // in pre and run: left as it is
    EXPECT_FALSE(Shown("C"));
    At(1000 + 2048);
    seq->FrameUpdate();   // not yet past the running time
    EXPECT_TRUE(seq->m_bRunning);
    At(1000 + 2049);
    seq->FrameUpdate();
    EXPECT_FALSE(seq->m_bRunning);
    EXPECT_FALSE(Updating(seq));
    EXPECT_FALSE(Shown("B"));
    EXPECT_TRUE(Shown("C"));
}

TEST_F(EventsAnimSequence, SetPostLevelBeforeTheStartShowsThePostObjectsWithoutStarting)
{
    ZAnimSequence* seq = Sequence(false);
    ASSERT_NE(seq, nullptr);
    seq->Command(Msg("SetPostLevel"), nullptr);
    EXPECT_TRUE(Shown("C"));
    EXPECT_FALSE(Shown("B"));
    EXPECT_FALSE(seq->m_bRunning);
    seq->Command(m_msgGo, nullptr);   // pre -> run again
    EXPECT_TRUE(seq->m_bRunning);
    EXPECT_FALSE(Shown("A"));
    EXPECT_FALSE(Shown("B"));   // in pre and run: left as the jump to the end left it
    EXPECT_TRUE(Shown("C"));
}

TEST_F(EventsAnimSequence, CopiesEnterTheSequencesGroupAndLeaveByDeletion)
{
    ZAnimSequence* seq = Sequence(true);
    ASSERT_NE(seq, nullptr);
    seq->PreToRun();   // B is in both: no copy
    EXPECT_EQ(Children(m_pHall).size(), 1u);
    seq->RunToPost();  // B's copy (none) would go, C is copied into the hall
    ASSERT_EQ(Children(m_pHall).size(), 2u);
    const REF copy = seq->GetRemapGeom(Ref("C"));
    ASSERT_NE(copy, 0u);
    EXPECT_FALSE(Inactive(ZGEOM::RefToPtr(copy)));
    EXPECT_TRUE(Inactive(m_pRoot->FindGeom("C")));   // the source stays as it was

    // Entering twice registers a second pair; leaving deletes the copy found first.
    seq->RunToPost();
    EXPECT_EQ(seq->m_rtRemap.Count(), 2);
    EXPECT_EQ(Children(m_pHall).size(), 3u);
    seq->SwitchSequenceObjects(seq->m_rtPost, seq->m_rtRun);
    EXPECT_EQ(ZGEOM::RefToPtr(copy), nullptr);
    EXPECT_NE(ZGEOM::RefToPtr(seq->m_rtRemap.GetRefPtrNr(1)[1]), nullptr);   // the second copy stays
    EXPECT_EQ(Children(m_pHall).size(), 3u);   // and B's copy came in
}

TEST_F(EventsAnimSequence, RefTabSubKeepsTheFirstTablesOrder)
{
    REFTAB a(8, 0), b(8, 0), result(8, 0);
    for (REF r : {5u, 3u, 9u, 1u})
        a.Add(r);
    b.Add(9);
    result.Add(77);
    ZAnimSequence::RefTabSub(result, &a, b);
    ASSERT_EQ(result.Count(), 3);
    EXPECT_EQ(result.GetRefNr(0), 5u);
    EXPECT_EQ(result.GetRefNr(1), 3u);
    EXPECT_EQ(result.GetRefNr(2), 1u);
    ZAnimSequence::RefTabSub(result, nullptr, b);
    EXPECT_EQ(result.Count(), 0);
}

}  // namespace
