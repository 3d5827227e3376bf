// The player body in a saved game: the active mode and every registered mode come back, the
// one with the highest id (the guide, 5) included, whether the scene still holds the body or the
// object table makes it again.
#include "engine/actors/movementanimation.h"
#include "engine/actors/movementguide.h"
#include "engine/actors/movementwalk.h"
#include "engine/actors/tests/playertestsupport.h"

#include "engine/scene/geomcontrol.h"
#include "engine/sound/tests/soundtestsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace playersavetest {

using kvntest::STestPlayer;
using P = ZPlayer;

class PlayerSave : public kvntest::PlayerTest {
protected:
    static ZMovementGuide* Guide(ZPlayer* p) { return static_cast<ZMovementGuide*>(p->GetMovement(5)); }
    static ZMovementBaseMove* Walk(ZPlayer* p) { return static_cast<ZMovementBaseMove*>(p->GetMovement(3)); }
    static ZMovementAnimation* Anim(ZPlayer* p) { return static_cast<ZMovementAnimation*>(p->GetMovement(1)); }

    // Marks every mode and the body with values the defaults do not have.
    static void Mark(STestPlayer* player)
    {
        player->SetActiveMovement(5);
        ZMovementGuide* guide = Guide(player);
        guide->m_fGuideTime = 0.42f;
        guide->m_bReversed = true;
        guide->m_vEntryOffset[1] = -7.5f;
        guide->m_fAnimPrc = 0.3f;
        Walk(player)->m_lControlHoldTime = 4321;
        Walk(player)->m_fAnimPrc = 0.7f;
        Anim(player)->m_bCollision = true;
        player->GetMovement(2)->m_fAnimPrc = 0.25f;
        player->m_lStatus |= P::kStatusSneaking;
        player->m_vHalfExtents[0] = 30.0f;
        player->m_bPushBox = true;
        player->m_iControlsDisabled = 2;
    }
    static void Check(STestPlayer* player)
    {
        EXPECT_EQ(player->GetActiveMovementType(), 5u);
        EXPECT_EQ(player->GetActiveMovement(), player->GetMovement(5));
        ZMovementGuide* guide = Guide(player);
        EXPECT_FLOAT_EQ(guide->m_fGuideTime, 0.42f);
        EXPECT_TRUE(guide->m_bReversed);
        EXPECT_FLOAT_EQ(guide->m_vEntryOffset[1], -7.5f);
        EXPECT_FLOAT_EQ(guide->m_fAnimPrc, 0.3f);
        EXPECT_EQ(Walk(player)->m_lControlHoldTime, 4321);
        EXPECT_FLOAT_EQ(Walk(player)->m_fAnimPrc, 0.7f);
        EXPECT_TRUE(Anim(player)->m_bCollision);
        EXPECT_FLOAT_EQ(player->GetMovement(2)->m_fAnimPrc, 0.25f);
        for (unsigned id : {1u, 2u, 3u, 5u})
            EXPECT_EQ(player->GetMovement(id)->TypeId(), id);
        EXPECT_NE(player->m_lStatus & P::kStatusSneaking, 0u);
        EXPECT_FLOAT_EQ(player->m_vHalfExtents[0], 30.0f);
        EXPECT_TRUE(player->m_bPushBox);
        EXPECT_EQ(player->m_iControlsDisabled, 2);
        EXPECT_EQ(player->m_lHighestMovementId, 5u);
    }
};

TEST_F(PlayerSave, ModesOneToFiveComeBackWithTheActiveMode)
{
    STestPlayer* player = Player();
    ASSERT_NE(player, nullptr);
    Mark(player);
    const std::string saved = SaveScene();

    // Over the body the scene still holds: the changed values return.
    player->SetActiveMovement(2);
    Guide(player)->m_fGuideTime = 0.0f;
    Guide(player)->m_bReversed = false;
    Walk(player)->m_lControlHoldTime = 0;
    Anim(player)->m_bCollision = false;
    ASSERT_TRUE(LoadScene(saved));
    Check(player);
    EXPECT_TRUE(SaveScene() == saved);

    // Made again from the table: the body reads into its own default modes.
    m_pRoot->FindGeom("player_group")->Delete();
    ASSERT_TRUE(LoadScene(saved));
    ZGEOM* again = m_pRoot->FindGeom("player_group\\player");
    ASSERT_TRUE(again && again->IsA<STestPlayer>());
    Check(static_cast<STestPlayer*>(again));
    EXPECT_TRUE(SaveScene() == saved);
}

// A mode id that the stream names otherwise is put back to the mode's place in the table.
TEST_F(PlayerSave, DamagedModeFieldsAreBounded)
{
    STestPlayer* player = Player();
    ASSERT_NE(player, nullptr);
    player->SetActiveMovement(3);
    Guide(player)->m_lTypeId = 31;
    std::string saved = SaveScene();
    Guide(player)->m_lTypeId = 5;
    player->SetActiveMovement(2);
    ASSERT_TRUE(LoadScene(saved));
    EXPECT_EQ(Guide(player)->TypeId(), 5u);
    EXPECT_EQ(player->GetActiveMovementType(), 3u);

}

}  // namespace playersavetest
