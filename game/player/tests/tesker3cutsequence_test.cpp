// The game data's cut-sequence question with a player: the player's own answer decides, except
// while he packs or unpacks the suitcase; a movie alone does not count then.
#include "game/campaign/tk3gamedata.h"
#include "game/player/tests/teskertestsupport.h"

#include <gtest/gtest.h>

namespace {

using kvntest::TeskerTest;

class TeskerCutSequence : public TeskerTest {};

}  // namespace

TEST_F(TeskerCutSequence, ThePlayersCutSequenceCountsUnlessHePacksTheSuitcase)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(m_Game.m_pTesker, hero);
    EXPECT_FALSE(m_Game.IsInCutsequence());
    EXPECT_FALSE(hero->IsInCutsequence()) << "asking the player does not come back to the game data";
    hero->m_bCutSequence = true;
    EXPECT_TRUE(m_Game.IsInCutsequence());
    const struct {
        uint32_t action;
        bool cutSequence;
    } rows[] = {{ZTK3GameData::kPackUnpackSuitcaseAction, false}, {0x10000044, true}, {0x7F01, true}};
    for (const auto& row : rows) {
        auto* action = ZLnkAction::Create<kvntest::STeskerTestAction>(row.action, nullptr);
        action->m_iUpdates = 100;
        ASSERT_TRUE(hero->ActionQueue()->Execute(action)) << std::hex << row.action;
        hero->ActionQueue()->Update();  // the queued action starts
        ASSERT_EQ(hero->CurrentLnkActionId(), row.action);
        EXPECT_EQ(m_Game.IsInCutsequence(), row.cutSequence) << std::hex << row.action;
        hero->RemoveAllActions();
    }
    hero->m_bCutSequence = false;
    EXPECT_FALSE(m_Game.IsInCutsequence());
}
