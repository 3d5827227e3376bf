// The game actor's map-icon natives through their interface rows on the least in-game map: the
// icon by character type as the difficulty allows or forced, changed in place and never added by
// a change of type, removed by the REF's value even once the geom has gone.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/script/scriptcall.h"
#include "game/gui/map/ingamemap.h"

#include <gtest/gtest.h>


#include <cstring>
#include <initializer_list>
#include <string>

namespace {

void Call(const char* name, std::initializer_list<uint64_t> words)
{
    ScriptCall call{};
    int w = 0;
    for (uint64_t word : words)
        call.m_aWords[w++] = word;
    for (uint32_t i = 0; i < g_lScriptInterfaces; ++i) {
        if (std::strcmp(g_aScriptInterfaces[i].m_pName, name) == 0) {
            ScriptDispatch(&g_aScriptInterfaces[i], &call);
            return;
        }
    }
    ADD_FAILURE() << "no row " << name;
}

class TK3ActorMapIconNatives : public kvntest::TK3ActorTest {
protected:
    // The map is an event of the scene's root.
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        m_pMap = static_cast<CIngameMap*>(m_pRoot->AddEvent("IngameMap"));
        m_Game.m_pIngameMap = nullptr;
    }
    void TearDown() override
    {
        m_Game.m_pIngameMap = nullptr;
        TK3ActorTest::TearDown();
    }
    CIngameMap* m_pMap = nullptr;
};

TEST_F(TK3ActorMapIconNatives, IconsByTypeDifficultyAndForce)
{
    ZTK3Actor* guard = Actor<ZTK3Actor>("guard");
    ASSERT_TRUE(guard);
    guard->m_eCharacterType = 1;  // a guard: icon 11, left out from difficulty 2
    const uint64_t ref = guard->GetRef();
    Call("Ztk3Actor__Initmapicon", {ref});  // no map: nothing
    m_Game.m_pIngameMap = m_pMap;

    const struct {
        const char* row;
        int difficulty;
        bool added;
    } cases[] = {{"Ztk3Actor__Initmapicon", 1, true},
                 {"Ztk3Actor__Initmapicon", 2, false},
                 {"Ztk3Actor__Forceshowmapicon", 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row + std::to_string(c.difficulty));
        m_pMap->m_Icons.clear();
        m_Game.m_iDifficulty = c.difficulty;
        Call(c.row, {ref});
        ASSERT_EQ(m_pMap->m_Icons.size(), c.added ? 1u : 0u);
        if (c.added) {
            EXPECT_EQ(m_pMap->m_Icons[0].m_rGeom, ref);
            EXPECT_EQ(m_pMap->m_Icons[0].m_bVisible, 1);
            EXPECT_EQ(m_pMap->m_Icons[0].m_eType, 11);
        }
    }
    Call("Ztk3Actor__Forceshowmapicon", {ref});
    EXPECT_EQ(m_pMap->m_Icons.size(), 1u) << "one icon a geom";

    // A legend geom's icon is added at any difficulty.
    ZGEOM* legend = Object(m_pRoot, "MAP_legend_01");
    SIconInstance icon;
    icon.m_rGeom = legend->GetRef();
    icon.m_eType = 29;
    m_pMap->AddIcon(&icon, false);
    EXPECT_NE(m_pMap->GetIcon(legend->GetRef()), nullptr);
}

TEST_F(TK3ActorMapIconNatives, ChangeInPlaceAndRemoveByValue)
{
    m_Game.m_pIngameMap = m_pMap;
    ZTK3Actor* target = Actor<ZTK3Actor>("target");
    ZTK3Actor* plain = Actor<ZTK3Actor>("plain");
    ASSERT_TRUE(target && plain);
    const uint64_t ref = target->GetRef();
    Call("Ztk3Actor__Changemapiconandcharactertype", {uint64_t(plain->GetRef()), 3, 1});
    EXPECT_EQ(plain->m_eCharacterType, 3u);
    EXPECT_TRUE(m_pMap->m_Icons.empty()) << "an actor without an icon gets none";

    target->m_eCharacterType = 0;
    Call("Ztk3Actor__Forceshowmapicon", {ref});
    ASSERT_NE(m_pMap->GetIcon(ref), nullptr);
    EXPECT_EQ(m_pMap->GetIcon(ref)->m_eType, 12);
    Call("Ztk3Actor__Changemapiconandcharactertype", {ref, 3, 0x101});
    EXPECT_EQ(m_pMap->GetIcon(ref)->m_eType, 18) << "the target's dead icon";
    Call("Ztk3Actor__Changemapiconandcharactertype", {ref, 3, 0x100});
    EXPECT_EQ(m_pMap->GetIcon(ref)->m_eType, 13) << "0x100 is false: the normal icon";
    target->m_ActorState = ZTK3Actor::ACTORSTATE_DEAD;
    Call("Ztk3Actor__Changemapiconandcharactertype", {ref, 6, 0});
    EXPECT_EQ(m_pMap->GetIcon(ref)->m_eType, 29) << "a dead actor's type gives its dead icon";

    target->Delete();
    Call("Ztk3Actor__Removefrommap", {ref});
    EXPECT_EQ(m_pMap->GetIcon(ref), nullptr) << "the REF's value finds the icon";
    EXPECT_TRUE(m_pMap->m_Icons.empty());
}

}  // namespace
