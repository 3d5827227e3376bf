// The carnival crowd: nobody starts under a float, whoever a float runs over ends on the nearest
// edge of its footprint (40 beyond the float's half lengths) and walks while dancers and the
// dead stay, the beer drinkers are exactly those with the "Male_Beer" accessory, and new states
// follow the drinkers, the stand chance and the parade plane.
#include "engine/foundation/reftab.h"
#include "game/actors/hflowlnkobj.h"
#include "game/actors/hflowmardigrass.h"
#include "game/actors/mardigrassfloat.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "game/actors/tests/hflowtestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kvntest::CrowdBlocks;

class HFlowCarnival : public kvntest::HFlowTest {
protected:
    void TearDown() override
    {
        ZMardiGrassFloat::m_bMoveEnabled = false;
        HFlowTest::TearDown();
    }

    // A float of half lengths 200 (x) and 100 (z) at world (x, 0, z) facing +x, driving to
    // (x + 2000, 0, z) and back.
    ZMardiGrassFloat* Float(const char* name, float x, float z, float halfX = 200.0f, float halfZ = 100.0f)
    {
        auto* f = static_cast<ZMardiGrassFloat*>(m_pRoot->CreateGeom(name, ZMardiGrassFloat::m_OldClassInfo.m_lKey, false));
        f->m_fHalfLengthX = halfX;
        f->m_fHalfLengthZ = halfZ;
        REFTAB32 corners;
        const float a[3] = {x, 0, z}, b[3] = {x + 2000.0f, 0, z};
        corners.Add(Box((std::string(name) + "A").c_str(), 1, 1, a)->GetRef());
        corners.Add(Box((std::string(name) + "B").c_str(), 1, 1, b)->GetRef());
        f->SetCornersList(corners);
        m_pSys->m_fDeltaFrameTime = 0.0f;
        f->DoInit();
        return f;
    }

    // The carnival crowd over parade.flow (32 x 32 cells of 100 units) lying on the ground: the
    // map's x along the world's x, its y along the world's -z, its height up.
    ZMardiGrassHFlow* Carnival(uint32_t count, const std::vector<ZMardiGrassFloat*>& floats, uint32_t seed = 5,
                               const char* flow = "parade.flow")
    {
        m_pSys->SRand(seed, __FILE__, __LINE__);
        const auto at = SetStatic({CrowdBlocks().at(flow), CrowdBlocks().at("table.setup")});
        auto* crowd = static_cast<ZMardiGrassHFlow*>(m_pRoot->CreateGeom("Carnival", ZMardiGrassHFlow::m_OldClassInfo.m_lKey, false));
        EXPECT_TRUE(crowd && crowd->IsA<ZMardiGrassHFlow>());
        const float m[9] = {0, 1, 0, 0, 0, -1, 1, 0, 0}, p[3] = {0, 0, 0};
        crowd->SetMatPos(m, p);
        crowd->m_fMapSizeX = 32.0f;
        crowd->m_fMapSizeY = 32.0f;
        crowd->m_lInstanceCount = count;
        crowd->SetFlowDataOffset(at[0]);
        REFTAB32 templates;
        templates.Add(Template("Reveller", at[1])->GetRef());
        templates.Add(Template("Drinker", at[1])->GetRef());
        crowd->SetInstanceObjects(templates);
        REFTAB32 list;
        for (ZMardiGrassFloat* f : floats)
            list.Add(f->GetRef());
        list.Add(templates.GetRefNr(0));   // not a float: skipped
        crowd->SetFloatList(list);
        crowd->DoInit();
        return crowd;
    }

    // Signed distances of a map point inside the footprint to its four edges (all >= 0 inside).
    static bool Inside(const ZMardiGrassHFlow& crowd, const ZMardiGrassFloat& f, const float* pos, float margin)
    {
        float c[8];
        crowd.CalcProjectedFloat(c, f);
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (int k = 0; k < 4; ++k) {
            minX = std::fmin(minX, c[2 * k]);
            maxX = std::fmax(maxX, c[2 * k]);
            minY = std::fmin(minY, c[2 * k + 1]);
            maxY = std::fmax(maxY, c[2 * k + 1]);
        }
        return pos[0] > minX + margin && pos[0] < maxX - margin && pos[1] > minY + margin && pos[1] < maxY - margin;
    }
};

// The float at world (0, 0, 0) faces +x, so its z axis (half length 100) lies along the map's x
// and its x axis (200) along the map's y: it covers x 16 +- 1.4 and y 16 +- 2.4.
TEST_F(HFlowCarnival, FootprintAndStartCells)
{
    ZMardiGrassFloat* f = Float("Float", 0.0f, 0.0f);
    ZMardiGrassHFlow* crowd = Carnival(1000, {f});
    ASSERT_TRUE(crowd->Active());
    EXPECT_EQ(crowd->m_nFloats, 1);
    float c[8];
    crowd->CalcProjectedFloat(c, *f);
    const float expected[8] = {17.4f, 18.4f, 14.6f, 18.4f, 14.6f, 13.6f, 17.4f, 13.6f};
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(c[k], expected[k], 1e-3f) << k;
    std::vector<uint16_t> cells(2 * 2048);
    const int n = crowd->CreateListOfAvaibleStartPositions(cells.data(), 2048);
    // Rows 13 to 18 of the spans, cells 14 to 17 in each: 24 cells left out of 1,024.
    EXPECT_EQ(n, 1024 - 24);
    for (int i = 0; i < n; ++i) {
        const int x = cells[2 * i], y = cells[2 * i + 1];
        EXPECT_FALSE(x >= 14 && x <= 17 && y >= 13 && y <= 18) << x << " " << y;
    }
    for (uint32_t i = 0; i < crowd->m_lInstanceCount; ++i)
        EXPECT_FALSE(Inside(*crowd, *f, crowd->m_pInstances[i].m_vPos, 0.0f)) << i;
}

TEST_F(HFlowCarnival, FloatsPushWalkersOutButNotDancersOrTheDead)
{
    ZMardiGrassFloat* f = Float("Float", 0.0f, 0.0f);
    ZMardiGrassHFlow* crowd = Carnival(40, {f});
    ASSERT_TRUE(crowd->Active());
    SetSpeeds(*crowd, 0.0f);
    struct SCase {
        float x, y;
        uint8_t state;
        float ex, ey;   // where it ends
    };
    // Nearest edges: y 18.4 (0.5 away), x 14.6 (0.4), y 13.6 (0.4, nearer than x 17.4 at 0.5);
    // the dancer and the dead body stay inside.
    const SCase cases[] = {{16.0f, 17.9f, ZHFlowState::STAND, 16.0f, 18.4f},
                           {15.0f, 16.0f, ZHFlowState::PARADE, 14.6f, 16.0f},
                           {16.9f, 14.0f, ZHFlowState::WALK, 16.9f, 13.6f},
                           {16.0f, 16.0f, ZHFlowState::DANCE, 16.0f, 16.0f},
                           {15.5f, 16.5f, ZHFlowState::DEAD, 15.5f, 16.5f}};
    for (int i = 0; i < 5; ++i) {
        ZHFlow::ZFlowInstance& g = crowd->m_pInstances[i];
        g.m_vPos[0] = cases[i].x;
        g.m_vPos[1] = cases[i].y;
        g.m_eState = cases[i].state;
        g.m_nHeading = 0;
    }
    crowd->UpdateLookupMap();
    crowd->CollideWithFloats();
    for (int i = 0; i < 5; ++i) {
        const ZHFlow::ZFlowInstance& g = crowd->m_pInstances[i];
        EXPECT_NEAR(g.m_vPos[0], cases[i].ex, 1e-3f) << i;
        EXPECT_NEAR(g.m_vPos[1], cases[i].ey, 1e-3f) << i;
        const bool pushed = cases[i].state != ZHFlowState::DANCE && cases[i].state != ZHFlowState::DEAD;
        EXPECT_EQ(g.m_eState, pushed ? ZHFlowState::WALK : cases[i].state) << i;
    }
    // Headings turn outwards by at most 1,024: +y edge is 16,384, -x edge 32,768, -y edge 49,152.
    EXPECT_EQ(uint16_t(crowd->m_pInstances[0].m_nHeading), 1024);
    // Straight back (half a turn): either way round.
    EXPECT_TRUE(uint16_t(crowd->m_pInstances[1].m_nHeading) == 1024 ||
                uint16_t(crowd->m_pInstances[1].m_nHeading) == 65536 - 1024);
    EXPECT_EQ(uint16_t(crowd->m_pInstances[2].m_nHeading), 65536 - 1024);
    EXPECT_EQ(crowd->m_pInstances[3].m_nHeading, 0);

    // Driving through the standing crowd: after every frame nobody but the dancer and the dead
    // is inside the footprint.
    ZMardiGrassFloat::m_bMoveEnabled = true;
    for (uint32_t i = 5; i < crowd->m_lInstanceCount; ++i)
        crowd->m_pInstances[i].m_eState = ZHFlowState::STAND;
    int pushed = 0;
    for (int frame = 0; frame < 300; ++frame) {
        m_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
        f->ClassFrameUpdate();
        Frame(*crowd, 1.0f / 30.0f);
        for (uint32_t i = 5; i < crowd->m_lInstanceCount; ++i) {
            const ZHFlow::ZFlowInstance& g = crowd->m_pInstances[i];
            ASSERT_FALSE(Inside(*crowd, *f, g.m_vPos, 1e-3f)) << frame << " " << i;
            pushed += g.m_eState == ZHFlowState::WALK;
        }
    }
    EXPECT_GT(pushed, 0);
    EXPECT_FLOAT_EQ(crowd->m_pInstances[3].m_vPos[0], 16.0f);   // the dancer was run over and stayed
    EXPECT_FLOAT_EQ(crowd->m_pInstances[4].m_vPos[0], 15.5f);
}

// A float's half lengths come from the scene and its place from corner geoms or a save: none of
// them may reach the map's integer cells unbounded (the sanitizer build stops on that). A half
// length that is not a length is refused with one line, one too large held; a footprint far off
// the map or not finite marks and collects nothing, and the crowd goes on.
TEST_F(HFlowCarnival, DamagedFloatValuesStayOffTheCells)
{
    const float nan = std::nanf(""), inf = INFINITY;
    struct SCase {
        const char* what;
        float halfX, halfZ;
        float cornerX;   // of both corners' x
        float savedX;    // the float's own place after a load (0: where the route put it)
        float takenX, takenZ;   // the half lengths the footprint takes
        int lines;              // refusals logged
    };
    const SCase cases[] = {
        {"half x NaN", nan, 100.0f, 0.0f, 0.0f, 0.0f, 100.0f, 1},
        {"half z +inf", 200.0f, inf, 0.0f, 0.0f, 200.0f, 0.0f, 1},
        {"half x -inf", -inf, 100.0f, 0.0f, 0.0f, 0.0f, 100.0f, 1},
        {"half z negative", 200.0f, -500.0f, 0.0f, 0.0f, 200.0f, 0.0f, 1},
        // Held at 100 m: along the map's y it covers the whole map, along x a strip.
        {"half x 1e13", 1e13f, 100.0f, 0.0f, 0.0f, 10000.0f, 100.0f, 1},
        {"corners at x 1e12", 200.0f, 100.0f, 1e12f, 0.0f, 200.0f, 100.0f, 0},
        {"saved at x 1e12", 200.0f, 100.0f, 0.0f, 1e12f, 200.0f, 100.0f, 0},
        {"saved at x -1e30", 200.0f, 100.0f, 0.0f, -1e30f, 200.0f, 100.0f, 0},
        {"saved at x NaN", 200.0f, 100.0f, 0.0f, nan, 200.0f, 100.0f, 0},
    };
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        kvntest::ScriptLogCapture log;
        const std::string name = "Bad" + std::to_string(n++);
        ZMardiGrassFloat* f = Float(name.c_str(), c.cornerX, 0.0f, c.halfX, c.halfZ);
        EXPECT_EQ(f->m_fHalfLengthX, c.takenX);
        EXPECT_EQ(f->m_fHalfLengthZ, c.takenZ);
        if (c.savedX != 0.0f) {
            f->m_vFloat[0] = c.savedX;
            f->SetRootTM(f->m_mFloat, f->m_vFloat);
        }
        ZMardiGrassHFlow* crowd = Carnival(40, {f});
        ASSERT_TRUE(crowd->Active());
        EXPECT_EQ(crowd->m_lInstanceCount, 40u);
        crowd->UpdateLookupMap();
        crowd->CollideWithFloats();
        for (uint32_t i = 0; i < crowd->m_lInstanceCount; ++i) {
            const ZHFlow::ZFlowInstance& g = crowd->m_pInstances[i];
            EXPECT_TRUE(g.m_vPos[0] >= 0.0f && g.m_vPos[0] <= 32.0f && g.m_vPos[1] >= 0.0f && g.m_vPos[1] <= 32.0f) << i;
        }
        int refused = 0;
        for (const auto& line : log.m_Lines)
            refused += line.second.find("crowd: float " + name + ": half length") == 0;
        EXPECT_EQ(refused, c.lines);
    }
}

TEST_F(HFlowCarnival, BeerDrinkersAndNewStates)
{
    ZMardiGrassHFlow* crowd = Carnival(300, {});
    ASSERT_TRUE(crowd->Active());
    int drinkers = 0, secondTemplate = 0;
    for (uint32_t i = 0; i < crowd->m_lInstanceCount; ++i) {
        const ZHFlow::ZFlowInstance& g = crowd->m_pInstances[i];
        // Both templates carry "Male_Beer" first and "Male_Hat" second.
        const bool beer = g.m_nAccessory != ZHFlow::kNoAccessory && g.m_nAccessory % ZHFlow::kAccessoriesPerTemplate == 0;
        if (g.m_nAccessory != ZHFlow::kNoAccessory)
            EXPECT_EQ(g.m_nAccessory / ZHFlow::kAccessoriesPerTemplate, g.m_nTemplate) << i;
        EXPECT_EQ((g.m_nFlags & ZHFlow::kBeerDrinker) != 0, beer) << i;
        drinkers += beer;
        secondTemplate += beer && g.m_nTemplate == 1;
    }
    EXPECT_GT(secondTemplate, 0);
    EXPECT_LT(drinkers, int(crowd->m_lInstanceCount));
    // A drinker goes to the beer stand; others stand or, on the parade plane (everywhere here),
    // parade or walk, a parader walking on.
    int seen[ZHFlowState::kStates] = {};
    for (uint32_t i = 0; i < crowd->m_lInstanceCount; ++i) {
        ZHFlow::ZFlowInstance& g = crowd->m_pInstances[i];
        g.m_eState = ZHFlowState::WALK;
        crowd->CalculateNewState(g);
        if (g.m_nFlags & ZHFlow::kBeerDrinker)
            EXPECT_EQ(g.m_eState, ZHFlowState::BEERSTAND) << i;
        ++seen[g.m_eState];
        if (g.m_eState == ZHFlowState::STAND) {
            // Standing, it draws no stand chance: the parade plane decides.
            crowd->CalculateNewState(g);
            EXPECT_TRUE(g.m_eState == ZHFlowState::PARADE || g.m_eState == ZHFlowState::WALK) << i;
        }
        if (g.m_eState == ZHFlowState::PARADE) {
            ++seen[0];
            // A parader either stands (the chance) or walks on; it does not parade again.
            crowd->CalculateNewState(g);
            EXPECT_TRUE(g.m_eState == ZHFlowState::STAND || g.m_eState == ZHFlowState::WALK) << i;
        }
    }
    EXPECT_GT(seen[ZHFlowState::STAND], 0);
    EXPECT_GT(seen[0], 0);   // paraders
}

// The new state's draws, against a second run of the generator from the same seed: a walker
// draws the stand chance (above 0.5 stands), then, on a parade cell, the parade chance (above
// 0.5 parades); a standing one draws only the parade chance; a parader draws the stand chance and
// otherwise walks on; a walker where the plane has no parade (below 0) draws the stand chance and
// otherwise walks. A changed state then draws its timer (1 to 4). Each row runs eight times, so
// both outcomes of every draw come up.
TEST_F(HFlowCarnival, NewStatesDrawInOrderFromTheReferenceSequence)
{
    const uint32_t seed = 108;
    ZMardiGrassHFlow* crowd = Carnival(40, {}, 7, "paradehalf.flow");
    ASSERT_TRUE(crowd->Active());
    ZHFlow::ZFlowInstance& g = crowd->m_pInstances[0];
    g.m_nFlags &= ~ZHFlow::kBeerDrinker;
    struct SRow {
        const char* what;
        uint8_t state;
        float x;   // map x of the cell, y 16
    };
    const SRow rows[] = {{"walker on a parade cell", ZHFlowState::WALK, 20.5f},
                         {"standing on a parade cell", ZHFlowState::STAND, 20.5f},
                         {"parader", ZHFlowState::PARADE, 24.5f},
                         {"walker where there is no parade", ZHFlowState::WALK, 4.5f}};
    ASSERT_GE(crowd->m_Flow.ParadeAt(20.5f, 16.0f), 0);
    ASSERT_GE(crowd->m_Flow.ParadeAt(24.5f, 16.0f), 0);
    ASSERT_LT(crowd->m_Flow.ParadeAt(4.5f, 16.0f), 0);
    std::vector<float> draws(200);
    m_pSys->SRand(seed, __FILE__, __LINE__);
    for (float& r : draws)
        r = m_pSys->FRand(__FILE__, __LINE__);
    m_pSys->SRand(seed, __FILE__, __LINE__);
    size_t k = 0;
    int outcomes[ZHFlowState::kStates][ZHFlowState::kStates] = {};
    for (const SRow& row : rows) {
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(std::string(row.what) + " round " + std::to_string(round));
            ASSERT_LT(k + 4, draws.size());
            uint8_t expected = 0xFF;
            if (row.state != ZHFlowState::STAND && draws[k++] > 0.5f)
                expected = ZHFlowState::STAND;
            else if (row.x < 16.0f || row.state == ZHFlowState::PARADE)
                expected = ZHFlowState::WALK;
            else
                expected = draws[k++] > 0.5f ? ZHFlowState::PARADE : ZHFlowState::WALK;
            const bool changed = expected != row.state;
            const int timer = changed ? int(draws[k++] * 4.0f + 1.0f) : -1;
            g.m_eState = row.state;
            g.m_nStateTimer = 0;
            g.m_vPos[0] = row.x;
            g.m_vPos[1] = 16.0f;
            crowd->CalculateNewState(g);
            EXPECT_EQ(g.m_eState, expected);
            if (changed)
                EXPECT_EQ(int(g.m_nStateTimer), timer);
            ++outcomes[row.state][g.m_eState];
            // The generator stands exactly where the reference does.
            EXPECT_EQ(m_pSys->FRand(__FILE__, __LINE__), draws[k++]);
        }
    }
    // Both ways out of each row came up (otherwise the rounds proved less than they claim).
    EXPECT_GT(outcomes[ZHFlowState::WALK][ZHFlowState::STAND], 0);
    EXPECT_GT(outcomes[ZHFlowState::WALK][ZHFlowState::PARADE], 0);
    EXPECT_GT(outcomes[ZHFlowState::STAND][ZHFlowState::PARADE], 0);
    EXPECT_GT(outcomes[ZHFlowState::STAND][ZHFlowState::WALK], 0);
    EXPECT_GT(outcomes[ZHFlowState::PARADE][ZHFlowState::STAND], 0);
    EXPECT_GT(outcomes[ZHFlowState::PARADE][ZHFlowState::WALK], 0);
}

}  // namespace
