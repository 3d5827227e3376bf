// A copied object's matrix-position animation in a cut sequence played at a placement geom: its
// keys are turned by the template's parent carried through the placement, and offset to the
// placement, so the animated copy plays where the whole cut sequence was moved to.
#include "engine/events/cutsequence.h"
#include "engine/events/cutsequencelist.h"
#include "engine/events/tests/eventstestsupport.h"
#include "engine/events/zmatposanim.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/tests/scenefixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kvntest::SceneFixture;
using kvntest::STestGeom;

class CutSequenceCopies : public kvntest::EventsTest {
protected:
    static void SetUpTestSuite() { s_pFixture = new SceneFixture("matposanim.py"); }
    static void TearDownTestSuite()
    {
        delete s_pFixture;
        s_pFixture = nullptr;
    }
    void SetUp() override
    {
        EventsTest::SetUp();
        ASSERT_TRUE(s_pFixture->Ok());
        m_Static = s_pFixture->File("static.bin");
        m_Extra = s_pFixture->File("extra.bin");
        m_pDb->m_pStaticBuffer = reinterpret_cast<uint8_t*>(m_Static.data());
        m_pDb->m_lStaticSize = static_cast<uint32_t>(m_Static.size());
    }
    ZLIST* List(const char* name)
    {
        return static_cast<ZLIST*>(m_pRoot->CreateGeom(name, ZLIST::m_OldClassInfo.m_lKey, false));
    }

    static SceneFixture* s_pFixture;
    std::string m_Static, m_Extra;
};

SceneFixture* CutSequenceCopies::s_pFixture = nullptr;

TEST_F(CutSequenceCopies, ACopysAnimationFollowsTheParentAndThePlacementGeom)
{
    // A quarter turn (a proper rotation in the stored row order) and the identity.
    const float turn[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    float identity[9];
    mreset(identity);
    struct {
        const float* parent;
        const float* place;
        bool placed;
    } cases[] = {
        {turn, identity, true},
        {identity, turn, true},   // the placement alone turns the keys
        {turn, identity, false},  // no placement: the parent's turn and position
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        const std::string suffix = std::to_string(n++);
        ZGROUP* shelf = Group(m_pRoot, ("Shelf" + suffix).c_str());
        const float shelfPos[3] = {10.0f, 20.0f, 30.0f};
        shelf->SetRootTM(c.parent, shelfPos);
        STestGeom* crate = Object(shelf, ("Crate" + suffix).c_str());
        GiveExtraData(crate, m_Extra);
        ASSERT_NE(Add<ZMatPosAnim>(crate, "MatPosAnim", [](ZMatPosAnim& a) {
                      a.m_fFPS = 30.0f;
                      a.m_bRelative = false;
                      a.m_bRunOffscreen = true;
                  }),
                  nullptr);
        crate->MakeInactive();   // a template: the cut sequence plays a copy
        STestGeom* mark = Object(m_pRoot, ("Mark" + suffix).c_str());
        const float markPos[3] = {-100.0f, 5.0f, 40.0f};
        mark->SetRootTM(c.place, markPos);

        ZLIST* seq = List("Seq");
        Add<CCutSequence>(seq, "CutSequence", [](CCutSequence& s) { s.m_fEndFrame = 10.0f; });
        seq->AddGeom(crate);
        ZLIST* cut = List("Cut");
        cut->AddGeom(seq);
        auto* list = Add<CCutSequenceList>(cut, "CutSequenceList", [&](CCutSequenceList& l) {
            l.m_rDestPos = c.placed ? mark->GetRef() : 0;
            l.m_bOffsetAnimations = true;
        });
        ASSERT_NE(list, nullptr);
        At(1);
        list->Command(CutMsg::Start.Id(), nullptr);
        list->FrameUpdate();
        ASSERT_EQ(list->m_Copies.Count(), 1);
        ZGEOM* copy = ZGEOM::RefToPtr(list->m_Copies.GetRefNr(0));
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy, crate);
        auto* anim = static_cast<ZMatPosAnim*>(copy->FindEvent("MatPosAnim"));
        ASSERT_NE(anim, nullptr);
        const float* turned = c.parent == turn || (c.placed && c.place == turn) ? turn : identity;
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(anim->m_mRotation[i], turned[i], 1e-6f) << i;
        const float* offset = c.placed ? markPos : shelfPos;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(anim->m_vOffset[i], offset[i], 1e-4f) << i;
        list->Command(CutMsg::End.Id(), nullptr);
        EXPECT_FALSE(list->m_bRunning);
    }
}

}  // namespace
