// A frisk box counts its denials per disguise of the player and answers "FriskAccessDenied" with
// the raised count, through the script row that asks it.
#include "game/objects/friskbox.h"
#include "game/objects/objectclassids.h"

#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/player/tesker3.h"
#include "script/scriptadaptersgen.h"

#include <gtest/gtest.h>

namespace {

class FriskBoxes : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
    }
    void TearDown() override
    {
        DeleteScene();
        GeomTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }
    // The player in its own group, with the suit group "TeskerTemplate" beside that group (when
    // asked for); a body without a prim of its own would leave at its class initialisation.
    ZTesker3* Player(ZGROUP* level, bool suit)
    {
        ZGROUP* group = Group(level, "TeskerGroup");
        if (suit)
            Group(level, "TeskerTemplate");
        auto* player = static_cast<ZTesker3*>(group->CreateGeom("Tesker", ZTesker3::kClass, false));
        player->SetPrim(0x80000001);
        player->DoInit();
        return player;
    }
    ZFriskBox* Box(const char* name)
    {
        return static_cast<ZFriskBox*>(m_pRoot->CreateGeom(name, ObjectClassIds::kFriskBox, false));
    }
    static uint32_t Ref(const ZGEOM* g) { return uint32_t(g->GetRef()); }
};

TEST_F(FriskBoxes, EachDenialRaisesTheCountOfThePlayersDisguise)
{
    ZTesker3* player = Player(Group(m_pRoot, "Level"), true);
    ASSERT_NE(player->m_pCurrentOutfit, nullptr);
    EXPECT_EQ(player->m_pCurrentOutfit, player->m_pDefaultOutfit);
    EXPECT_STREQ(player->m_pCurrentOutfit->GetName(), "TeskerTemplate");
    ZFriskBox* box = Box("Gate");
    ZFriskBox* other = Box("Back");

    EXPECT_EQ(ScriptAdapter_Scene__Getnumofaccessdenies(Ref(box), Ref(player)), 1);
    EXPECT_EQ(ScriptAdapter_Scene__Getnumofaccessdenies(Ref(box), Ref(player)), 2);
    // Each box keeps its own count.
    EXPECT_EQ(ScriptAdapter_Scene__Getnumofaccessdenies(Ref(other), Ref(player)), 1);
    // A granted entry loses its flag with the next denial.
    REF* entry = box->AccessEntry(player->m_pCurrentOutfit->GetRef());
    ASSERT_NE(entry, nullptr);
    entry[2] = 1;
    EXPECT_EQ(ScriptAdapter_Scene__Getnumofaccessdenies(Ref(box), Ref(player)), 3);
    entry = box->AccessEntry(player->m_pCurrentOutfit->GetRef());
    EXPECT_EQ(entry[1], 3u);
    EXPECT_EQ(entry[2], 0u);
    EXPECT_EQ(box->m_AccessList.Count(), 1);

    // Another disguise has its own entry.
    player->m_pCurrentOutfit = Group(m_pRoot, "Chef");
    EXPECT_EQ(ScriptAdapter_Scene__Getnumofaccessdenies(Ref(box), Ref(player)), 1);
    EXPECT_EQ(box->m_AccessList.Count(), 2);
}

TEST_F(FriskBoxes, NoPlayerOrNoDisguiseIsNoAnswer)
{
    ZFriskBox* box = Box("Gate");
    ZGEOM* wall = Object(m_pRoot, "Wall");
    ZTesker3* bare = Player(Group(m_pRoot, "Level"), false);
    EXPECT_EQ(bare->m_pCurrentOutfit, nullptr);
    for (uint32_t asked : {0u, Ref(wall), Ref(bare)})
        EXPECT_EQ(ScriptAdapter_Scene__Getnumofaccessdenies(Ref(box), asked), 0) << asked;
    EXPECT_EQ(box->m_AccessList.Count(), 0);
    // Not a frisk box: nobody answers.
    EXPECT_EQ(ScriptAdapter_Scene__Getnumofaccessdenies(Ref(wall), Ref(bare)), 0);
}

}  // namespace
