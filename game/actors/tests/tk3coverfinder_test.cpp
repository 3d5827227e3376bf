// The cover finder on the kit scene "CoverScene" (tests/fixtures/scenekit/coverscene.py):
// markers of each name pattern over collision meshes and the navigation grid give the covers
// the scene's model of the finder's rules counts, marker by marker; markers that made covers
// (and every "*cover_corner*" marker) are hidden; the cover list builds and registers them.
#include "engine/actors/entitytracker.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "game/actors/tk3coverlist.h"
#include "game/campaign/tk3gamedata.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Fixture driven by the text that comes with the scene: SetUp applies its mesh and marker records
// to the geoms under Site and keeps the other records as expected counts. The tests then attribute
// each cover found to a marker by position, through NearestMarker, and compare the tallies with
// those counts.
class CoverFinderScene : public kvntest::KitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("coverscene.py'", "CoverScene", "cover.txt"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        ASSERT_NE(m_pDb->m_pPathFinder, nullptr);
        std::istringstream lines(m_Files.extra);
        std::string kind, name;
        // Records are separated by whitespace, so names hold no spaces. A mesh record carries one
        // number, a marker six (centre, then half sizes), and a record of another kind four
        // counts. Each branch must consume exactly its own numbers, or the next pair read as kind
        // and name is out of step.
        while (lines >> kind >> name) {
            if (kind == "mesh") {
                uint32_t prim = 0;
                lines >> prim;
                ZGEOM* mesh = m_pDb->m_pRoot->FindGeom(("Site\\" + name).c_str());
                ASSERT_NE(mesh, nullptr) << name;
                mesh->m_pBaseGeom->SetPrim(prim);
                mesh->m_pBaseGeom->CalcCenSize(true);
            } else if (kind == "marker") {
                float cen[3], half[3];
                lines >> cen[0] >> cen[1] >> cen[2] >> half[0] >> half[1] >> half[2];
                ZGEOM* marker = m_pDb->m_pRoot->FindGeom(("Site\\" + name).c_str());
                ASSERT_NE(marker, nullptr) << name;
                marker->m_pBaseGeom->SetCen(cen);
                marker->m_pBaseGeom->SetSize(half);
                m_Markers[name] = marker;
            } else {
                std::array<int, 4>& c = m_Want[name];
                lines >> c[0] >> c[1] >> c[2] >> c[3];
            }
        }
        // Catches text that ended early, and also a repeated marker name, which would overwrite
        // its map entry and leave fewer than nine.
        ASSERT_EQ(m_Markers.size(), 9u);
    }
    // The marker whose bounds centre (world, horizontally) is nearest a position.
    std::string NearestMarker(const float* p) const
    {
        // Height is ignored, so a column cover placed 100 up and a cover on the ground are matched
        // alike. On a tie the name earlier in map order stays, because the comparison is strict.
        std::string best;
        float bestDistance = 1e30f;
        for (const auto& [name, marker] : m_Markers) {
            float c[3];
            marker->m_pBaseGeom->GetCen(c);
            // Converts the centre in place to root coordinates, the space in which cover positions
            // are compared.
            marker->m_pBaseGeom->GetRootPoint(c);
            const float d = std::hypot(c[0] - p[0], c[2] - p[2]);
            if (d < bestDistance)
                bestDistance = d, best = name;
        }
        return best;
    }
    bool Hidden(const std::string& name) const
    {
        return (m_Markers.at(name)->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden) != 0;
    }

    // Borrowed pointers into the scene, keyed by the name without the Site prefix.
    std::map<std::string, ZGEOM*> m_Markers;
    // Expected covers per marker, indexed by the cover's m_eKind, plus a row named "total".
    // Reading a name that has no record through operator[] gives four zeros, meaning no covers
    // expected.
    std::map<std::string, std::array<int, 4>> m_Want;
};

TEST_F(CoverFinderScene, MarkersGiveTheCoversOfTheModelAndAreHidden)
{
    auto finder = std::make_unique<ZTK3CoverFinder>();
    // Must exist before FindCovers runs, since the line about the crowded column is logged during
    // that call.
    kvntest::ScriptLogCapture capture;
    const int n = finder->FindCovers();
    // The crowded column's ring holds more strips than the test can gather: left out, one line.
    int crowded = 0;
    for (const auto& [priority, text] : capture.m_Lines)
        crowded += text.find("CoverCylinder_Crowded") != std::string::npos;
    EXPECT_EQ(crowded, 1);
    int counts[4];
    finder->CountCoverTypes(counts);
    const std::array<int, 4> total = {counts[0], counts[1], counts[2], counts[3]};
    EXPECT_EQ(total, m_Want["total"]);
    EXPECT_EQ(n, counts[0] + counts[1] + counts[2] + counts[3]);
    std::map<std::string, std::array<int, 4>> got;
    // Markers that produce nothing need a zero row too, so that the comparison below covers them.
    for (const auto& [name, marker] : m_Markers)
        got[name] = {0, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
        const STempCover& c = finder->GetCovers()[i];
        ++got[NearestMarker(c.m_vPos)][c.m_eKind];
        EXPECT_NEAR(c.m_eKind == STempCover::eCylinder ? c.m_vPos[1] - 100.0f : c.m_vPos[1], 0.0f, 1e-3f)
            << "on the ground, a column at its marker's centre: " << i;
    }
    for (const auto& [name, marker] : m_Markers) {
        EXPECT_EQ(got[name], m_Want[name]) << name;
        // The underscore matters: "Cover_Corner..." is expected hidden even with no covers, while
        // "CoverCorner01" is expected hidden only if it made one.
        const bool made = got[name] != std::array<int, 4>{0, 0, 0, 0};
        EXPECT_EQ(Hidden(name), made || name.find("Cover_Corner") == 0) << name;
    }
    for (int i = 0; i < n; ++i) {
        const STempCover& c = finder->GetCovers()[i];
        if (c.m_eKind == STempCover::ePoint || c.m_eKind == STempCover::eLowCover) {
            // Sides 60 degrees either way of the direction into the box.
            const float dot = c.m_vSideA[0] * c.m_vSideB[0] + c.m_vSideA[2] * c.m_vSideB[2];
            // Two horizontal unit vectors, each 60 degrees from the middle direction, are 120
            // degrees apart, and cos 120 = -0.5.
            EXPECT_NEAR(dot, -0.5f, 1e-4f) << i;
        }
        if (c.m_eKind == STempCover::eCylinder)
            EXPECT_NEAR(c.m_fRadius, 30.0f, 4.5f);
        if (c.m_eKind == STempCover::eCorner && NearestMarker(c.m_vPos) == "CoverCorner01") {
            // BlockA's faces: the one across z faces -z, the one across x faces -x.
            EXPECT_NEAR(c.m_vSideA[2], -1.0f, 1e-4f);
            EXPECT_NEAR(c.m_vSideB[0], -1.0f, 1e-4f);
            EXPECT_EQ(c.m_iCornerType, 0);
            EXPECT_NEAR(c.m_vPos[0], 595.0f, 1e-2f);
            EXPECT_NEAR(c.m_vPos[2], 395.0f, 1e-2f);
        }
        if (c.m_eKind == STempCover::eCorner && NearestMarker(c.m_vPos) == "CoverCorner02") {
            // BlockC is turned half round: its faces look along +z and +x in the world.
            EXPECT_NEAR(c.m_vSideA[2], 1.0f, 1e-4f);
            EXPECT_NEAR(c.m_vSideB[0], 1.0f, 1e-4f);
            EXPECT_EQ(c.m_iCornerType, 0);
            EXPECT_NEAR(c.m_vPos[0], 525.0f, 1e-2f);
            EXPECT_NEAR(c.m_vPos[2], 145.0f, 1e-2f);
        }
    }
}

TEST_F(CoverFinderScene, TheCoverListRegistersWhatItFinds)
{
    ZTK3GameData game;
    ZGameData* before = g_pGameData;
    // The list registers with whatever game data is current, so the swap has to come before
    // AddEvent. The old pointer is put back before the local object goes out of scope.
    g_pGameData = &game;
    auto* list = static_cast<ZTK3CoverList*>(m_pDb->m_pRoot->AddEvent("CoverList"));
    ASSERT_NE(list, nullptr);
    const std::array<int, 4>& want = m_Want["total"];
    // AddEvent alone has already searched the scene and built the covers; no separate build call
    // is made.
    EXPECT_EQ(list->NumCovers(), want[0] + want[1] + want[2] + want[3]);
    EXPECT_EQ(game.GetCoverList(), list->m_rEvent);
    PF4::ZLocation at;
    const float middle[3] = {400, 0, 300};
    m_pDb->m_pPathFinder->MapLocation(middle, at);
    PF4::ZInterface::ZResult found[40];
    // The meta id limits the search to this list's nodes. The result buffer takes 40, so equality
    // also requires the scene to hold no more covers than that.
    EXPECT_EQ(m_pDb->m_pPathFinder->FindNodes(at, found, 40, 2000, int(list->m_iMetaId)), list->NumCovers());
    // Deleted while the local game data is still current, so that the next check can see its slot
    // cleared.
    ZEventBase::Delete(list);
    EXPECT_EQ(game.GetCoverList(), 0u);
    g_pGameData = before;
}

}  // namespace

namespace {

TEST_F(CoverFinderScene, AFullTableTakesNoMoreWithOneLogLine)
{
    auto finder = std::make_unique<ZTK3CoverFinder>();
    // Leaves one free slot: 2047 + 1 = 2048. The two boxes need more than that, so the count must
    // stop at the limit and the refusal be logged once.
    finder->m_iCount = ZTK3CoverFinder::kMaxCovers - 1;
    kvntest::ScriptLogCapture capture;
    finder->CreateBoxCover(m_Markers["CoverBox_Tall"]->m_pBaseGeom, true);
    finder->CreateBoxCover(m_Markers["CoverBox_Low"]->m_pBaseGeom, true);
    EXPECT_EQ(finder->m_iCount, ZTK3CoverFinder::kMaxCovers);
    int lines = 0;
    // A position of 0 means the line starts with this text; each match adds one.
    for (const auto& [priority, text] : capture.m_Lines)
        lines += text.find("cover finder: more than 2048 covers") == 0;
    EXPECT_EQ(lines, 1);
}

TEST_F(CoverFinderScene, AFullTableStopsTheWalk)
{
    auto finder = std::make_unique<ZTK3CoverFinder>();
    // Only the count is raised; the entries below it hold no real covers, so this test reads none
    // of them.
    finder->m_iCount = ZTK3CoverFinder::kMaxCovers;
    kvntest::ScriptLogCapture capture;
    finder->Walk(m_pDb->m_pRoot->m_pBaseGeom);
    EXPECT_EQ(finder->m_iCount, ZTK3CoverFinder::kMaxCovers);
    int lines = 0;
    for (const auto& [priority, text] : capture.m_Lines)
        lines += text.find("cover finder: more than 2048 covers") == 0;
    EXPECT_EQ(lines, 1);
    // The first marker that makes a cover is refused; no marker after it is tested, so none is
    // hidden (a single-marker corner is hidden once tested, whatever it made).
    ZGEOM* site = m_pDb->m_pRoot->FindGeom("Site");
    ASSERT_TRUE(site && site->IsA<ZGROUP>());
    bool refused = false;
    for (ZBaseGeom* child = static_cast<ZGROUP*>(site)->m_pFirstChild; child; child = child->Next()) {
        const std::string name = child->DisplayName();
        if (!m_Markers.count(name))
            continue;
        // True for one child at most: the first whose expected row is not all zeros. The expected
        // row stands in for a result here, because the full table accepts nothing.
        const bool first = !refused && m_Want[name] != std::array<int, 4>{0, 0, 0, 0};
        refused = refused || first;
        EXPECT_EQ(Hidden(name), first && name.find("Cover_Corner") == 0) << name;
    }
    // Without this, a Site holding no cover-making marker would pass the loop without exercising
    // the refusal.
    EXPECT_TRUE(refused);
}

}  // namespace
