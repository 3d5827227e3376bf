// Hold animations of item templates mapped to the player's and a character's tables.
#include "game/player/items/tests/tk3itemsupport.h"
#include "game/player/items/tk3holdanims.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplate.h"

namespace {

using kvntest::TK3ItemTest;

// Checks how hold animation names become positions in a table of names, for a player's two
// animations and a character's one. The mapping calls walk the templates listed in the game data
// and write an index into each, or -1 when the name is empty or not in the table; one overload
// maps a single template directly.
class TK3HoldAnims : public TK3ItemTest {};

TEST_F(TK3HoldAnims, NamesMapToTheirPositionsIgnoringCaseAndMissingOnesToMinusOne)
{
    const char* const player[] = {"/UB/Hold_Pistol", "/UB/Hold_Rifle", "/UB/Hold_Bag"};
    // The null entry has to be passed over without shifting the count: the box animation after it
    // is still position 2.
    const char* const actor[] = {"/Actor/UB_Hold_Gun", nullptr, "/Actor/UB_Hold_Box"};
    auto* knife = Template<ZTK3ItemTemplate>("CC_Knife_Kitchen_01");
    knife->m_sUBHoldAnim = "/ub/HOLD_rifle";
    knife->m_sUBHoldAnim2 = "/UB/Hold_Sword";
    knife->m_sActorUBHoldAnim = "/actor/ub_hold_box";
    auto* crate = Template<ZTK3ItemTemplateContainer>("Container_CrateKitchen_01");
    crate->m_sUBHoldAnim2 = "/UB/Hold_Bag";
    auto* other = Template<ZTK3ItemTemplate>("Item_Pen_01");
    other->m_iUBHoldAnimIdx = 5;
    // The game data's list holds the first two only.
    m_GameData.m_ItemTemplates.Remove(other->GetRef());
    TK3MapPlayerHoldAnims(player, 3);
    TK3MapActorHoldAnim(actor, 3);
    EXPECT_EQ(knife->m_iUBHoldAnimIdx, 1);
    EXPECT_EQ(knife->m_iUBHoldAnim2Idx, -1);
    EXPECT_EQ(knife->m_iActorUBHoldAnimIdx, 2);
    EXPECT_EQ(crate->m_iUBHoldAnimIdx, -1) << "an empty name";
    EXPECT_EQ(crate->m_iUBHoldAnim2Idx, 2);
    EXPECT_EQ(crate->m_iActorUBHoldAnimIdx, -1);
    // The 5 set by hand survives because this template is off the list; naming it directly below
    // replaces it with -1.
    EXPECT_EQ(other->m_iUBHoldAnimIdx, 5);
    TK3MapPlayerHoldAnims(other, player, 3);
    EXPECT_EQ(other->m_iUBHoldAnimIdx, -1);
    EXPECT_EQ(TK3HoldAnimIndex("/UB/Hold_Bag", player, 2), -1) << "only the count given";
    EXPECT_EQ(TK3HoldAnimIndex("/UB/Hold_Bag", nullptr, 3), -1);
}

}  // namespace
