// The actors a switch reports to the level control: the nearest eight of its rooms within 2000,
// each with the switch of the group nearest to it, and only the subscribed ones once any are;
// the notice that carries them.
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/objects/lightswitch.h"
#include "game/objects/tests/lightnoticewatch.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvntest {

class LightSwitchActors : public TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        m_pSwitchGeom = Object(m_pRoot, "Switch");
        m_pFriendGeom = Object(m_pRoot, "FarSwitch");
        m_pSwitch = static_cast<ZLightSwitch*>(m_pSwitchGeom->AddEvent("ZGEOM_LightSwitch"));
        ASSERT_NE(m_pSwitch, nullptr);
        const float far[3] = {-1000.0f, 0.0f, 0.0f};
        m_pFriendGeom->SetPos(far);
        EngineGeomControl.UpdateMovedGeoms();
        m_pSwitch->m_AffectedRooms.Add(m_pRoot->GetRef());
        m_pSwitch->m_FriendSwitches.Add(m_pFriendGeom->GetRef());
    }
    // Actors standing on the x axis, in this order, named by their place.
    std::vector<ZTK3Actor*> Stand(const std::vector<float>& xs)
    {
        std::vector<ZTK3Actor*> actors;
        for (float x : xs) {
            ZTK3Actor* actor = Actor<ZTK3Actor>(("at" + std::to_string(int(x))).c_str());
            EXPECT_NE(actor, nullptr);
            if (!actor)
                continue;
            Place(actor, x, 0.0f, 0.0f);
            m_pRoot->AddDynamicGeomToRoom(actor->m_pBaseGeom->m_pParent);
            actors.push_back(actor);
        }
        return actors;
    }
    // "x:switch" for each reported actor, the switch "near" or "far".
    std::vector<std::string> Found(unsigned n = 8)
    {
        SActorSwitchDist out[8] = {};
        const unsigned count = m_pSwitch->FindActors(out, n);
        std::vector<std::string> found;
        for (unsigned i = 0; i < count; ++i) {
            ZGEOM* actor = ZGEOM::RefToPtr(out[i].m_rActor);
            float at[3] = {};
            if (actor)
                actor->GetWorldPosition(at);
            found.push_back(std::to_string(int(at[0])) +
                            (out[i].m_rSwitch == m_pFriendGeom->GetRef() ? ":far" : ":near"));
        }
        return found;
    }

    STestGeom* m_pSwitchGeom = nullptr;
    STestGeom* m_pFriendGeom = nullptr;
    ZLightSwitch* m_pSwitch = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(LightSwitchActors, TheEightNearestWithinReachNearestFirstEachWithItsNearestSwitch)
{
    // Ten within reach (the farthest at 2000 exactly, the nearest last), one beyond it.
    Stand({2000.0f, 1500.0f, 2001.0f, 1200.0f, 300.0f, 700.0f, 1900.0f, -900.0f, 50.0f, 10.0f, 900.0f});
    EXPECT_EQ(Found(), (Names{"10:near", "50:near", "-900:far", "300:near", "700:near", "900:near", "1200:near",
                              "1500:near"}));
    EXPECT_EQ(Found(3), (Names{"10:near", "50:near", "-900:far"}));
}

TEST_F(LightSwitchActors, TheReachEndsAtTwoThousand)
{
    Stand({2001.0f, 2000.0f});
    EXPECT_EQ(Found(), (Names{"2000:near"}));
}

// One actor subscribed: only it is reported, and only it counts when it enters a room. A null
// pointer or a zero ref subscribes nobody.
TEST_F(LightSwitchActors, OnceOneActorSubscribedOnlyItCounts)
{
    std::vector<ZTK3Actor*> actors = Stand({100.0f, 200.0f});
    ASSERT_EQ(actors.size(), 2u);
    const uint64_t none = 0;
    m_pSwitchGeom->SendCommand(ZLightSwitch::kMsgSubscribeLightSwitch, nullptr, nullptr);
    m_pSwitchGeom->SendCommand(ZLightSwitch::kMsgSubscribeLightSwitch, const_cast<uint64_t*>(&none), nullptr);
    EXPECT_EQ(m_pSwitch->m_SubscribedActors.Count(), 0);
    EXPECT_TRUE(m_pSwitch->IsSubscribed(actors[0]));
    EXPECT_FALSE(m_pSwitch->IsSubscribed(nullptr));
    uint64_t ref = actors[1]->GetRef();
    m_pSwitchGeom->SendCommand(ZLightSwitch::kMsgSubscribeLightSwitch, &ref, nullptr);
    m_pSwitchGeom->SendCommand(ZLightSwitch::kMsgSubscribeLightSwitch, &ref, nullptr);
    EXPECT_EQ(m_pSwitch->m_SubscribedActors.Count(), 1);
    EXPECT_EQ(Found(), (Names{"200:near"}));
    EXPECT_FALSE(m_pSwitch->IsSubscribed(actors[0]));
    EXPECT_TRUE(m_pSwitch->IsSubscribed(actors[1]));
}

// The notice names the reported actors nearest first, each with its nearest switch, zeros after
// them, and the light state; its bytes are as struct packs those fields.
TEST_F(LightSwitchActors, TheNoticeCarriesTheNearestActorsWithTheirSwitches)
{
    std::vector<ZTK3Actor*> actors = Stand({300.0f, -900.0f, 50.0f});
    ASSERT_EQ(actors.size(), 3u);
    STestGeom* level = Object(m_pRoot, "LevelControl");
    ASSERT_NE(level->AddEvent("ZGEOM_SwitchNoticeWatch"), nullptr);
    kvntest::STestLevelControl<ZTK3LevelControl> controlHolder;
    ZTK3LevelControl& control = *controlHolder;
    control.m_pGeom = level;
    m_Game.m_pLevelControl = &control;
    CNoticeWatch::Notices().clear();
    m_pSwitch->m_bOn = true;
    m_pSwitch->NotifyLevelControl(false);
    m_Game.m_pLevelControl = nullptr;
    const std::vector<SLightSwitchNotice> notices = CNoticeWatch::TakeChecked();
    ASSERT_EQ(notices.size(), 1u);
    const SLightSwitchNotice& notice = notices[0];
    const uint64_t near = m_pSwitchGeom->GetRef(), far = m_pFriendGeom->GetRef();
    const uint64_t wantActors[8] = {actors[2]->GetRef(), actors[1]->GetRef(), actors[0]->GetRef()};
    const uint64_t wantSwitches[8] = {near, far, near};
    EXPECT_EQ(std::vector<uint64_t>(notice.m_arActors, notice.m_arActors + 8), std::vector<uint64_t>(wantActors, wantActors + 8));
    EXPECT_EQ(std::vector<uint64_t>(notice.m_arSwitches, notice.m_arSwitches + 8),
              std::vector<uint64_t>(wantSwitches, wantSwitches + 8));
    EXPECT_EQ(notice.m_lLightState, 1u);
}

}  // namespace kvntest
