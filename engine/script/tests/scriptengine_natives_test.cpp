// The Engine, Zlist and Istring natives through their adapters on a small test scene: the draws
// of the system generator in call order, the scene store, lists of REFs and name tests.
#include "engine/scene/listgroup.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "script/scriptadaptersgen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kvntest {
namespace {

class ScriptEngineNatives : public GeomTest {
protected:
    ZLIST* List(const char* name)
    {
        return static_cast<ZLIST*>(m_pRoot->CreateGeom(name, ZLIST::m_OldClassInfo.m_lKey, false));
    }
    // The FRand the next draw gives, without drawing it.
    float NextFRand()
    {
        const uint32_t seed = m_pSys->m_lRandSeed;
        const float f = m_pSys->FRand(nullptr, 0);
        m_pSys->m_lRandSeed = seed;
        return f;
    }
};

TEST_F(ScriptEngineNatives, RandomRangeTruncatesTowardZero)
{
    m_pSys->SRand(70, nullptr, 0);
    EXPECT_EQ(ScriptAdapter_Engine__Randomrange(5, 5), 5);
    bool sawNine = false;
    for (int i = 0; i < 10000; ++i) {
        const int r = ScriptAdapter_Engine__Randomrange(0, 10);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 10);
        sawNine |= r == 9;
    }
    EXPECT_TRUE(sawNine);
    // With a negative low, draws above 0.9 land in (−1, 0] and truncate to 0, which is high.
    int high = 0;
    for (int i = 0; i < 2000; ++i) {
        const float f = NextFRand();
        const int r = ScriptAdapter_Engine__Randomrange(-10, 0);
        EXPECT_EQ(r, int32_t(f * 10.0f - 10.0f));
        if (f > 0.9f) {
            EXPECT_EQ(r, 0);
            ++high;
        }
    }
    EXPECT_GT(high, 0);
    // Engine__Random is the generator's FRand itself.
    const float f = NextFRand();
    EXPECT_EQ(ScriptAdapter_Engine__Random(), f);
    // Game time: 1/1024 s ticks.
    m_pSys->m_FrameTime.secs = 2560;
    EXPECT_EQ(ScriptAdapter_Engine__Gettime(), 2.5f);
}

TEST_F(ScriptEngineNatives, SceneValuesAndLocale)
{
    EXPECT_EQ(ScriptAdapter_Engine__Getsceneval("m00_door"), 0u);
    ScriptAdapter_Engine__Setsceneval("m00_door", 7);
    EXPECT_EQ(ScriptAdapter_Engine__Getsceneval("m00_door"), 7u);
    ScriptAdapter_Engine__Setsceneval("m00_door", -1);
    EXPECT_EQ(ScriptAdapter_Engine__Getsceneval("m00_door"), 0xFFFFFFFFu);
    // A text under the name is no integer: 0.
    m_pDb->GetSceneCom()->SetVal("m00_text", "open", eCOMTypeString);
    EXPECT_EQ(ScriptAdapter_Engine__Getsceneval("m00_text"), 0u);
    EXPECT_EQ(ScriptAdapter_Engine__Getsceneval(nullptr), 0u);
    EXPECT_EQ(ScriptAdapter_Engine__Localeexists("Text/Nothing"), 0);
    float v[3] = {1, 2, 3};
    EXPECT_EQ(ScriptAdapter_Engine__Isvalidvector(v), 1);
    EXPECT_EQ(ScriptAdapter_Engine__Isvalidvector(nullptr), 1);
}

TEST_F(ScriptEngineNatives, Lists)
{
    ZLIST* list = List("guards");
    STestGeom* a = Object(m_pRoot, "a");
    STestGeom* b = Object(m_pRoot, "b");
    STestGeom* c = Object(m_pRoot, "c");
    ASSERT_TRUE(list && a && b && c);
    const uint32_t l = uint32_t(list->GetRef());
    const uint32_t ra = uint32_t(a->GetRef()), rb = uint32_t(b->GetRef()), rc = uint32_t(c->GetRef());
    const uint32_t notList = ra;

    // A new list that never received a REF.
    EXPECT_EQ(ScriptAdapter_Zlist__Getcount(l), 0);
    EXPECT_EQ(ScriptAdapter_Zlist__Getref(l, 0), 0u);
    EXPECT_EQ(ScriptAdapter_Zlist__Getrndref(l), 0u);
    EXPECT_EQ(ScriptAdapter_Zlist__Getindex(l, ra), -1);
    EXPECT_EQ(ScriptAdapter_Zlist__Contains(l, ra), 0);
    // A REF that is no list: Contains answers 1, Getindex 0.
    EXPECT_EQ(ScriptAdapter_Zlist__Contains(notList, ra), 1);
    EXPECT_EQ(ScriptAdapter_Zlist__Getindex(notList, ra), 0);
    ScriptAdapter_Zlist__Add(notList, rb);
    EXPECT_EQ(ScriptAdapter_Zlist__Getcount(notList), 0);

    ScriptAdapter_Zlist__Add(l, ra);
    ScriptAdapter_Zlist__Add(l, rb);
    ScriptAdapter_Zlist__Add(l, rc);
    ScriptAdapter_Zlist__Add(l, rb);  // already there
    EXPECT_EQ(ScriptAdapter_Zlist__Getcount(l), 3);
    EXPECT_EQ(ScriptAdapter_Zlist__Getindex(l, rc), 2);
    EXPECT_EQ(ScriptAdapter_Zlist__Contains(l, rb), 1);
    EXPECT_EQ(ScriptAdapter_Zlist__Getref(l, 1), rb);
    EXPECT_EQ(ScriptAdapter_Zlist__Getref(l, 3), 0u);
    EXPECT_EQ(ScriptAdapter_Zlist__Getref(l, -1), 0u);

    // The random member is index Rand() mod count, one draw.
    m_pSys->SRand(5, nullptr, 0);
    for (int i = 0; i < 20; ++i) {
        const uint32_t seed = m_pSys->m_lRandSeed;
        const int draw = m_pSys->Rand(nullptr, 0);
        m_pSys->m_lRandSeed = seed;
        EXPECT_EQ(ScriptAdapter_Zlist__Getrndref(l), uint32_t(list->Script_GetRefNr(draw % 3)));
    }

    // Members hear the event in list order, without its payload.
    STestGeom::Log().clear();
    int payload = 4;
    ScriptAdapter_Zlist__Sendeventtolist(l, _ZSC_EVENT{100, &payload});
    EXPECT_EQ(STestGeom::Log(), (std::vector<std::string>{"a:ClassCommand(100)", "b:ClassCommand(100)", "c:ClassCommand(100)"}));

    // Removing moves the last entry into the hole.
    ScriptAdapter_Zlist__Remove(l, ra);
    EXPECT_EQ(ScriptAdapter_Zlist__Getref(l, 0), rc);
    EXPECT_EQ(ScriptAdapter_Zlist__Getcount(l), 2);
    ScriptAdapter_Zlist__Clear(l);
    EXPECT_EQ(ScriptAdapter_Zlist__Getcount(l), 0);
    EXPECT_EQ(ScriptAdapter_Zlist__Contains(l, rb), 0);
}

TEST_F(ScriptEngineNatives, NameTests)
{
    STestGeom* door = Object(m_pRoot, "Door");
    ASSERT_TRUE(door);
    const uint32_t r = uint32_t(door->GetRef());
    struct SCase {
        const char* text;
        int equal, contains;
    } cases[] = {
        {"door", 1, 1},       {"DOOR", 1, 1},      {"doorway", 0, 1}, {"BackDoor2", 0, 1},
        {"doo", 0, 0},        {"Do", 0, 0},        {"", 0, 0},        {"Doors", 0, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScriptAdapter_Istring__Isnameequal(r, c.text), c.equal);
        EXPECT_EQ(ScriptAdapter_Istring__Isnamecontains(r, c.text), c.contains);
    }
    EXPECT_EQ(ScriptAdapter_Istring__Isnameequal(0, "door"), 0);
    EXPECT_EQ(ScriptAdapter_Istring__Isnamecontains(0, "door"), 0);
    EXPECT_EQ(ScriptAdapter_Istring__Isnameequal(r, nullptr), 0);
    // A record without a name answers to "<NONAME>".
    const char* name = door->m_pBaseGeom->m_pName;
    door->m_pBaseGeom->m_pName = nullptr;
    EXPECT_EQ(ScriptAdapter_Istring__Isnameequal(r, "<noname>"), 1);
    EXPECT_EQ(ScriptAdapter_Istring__Isnameequal(r, ""), 0);
    EXPECT_EQ(ScriptAdapter_Istring__Isnamecontains(r, "a <NoName> b"), 1);
    EXPECT_EQ(ScriptAdapter_Istring__Isnamecontains(r, "Door"), 0);
    door->m_pBaseGeom->m_pName = name;
    EXPECT_EQ(ScriptAdapter_Istring__Isempty(""), 1);
    EXPECT_EQ(ScriptAdapter_Istring__Isempty(nullptr), 1);
    EXPECT_EQ(ScriptAdapter_Istring__Isempty("x"), 0);
}

}  // namespace
}  // namespace kvntest
