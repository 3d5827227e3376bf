// IK bodies, controllable bodies and bodies with hands in a saved game: the object table and
// the root group written as the engine's save image writes them bring the bodies back with
// their state, whether the scene still holds them or they are made again from the table.
#include "engine/actors/lnkwhands.h"
#include "engine/actors/tests/ikbodytestsupport.h"

#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/sound/tests/soundtestsupport.h"

#include <string>
#include <vector>

namespace {

class BodySave : public kvntest::IkBodyTest {
protected:
    void SetUp() override
    {
        IkBodyTest::SetUp();
        kvntest::SBonedPrim& human = m_pPrims->m_Prims[3];
        const float o[3] = {0.0f, 0.0f, 0.0f};
        const float head[3] = {0.0f, 150.0f, 0.0f};
        human.Add(0, 0, "root", o);
        human.Add(0, 2, "pelvis", o);
        human.Add(1, 7, "head", head);
        human.Add(1, 20, "lhand", o);
        human.Add(1, 25, "rhand", o);
        ZLNKWHANDS::StaticReset();
    }
    void TearDown() override
    {
        DeleteScene();
        ZLNKWHANDS::StaticReset();
        IkBodyTest::TearDown();
    }
    // The update flags of the class-call events in the object's event list.
    static std::vector<uint32_t> ClassCalls(ZGEOM* object)
    {
        std::vector<uint32_t> flags;
        if (!object->m_pExData)
            return flags;
        ZGeomEventList& list = object->m_pExData->m_EventList;
        for (unsigned i = 0; i < list.Count(); ++i) {
            ZEventBase* event = ZEventBuffer::m_Instance->ConvEventRefToPtr(list.GetValueNr(i));
            if (event && event->m_bClassCall)
                flags.push_back(event->m_lEventFlags);
        }
        return flags;
    }
};

TEST_F(BodySave, BodiesComeBackFromTheObjectTableWithTheirState)
{
    auto* ik = Make<ZIKLNKOBJ>(3, "ik");
    auto* ctrl = Make<ZCTRLIKLNKOBJ>(3, "ctrl");
    auto* hands = Make<ZLNKWHANDS>(3, "hands");
    ASSERT_NE(ik, nullptr);
    ASSERT_NE(ctrl, nullptr);
    ASSERT_NE(hands, nullptr);
    const float at[3] = {10.0f, 0.0f, -40.0f};
    ik->m_FacingTarget.SetMatPosGeom(nullptr, at, ctrl->GetRef());
    ik->m_FacingTarget.SetCallBack(ik, &ZIKLNKOBJ::CallBackLnkActionTarget);
    ik->m_FacingTarget.Enable(true);
    ik->m_Active |= ZIKLNKOBJ::kActiveFacing;
    ik->m_fHeadTargetPrc = 0.5f;
    ctrl->SetController(ZCTRLIKLNKOBJ::CONTROLLER(2));
    ctrl->SetLightReceived(0.25f);
    ctrl->SetContactGeom(ik->GetRef());
    hands->SetRHandIKTarget(nullptr, at, 0.5f, &ZIKLNKOBJ::CallBackLnkActionTarget);
    hands->m_LeftHand.m_rItem = ik->GetRef();
    hands->m_fRecoil = 0.75f;
    hands->SetDialog(true);

    const std::string saved = SaveScene();
    // Over the scene that still holds them, the load changes nothing.
    ASSERT_TRUE(LoadScene(saved));
    EXPECT_TRUE(SaveScene() == saved);

    // Without them, the table makes them again at their saved places.
    for (const char* group : {"ik_group", "ctrl_group", "hands_group"})
        m_pRoot->FindGeom(group)->Delete();
    ASSERT_EQ(m_pRoot->FindGeom("hands_group\\hands"), nullptr);
    ASSERT_TRUE(LoadScene(saved));
    ZGEOM* geoms[3] = {m_pRoot->FindGeom("ik_group\\ik"), m_pRoot->FindGeom("ctrl_group\\ctrl"),
                       m_pRoot->FindGeom("hands_group\\hands")};
    ASSERT_TRUE(geoms[0] && geoms[0]->IsA<ZIKLNKOBJ>());
    ASSERT_TRUE(geoms[1] && geoms[1]->IsA<ZCTRLIKLNKOBJ>());
    ASSERT_TRUE(geoms[2] && geoms[2]->IsA<ZLNKWHANDS>());
    ik = static_cast<ZIKLNKOBJ*>(geoms[0]);
    ctrl = static_cast<ZCTRLIKLNKOBJ*>(geoms[1]);
    hands = static_cast<ZLNKWHANDS*>(geoms[2]);
    EXPECT_EQ(ik->m_FacingTarget.Geom(), ctrl->GetRef());
    EXPECT_TRUE(ik->m_FacingTarget.GetCallBack() == &ZIKLNKOBJ::CallBackLnkActionTarget);
    EXPECT_FLOAT_EQ(ik->m_fHeadTargetPrc, 0.5f);
    EXPECT_EQ(int(ctrl->GetController()), 2);
    EXPECT_EQ(ctrl->GetContactGeom(), ik->GetRef());
    EXPECT_FLOAT_EQ(ctrl->LightReceived(), 0.25f);
    EXPECT_TRUE(hands->m_RightHand.IsEnabled());
    EXPECT_EQ(hands->m_LeftHand.m_rItem, ik->GetRef());
    EXPECT_FLOAT_EQ(hands->m_fRecoil, 0.75f);
    EXPECT_TRUE(hands->GetDialog());
    // Each remade body has its one class call back, running its frame update, and the scene
    // saves as before.
    for (ZGEOM* body : geoms) {
        const std::vector<uint32_t> calls = ClassCalls(body);
        ASSERT_EQ(calls.size(), 1u) << body->GetName();
        EXPECT_NE(calls[0] & ZEventBase::kFrameUpdate, 0u) << body->GetName();
    }
    EXPECT_TRUE(SaveScene() == saved);
}

// Saved with tags and names but no string table, a body with hands (its animation collection
// a text) loads again, its texts included.
TEST_F(BodySave, ABodySavedWithoutTheStringTableLoadsAgain)
{
    auto* hands = Make<ZLNKWHANDS>(3, "hands");
    ASSERT_NE(hands, nullptr);
    hands->m_AnimCollection = "Anims\\Hero";
    hands->m_fRecoil = 0.5f;
    const std::string saved = SaveScene(ISerializerStream::TYPE_TAGS | ISerializerStream::TYPE_NAMES);
    m_pRoot->FindGeom("hands_group")->Delete();
    ASSERT_TRUE(LoadScene(saved));
    ZGEOM* geom = m_pRoot->FindGeom("hands_group\\hands");
    ASSERT_TRUE(geom && geom->IsA<ZLNKWHANDS>());
    hands = static_cast<ZLNKWHANDS*>(geom);
    EXPECT_STREQ(hands->m_AnimCollection.GetText(), "Anims\\Hero");
    EXPECT_FLOAT_EQ(hands->m_fRecoil, 0.5f);
    EXPECT_TRUE(SaveScene(ISerializerStream::TYPE_TAGS | ISerializerStream::TYPE_NAMES) == saved);
}

}  // namespace
