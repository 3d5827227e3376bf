// The level control's map-icon and water-box rows through their adapters: a geom's icon shows or
// hides by the flag's truth (a geom without one changes nothing); a geom is in a water box while
// one of the run's boxes holds it, and M11's row takes it out of the level's own water box only.
#include "engine/objects/waterboxmanager.h"
#include "engine/objects/zboxprimwater.h"
#include "game/natives/m11levelcontrol.h"
#include "game/natives/silevelcontrol.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/campaign/tk3levelcontrolm11.h"
#include "game/gui/map/ingamemap.h"
#include "script/scriptgameadaptersgen.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using LevelMapWaterNatives = kvntest::TK3ActorTest;

TEST_F(LevelMapWaterNatives, TheMapRowShowsOrHidesOnlyTheGeomsOwnIcon)
{
    auto* map = static_cast<CIngameMap*>(m_pRoot->AddEvent("IngameMap"));
    ASSERT_NE(map, nullptr);
    // Showonmap finds the map through this pointer in the game data; while it is null, the row
    // changes nothing.
    m_Game.m_pIngameMap = map;
    kvntest::STestGeom* marked = Object(m_pRoot, "marked");
    kvntest::STestGeom* plain = Object(m_pRoot, "plain");
    SIconInstance icon;
    icon.m_rGeom = marked->GetRef();
    icon.m_eType = 29;
    map->AddIcon(&icon, false);
    // The checks read the icon back from the map, since that is the one the row changes, and not
    // the local one passed to AddIcon.
    SIconInstance* shown = map->GetIcon(marked->GetRef());
    ASSERT_NE(shown, nullptr);
    const uint32_t ref = uint32_t(marked->GetRef());
    const struct {
        int flag;
        int visible;
    } cases[] = {{0, 0}, {7, 1}, {0, 0}, {-1, 1}};
    // A zero stands before each nonzero flag, so 7 and -1 each have to turn a hidden icon on. Both
    // must store exactly 1, not the flag itself.
    for (const auto& c : cases) {
        ScriptAdapter_Silevelcontrol__Showonmap(ref, c.flag);
        EXPECT_EQ(map->GetIcon(marked->GetRef())->m_bVisible, c.visible) << "flag " << c.flag;
    }
    // The last case left the marked icon visible. Hiding a geom that has no icon must neither add
    // one nor touch that other icon, which still reads 1 below.
    ScriptAdapter_Silevelcontrol__Showonmap(uint32_t(plain->GetRef()), 0);
    EXPECT_EQ(map->GetIcon(plain->GetRef()), nullptr);
    EXPECT_EQ(map->m_Icons.size(), 1u) << "no icon is added";
    EXPECT_EQ(map->GetIcon(marked->GetRef())->m_bVisible, 1);
    // The fixture's game data must not keep pointing at this test's map once the test is over.
    m_Game.m_pIngameMap = nullptr;
}

TEST_F(LevelMapWaterNatives, AGeomIsInTheWaterWhileABoxHoldsItAndM11TakesItOut)
{
    // The rows reach this manager through ZWaterBoxManager::Instance, so it has to exist before
    // the first query.
    auto* boxes = new ZWaterBoxManagerSingleton();
    // ClassInit is called by hand on each new box. A box that could not be created comes back as
    // null and is caught by the ASSERT_TRUE below.
    auto box = [this](const char* name) {
        auto* b = static_cast<ZWaterBox*>(m_pRoot->CreateGeom(name, ZWaterBox::m_OldClassInfo.m_lKey, false));
        if (b)
            b->ClassInit();
        return b;
    };
    ZWaterBox* pool = box("pool");
    ZWaterBox* pond = box("pond");
    kvntest::STestGeom* swimmer = Object(m_pRoot, "swimmer");
    kvntest::STestGeom* wader = Object(m_pRoot, "wader");
    kvntest::STestGeom* walker = Object(m_pRoot, "walker");
    ASSERT_TRUE(pool && pond && swimmer && wader && walker);
    // Swimmer and wader go into different boxes, which lets the end of the test tell a removal
    // from the level's box from a removal from any box. The walker is in neither.
    ASSERT_TRUE(pool->Add(swimmer->GetRef()));
    ASSERT_TRUE(pond->Add(wader->GetRef()));
    const uint32_t s = uint32_t(swimmer->GetRef()), w = uint32_t(wader->GetRef());
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isactorinwaterbox(s), 1);
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isactorinwaterbox(w), 1);
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isactorinwaterbox(uint32_t(walker->GetRef())), 0);

    ScriptAdapter_M11Levelcontrol__Removefromwaterbox(s);
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isactorinwaterbox(s), 1) << "no M11 level control";
    {
        // The level control lives only inside this block. The removal made here has to last after
        // it is gone.
        kvntest::STestLevelControl<ZTK3LevelControlM11> level("LevelControlM11");
        ASSERT_TRUE(level);
        ScriptAdapter_M11Levelcontrol__Removefromwaterbox(s);
        EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isactorinwaterbox(s), 1) << "the level names no water box";
        // From here the level names the pool. Of the three calls that follow only the swimmer's
        // finds its geom there: the wader is in the pond and the walker in no box.
        level->m_rWaterBox = pool->GetRef();
        ScriptAdapter_M11Levelcontrol__Removefromwaterbox(s);
        ScriptAdapter_M11Levelcontrol__Removefromwaterbox(w);
        ScriptAdapter_M11Levelcontrol__Removefromwaterbox(uint32_t(walker->GetRef()));
    }
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Isactorinwaterbox(s), 0);
    EXPECT_EQ(boxes->Find(swimmer), nullptr);
    EXPECT_EQ(boxes->Find(wader), pond) << "only the level's own water box gives up a geom";
    // Both boxes are deleted while the manager still exists; the manager goes last.
    pool->Delete();
    pond->Delete();
    delete boxes;
}

}  // namespace
