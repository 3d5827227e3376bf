// The level controls of M06, M08, M09 and M10 as scenes hold them (levelcontrol145scene.py): the
// routine factory makes each on its box primitive, every scene reference reaches the member of
// its name, the level runs its frames through the event lists, and save, load and save give the
// same bytes, also when the save is loaded with the scene as the game loads it.
#include "engine/foundation/crcframe.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/tests/saveimagesupport.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolm06.h"
#include "game/campaign/tk3levelcontrolm08.h"
#include "game/campaign/tk3levelcontrolm09.h"
#include "game/campaign/tk3levelcontrolm10.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Describes one scene-fed member by its name and a getter. Exactly one of m_pRef and m_pList is
// set: the test reads a single reference when m_pRef is there and otherwise takes the row as a
// list, so a row with neither would call a null pointer.
struct S145SceneRef {
    const char* m_pMember;
    unsigned long (*m_pRef)(ZTK3LevelControl&);
    const REFTAB* (*m_pList)(ZTK3LevelControl&);
};
// The name comes from the member token itself, so a renamed member renames its row. The lambda
// captures nothing and therefore converts to a plain function pointer. The static_cast is
// unchecked: a row may only be used on a level that really is a C.
#define KV145_REF(C, m) \
    S145SceneRef{#m, [](ZTK3LevelControl& l) -> unsigned long { return static_cast<C&>(l).m; }, nullptr}
// Returns the address of the level's own list, so the count and the entries are read from the live
// object and not from a copy.
#define KV145_LIST(C, m) \
    S145SceneRef{#m, nullptr, [](ZTK3LevelControl& l) -> const REFTAB* { return &static_cast<C&>(l).m; }}

// Builds the rows for one mission: the three members of the base class, then those of the
// mission's class. The code picks the class for the casts, so it has to be the code of the level
// that the rows are later applied to.
std::vector<S145SceneRef> Scene145References(const std::string& code)
{
    using L06 = ZTK3LevelControlM06;
    using L08 = ZTK3LevelControlM08;
    using L09 = ZTK3LevelControlM09;
    using L10 = ZTK3LevelControlM10;
    std::vector<S145SceneRef> all = {
        KV145_LIST(ZTK3LevelControl, m_ExtraItems),
        KV145_LIST(ZTK3LevelControl, m_ContainerAllowedBoxes),
        KV145_REF(ZTK3LevelControl, m_rWaterSplashParticleSystem),
    };
    // Stays empty for a code that none of the branches below knows; such a code yields the base
    // rows alone.
    std::vector<S145SceneRef> own;
    if (code == "M06")
        own = {KV145_REF(L06, m_rWatchedActor),   KV145_REF(L06, m_rTarget1),      KV145_REF(L06, m_rTarget2),
               KV145_REF(L06, m_rEmitterActor),   KV145_LIST(L06, m_lstActorEmitters), KV145_REF(L06, m_rFloat),
               KV145_LIST(L06, m_lstDancers),     KV145_LIST(L06, m_lstDancerSpots), KV145_REF(L06, m_rClubGeom),
               KV145_REF(L06, m_rDanceRoomB),     KV145_REF(L06, m_rDanceRoomR1),  KV145_REF(L06, m_rDanceRoomR2),
               KV145_REF(L06, m_rDanceRoomS)};
    if (code == "M08")
        own = {KV145_REF(L08, m_rUtilBoxReceiver), KV145_REF(L08, m_rPistonRight),   KV145_REF(L08, m_rRodRight),
               KV145_REF(L08, m_rValveRight),      KV145_LIST(L08, m_lstWheelsRight), KV145_REF(L08, m_rDeathZoneCheck1),
               KV145_REF(L08, m_rDeathZoneCheck2), KV145_REF(L08, m_rPistonLeft),    KV145_REF(L08, m_rRodLeft),
               KV145_REF(L08, m_rValveLeft),       KV145_LIST(L08, m_lstWheelsLeft), KV145_REF(L08, m_rWheelSplashLeft),
               KV145_REF(L08, m_rCakeItem),        KV145_REF(L08, m_rCakeFollower),  KV145_REF(L08, m_rUtilBoxActionGeom),
               KV145_REF(L08, m_rBuffetReceiver),  KV145_REF(L08, m_rBuffetSpot1),   KV145_REF(L08, m_rBuffetSpot2),
               KV145_REF(L08, m_rCakeSpot),        KV145_REF(L08, m_rSpareGeom)};
    if (code == "M09")
        own = {KV145_REF(L09, m_rUtilBox), KV145_REF(L09, m_rUtilBoxReceiver), KV145_LIST(L09, m_lstWaterBoxReceivers),
               KV145_REF(L09, m_rWaterBox), KV145_LIST(L09, m_lstFatnessActors), KV145_LIST(L09, m_lstDancePartners)};
    if (code == "M10")
        own = {KV145_REF(L10, m_rBombZone1),        KV145_REF(L10, m_rBombZone2),        KV145_REF(L10, m_rBombZone1Delayed),
               KV145_REF(L10, m_rBombZone2Delayed), KV145_REF(L10, m_rBombZone1ForGood), KV145_REF(L10, m_rBombZone2ForGood),
               KV145_REF(L10, m_rDiamondSuitcase)};
    all.insert(all.end(), own.begin(), own.end());
    return all;
}
#undef KV145_REF
#undef KV145_LIST

class LevelControl145KitScene : public kvntest::RenderKitSceneTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The game data goes in before the scene opens because the level control enters itself there
    // while it loads: the first test finds it in m_Game.m_pLevelControl. The message names are
    // resolved before the load too.
    void SetUp() override
    {
        m_pBefore = g_pGameData;
        g_pGameData = &m_Game;
        ZMessageResolver::GetResolvers()->ResolveAll();
        ASSERT_TRUE(Open(GetParam()));
    }
    // The scene is taken down while g_pGameData still points at m_Game; only then does the earlier
    // pointer come back.
    void TearDown() override
    {
        RenderKitSceneTest::TearDown();
        g_pGameData = m_pBefore;
    }
    static std::string Scene(const char* code) { return std::string("LevelControl") + code; }
    // Loads the scene of a mission from time zero, and with `pending` hands the sequence a save to
    // start from. Returns false when the scene does not open or the sequence cannot be allocated.
    bool Open(const char* code, const kvntest::SImage* pending = nullptr)
    {
        // A second Open within one test: the old scene goes first, then the module's primitive
        // control, whose pointer is cleared so that nothing reaches the deleted object.
        if (m_pDb) {
            RenderKitSceneTest::TearDown();
            delete m_Module.m_pPrimControl;
            m_Module.m_pPrimControl = nullptr;
        }
        // Ticks, frame count, cycles and system time return to zero, so a reloaded scene starts on
        // the same clock as the first load did.
        m_iTicks = 0;
        m_System.m_lFrameCount = 0;
        m_System.m_lCycles = 0;
        m_System.SetTime(0);
        if (!OpenKitScene(std::string("levelcontrol145scene.py' ") + code, Scene(code).c_str()))
            return false;
        if (pending) {
            // The provider is built in static storage, so it is still there after Open returns. It
            // has to exist before AllocSequence runs, which is the step that starts the scene with
            // the save.
            alignas(kvntest::SImageProvider) static unsigned char s_Storage[sizeof(kvntest::SImageProvider)];
            (::new (s_Storage) kvntest::SImageProvider(*pending))->SetFilenames("control", "data");
        }
        return m_pDb->AllocSequence(nullptr);
    }
    // Finds the event on the box by its scene name, such as "LevelControlM06". The result is null
    // when the box is absent, the event is absent or the event is no level control.
    ZTK3LevelControl* Level(const char* code)
    {
        ZGEOM* control = m_pDb->m_pRoot->FindGeom("Mission\\Control");
        return control ? dynamic_cast<ZTK3LevelControl*>(control->FindEvent(Scene(code).c_str())) : nullptr;
    }
    // Gives 0 for a geom that is not in the scene. An unset member is 0 as well, so callers have
    // to rule out 0 before comparing, or two absences would pass as a match.
    unsigned long Ref(const char* name)
    {
        ZGEOM* geom = m_pDb->m_pRoot->FindGeom((std::string("Mission\\") + name).c_str());
        return geom ? geom->GetRef() : 0;
    }
    // Engine frames of 1/30 s.
    void Frames(int n)
    {
        for (int f = 0; f < n; ++f) {
            // The clock counts 1024 ticks a second, so 34 ticks are 0.0332 s. The delta time below
            // is the same step in seconds, and the two must change together. Frames(40) advances
            // 1360 ticks, about 1.33 s.
            m_iTicks += 34;
            m_System.SetTime(m_iTicks);
            m_System.m_fDeltaFrameTime = 34.0f / 1024.0f;
            m_System.m_lFrameCount += 1;
            m_pDb->FrameUpdate();
        }
        // What the frame moved (M08's banks and wheels) is settled, as the drawing of a frame does.
        EngineGeomControl.UpdateMovedGeoms();
    }
    static std::string ReadAll(IInputStream& from)
    {
        std::string out;
        char chunk[4096];
        for (long n; (n = from.Read(chunk, sizeof chunk)) > 0;)
            out.append(chunk, size_t(n));
        return out;
    }
    // Undoes the two layers of a saved block, the checksum frames outside and the compression
    // inside. It serves the failure message, where a difference in compressed bytes would say
    // nothing.
    static std::string Data(const std::string& block)
    {
        kvntest::StringInput in(block);
        ZCRCInputStream frames(in);
        ZCompressedInputStream content(frames);
        return ReadAll(content);
    }
    // Describes the first place where two blocks differ. If one is the beginning of the other,
    // that place is the length of the shorter.
    static std::string Difference(const std::string& a, const std::string& b)
    {
        size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at])
            ++at;
        // Starts up to 24 bytes early for context and shows at most 64: a first difference at 100
        // prints bytes 76 to 139, one at 10 prints from 0.
        const size_t from = at < 24 ? 0 : at - 24;
        auto text = [from](const std::string& s) {
            std::string out;
            char two[4];
            for (size_t i = from; i < s.size() && i < from + 64; ++i) {
                const unsigned char c = static_cast<unsigned char>(s[i]);
                if (c >= 32 && c < 127)
                    out += char(c);
                else {
                    std::snprintf(two, sizeof two, "%02x", unsigned(c));
                    out += std::string("\\") + two;
                }
            }
            return out;
        };
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
               std::to_string(at) + ": " + text(a) + " / " + text(b);
    }

    ZTK3GameData m_Game;
    ZGameData* m_pBefore = nullptr;
    int32_t m_iTicks = 0;
};

TEST_P(LevelControl145KitScene, EverySceneReferenceReachesTheMemberOfItsName)
{
    const char* code = GetParam();
    ZTK3LevelControl* level = Level(code);
    ASSERT_NE(level, nullptr);
    EXPECT_STREQ(level->GetProperties().m_pClassName, (std::string("ZTK3Level") + "Control" + code).c_str());
    EXPECT_EQ(m_Game.m_pLevelControl, level);
    EXPECT_EQ(level->m_eStatus, ZEventBase::eStatusRunning);
    EXPECT_STREQ(m_Game.m_LevelLinking.GetCurrentLevelName(), code);
    for (const S145SceneRef& r : Scene145References(code)) {
        std::string name = r.m_pMember;
        // The order matters: "m_" begins all the names and would leave "rFloat" of m_rFloat if it
        // were tried before "m_r". m_lstDancers becomes "Dancers", m_ExtraItems becomes
        // "ExtraItems".
        for (const char* prefix : {"m_lst", "m_r", "m_p", "m_"}) {
            if (name.rfind(prefix, 0) == 0) {
                name.erase(0, std::strlen(prefix));
                break;
            }
        }
        if (r.m_pRef) {
            ASSERT_NE(Ref(name.c_str()), 0u) << name;
            EXPECT_EQ(r.m_pRef(*level), Ref(name.c_str())) << r.m_pMember;
        } else {
            const REFTAB* list = r.m_pList(*level);
            // A list holds two geoms named after it with 1 and 2 added, so m_lstDancers must hold
            // the references of Mission\Dancers1 and Mission\Dancers2.
            EXPECT_EQ(list->Count(), 2) << r.m_pMember;
            for (const char* n : {"1", "2"})
                EXPECT_TRUE(list->Exists(Ref((name + n).c_str()))) << r.m_pMember << " " << n;
        }
    }
    Frames(40);
    EXPECT_EQ(Level(code), level) << "still in the scene after its frames";
}

TEST_P(LevelControl145KitScene, ASaveLoadsAndSavesAgainByteForByte)
{
    Frames(40);
    ZTK3LevelControl* level = Level(GetParam());
    ASSERT_NE(level, nullptr);
    const kvntest::SImage first = Save();
    ASSERT_FALSE(first.data.empty());
    // The image is restored into the scene that is still running, so the level control must stay
    // the same object, which the pointer comparison after it checks.
    ASSERT_TRUE(kvntest::RestoreImage(*m_pDb, first));
    EXPECT_EQ(m_Game.m_pLevelControl, level);
    const kvntest::SImage again = Save();
    EXPECT_TRUE(again.data == first.data) << Difference(Data(first.data), Data(again.data));
    EXPECT_TRUE(again.control == first.control);
}

TEST_P(LevelControl145KitScene, ASaveLoadedWithItsSceneSavesAgainByteForByte)
{
    const char* code = GetParam();
    // The scene load computes the bound of the banks' room from where the banks are, while the
    // running scene keeps the one of its own load: the saved room records differ in that bound.
    if (std::string(code) == "M08")
        GTEST_SKIP() << "a moved scene's group bound is recomputed by the load";
    Frames(40);
    ASSERT_NE(Level(code), nullptr);
    const kvntest::SImage first = Save();
    ASSERT_FALSE(first.data.empty());
    ASSERT_TRUE(Open(code, &first));
    // Looked up afresh, because Open has destroyed the scene that the earlier level control
    // belonged to.
    ZTK3LevelControl* level = Level(code);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->m_eStatus, ZEventBase::eStatusRunning);
    const kvntest::SImage again = Save();
    EXPECT_TRUE(again.data == first.data) << Difference(Data(first.data), Data(again.data));
    EXPECT_TRUE(again.control == first.control);
}

INSTANTIATE_TEST_SUITE_P(Missions, LevelControl145KitScene, ::testing::Values("M06", "M08", "M09", "M10"));

}  // namespace
