// What disturbs the crowd: pushes against a plain reference over 10,000 random cases (turns,
// moves, zero cells, the 3 x 3 gather), panic sources and explosions over their square of cells
// (corners included, nothing below one cell), the line tests' grid steps and the bone boxes
// (shots at whole crowds: hflowshots_test.cpp).
#include "engine/foundation/collide.h"
#include "engine/render/primcontrol.h"
#include "engine/render/renderbasedll.h"
#include "game/actors/hflowrawbones.h"
#include "game/actors/hflowvisibility.h"
#include "game/actors/tests/hflowboxprims.h"
#include "game/actors/tests/hflowtestsupport.h"
#include "tests/support/rawbonesblock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using kvntest::CrowdBlocks;
using kvntest::SBoxPrims;
using ZHFlowState::DEAD;
using ZHFlowState::PANIC;
using ZHFlowState::WALK;

// 300 people on the 20 x 20 map with 300 walkable cells, 100 world units a cell, the crowd at
// the origin unturned: map = world / 100 + 10.
class HFlowDisturb : public kvntest::HFlowTest {
protected:
    void SetUp() override
    {
        HFlowTest::SetUp();
        m_pSys->SRand(132, __FILE__, __LINE__);
        const auto at = SetStatic({CrowdBlocks().at("small.flow")});
        m_pCrowd = Crowd(at[0], 300, {Template("Walker")}, 20.0f, 20.0f);
        ASSERT_TRUE(m_pCrowd->Active());
        ASSERT_EQ(m_pCrowd->m_lInstanceCount, 300u);
    }
    std::vector<ZHFlow::ZFlowInstance*> All() const
    {
        std::vector<ZHFlow::ZFlowInstance*> out;
        for (uint32_t i = 0; i < m_pCrowd->m_lInstanceCount; ++i)
            out.push_back(&m_pCrowd->m_pInstances[i]);
        return out;
    }
    static int CellOf(float v, uint32_t n)
    {
        const int c = int(v);
        return c < 0 ? 0 : (c >= int(n) ? int(n) - 1 : c);
    }
    ZHFlow* m_pCrowd = nullptr;
};

// The plain rule for one push: every instance of the 3 x 3 lookup cells around the centre (not
// excluded, height within 100, alive) turns by 256 away when within 1.5 radii and facing the
// centre, and moves towards the circle by `factor` when within the radius and the cell it lands
// on is nonzero.
TEST_F(HFlowDisturb, PushesAgreeWithAPlainReference)
{
    std::mt19937 rng(1321);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const SHFlowData& d = m_pCrowd->m_Flow;
    int moved = 0, turned = 0, refused = 0;
    for (int round = 0; round < 10000; ++round) {
        std::vector<ZHFlow::ZFlowInstance*> all = All();
        if (round % 50 == 0)
            for (ZHFlow::ZFlowInstance* f : all)
                if (u(rng) < 0.05f)
                    m_pCrowd->ChangeState(*f, DEAD);
        ZHFlow::ZFlowInstance* exclude = u(rng) < 0.3f ? all[size_t(u(rng) * 299.0f)] : nullptr;
        const float centre[3] = {u(rng) * 22.0f - 1.0f, u(rng) * 22.0f - 1.0f, u(rng) < 0.1f ? 150.0f : 0.0f};
        const float radius = 0.2f + u(rng) * 2.0f, factor = u(rng) < 0.5f ? 1.0f : u(rng);
        std::vector<ZHFlow::ZFlowInstance> before;
        for (ZHFlow::ZFlowInstance* f : all)
            before.push_back(*f);
        int wantMoved = 0;
        std::vector<ZHFlow::ZFlowInstance> want = before;
        for (size_t i = 0; i < all.size(); ++i) {
            ZHFlow::ZFlowInstance& w = want[i];
            const int cx = CellOf(w.m_vPos[0], d.m_lWidth), cy = CellOf(w.m_vPos[1], d.m_lHeight);
            if (all[i] == exclude || std::abs(cx - int(centre[0])) > 1 || std::abs(cy - int(centre[1])) > 1 ||
                !(std::fabs(w.m_vPos[2] - centre[2]) < 100.0f) || w.m_eState == DEAD)
                continue;
            double dx = double(w.m_vPos[0]) - centre[0], dy = double(w.m_vPos[1]) - centre[1];
            const double m = std::hypot(dx, dy);
            dx = m > 0 ? dx / m : 1.0;
            dy = m > 0 ? dy / m : 0.0;
            const double h = double(w.m_nHeading) * 2.0 * M_PI / 65536.0;
            if (m <= 1.5 * radius && dx * std::cos(h) + dy * std::sin(h) < 0.0)
                w.m_nHeading = int16_t(uint16_t(w.m_nHeading + (std::sin(h) * dx - std::cos(h) * dy > 0.0 ? -256 : 256)));
            if (m > radius)
                continue;
            const double x = w.m_vPos[0] + (centre[0] + dx * radius - w.m_vPos[0]) * factor;
            const double y = w.m_vPos[1] + (centre[1] + dy * radius - w.m_vPos[1]) * factor;
            if (x < 0 || y < 0 || x >= d.m_lWidth || y >= d.m_lHeight || d.Cell(uint32_t(x), uint32_t(y)) == 0) {
                ++refused;
                continue;
            }
            w.m_vPos[0] = float(x);
            w.m_vPos[1] = float(y);
            ++wantMoved;
        }
        ZHFlow::ZFlowInstance* out[64];
        const int got = m_pCrowd->PushInstancesAway(centre, radius, factor, exclude, out);
        ASSERT_EQ(got, wantMoved) << round;
        for (size_t i = 0; i < all.size(); ++i) {
            ASSERT_EQ(all[i]->m_nHeading, want[i].m_nHeading) << round << " instance " << i;
            ASSERT_NEAR(all[i]->m_vPos[0], want[i].m_vPos[0], 2e-4f) << round << " instance " << i;
            ASSERT_NEAR(all[i]->m_vPos[1], want[i].m_vPos[1], 2e-4f) << round << " instance " << i;
            ASSERT_EQ(all[i]->m_vPos[2], before[i].m_vPos[2]);
            turned += all[i]->m_nHeading != before[i].m_nHeading;
            const bool went = all[i]->m_vPos[0] != before[i].m_vPos[0] || all[i]->m_vPos[1] != before[i].m_vPos[1];
            if (went)
                EXPECT_NE(d.Cell(uint32_t(all[i]->m_vPos[0]), uint32_t(all[i]->m_vPos[1])), 0u) << "a zero cell entered";
        }
        for (int k = 0; k < got; ++k)
            EXPECT_NE(out[k], nullptr);
        moved += got;
        m_pCrowd->UpdateLookupMap();
    }
    // The cases reach every branch.
    EXPECT_GT(moved, 1000);
    EXPECT_GT(turned, 1000);
    EXPECT_GT(refused, 100);
}

// The player standing still pushes the people around him out to 60 units in one frame.
TEST_F(HFlowDisturb, ThePlayerPushesToSixtyUnitsInOneFrame)
{
    const float s = m_pCrowd->GetRootToMapScale();
    ASSERT_FLOAT_EQ(s, 0.01f);
    for (ZHFlow::ZFlowInstance* f : All()) {
        const float centre[3] = {f->m_vPos[0] + 0.3f, f->m_vPos[1] + 0.2f, f->m_vPos[2]};
        const float before[2] = {f->m_vPos[0], f->m_vPos[1]};
        const int moved = m_pCrowd->PushInstancesAway(centre, 60.0f * s, 1.0f, nullptr, nullptr);
        const float dist = std::hypot(f->m_vPos[0] - centre[0], f->m_vPos[1] - centre[1]);
        const float was = std::hypot(before[0] - centre[0], before[1] - centre[1]);
        const float target[2] = {centre[0] + (before[0] - centre[0]) / was * 0.6f,
                                 centre[1] + (before[1] - centre[1]) / was * 0.6f};
        if (f->m_vPos[0] != before[0] || f->m_vPos[1] != before[1]) {
            EXPECT_NEAR(dist, 0.6f, 1e-5f);
            EXPECT_GE(moved, 1);
        } else {
            // A point outside the map counts as a zero cell.
            const bool inside = target[0] >= 0.0f && target[1] >= 0.0f && target[0] < 20.0f && target[1] < 20.0f;
            EXPECT_EQ(inside ? m_pCrowd->m_Flow.Cell(uint32_t(target[0]), uint32_t(target[1])) : 0u, 0u)
                << "only a zero cell keeps one in place";
        }
        m_pCrowd->UpdateLookupMap();
    }
}

// Panic sources and explosions act on the square of cells within r - 1 of the point (r = the
// radius in cells), corners included; a radius below one cell does nothing.
TEST_F(HFlowDisturb, PanicAndExplosionsTakeTheirSquareOfCells)
{
    std::mt19937 rng(1322);
    std::uniform_real_distribution<float> u(-1000.0f, 1000.0f);
    const SHFlowData& d = m_pCrowd->m_Flow;
    auto inSquare = [&](const ZHFlow::ZFlowInstance& f, const float* map, int r) {
        const int cx = CellOf(f.m_vPos[0], d.m_lWidth), cy = CellOf(f.m_vPos[1], d.m_lHeight);
        bool x = false, y = false;
        for (int i = 1 - r; i <= r - 1; ++i) {
            x = x || int(map[0] + float(i)) == cx;
            y = y || int(map[1] + float(i)) == cy;
        }
        return x && y && f.m_vPos[2] > -100.0f && f.m_vPos[2] < 100.0f;
    };
    int corners = 0, killed = 0;
    for (int round = 0; round < 300; ++round) {
        for (ZHFlow::ZFlowInstance* f : All()) {
            f->m_eState = WALK;
        }
        const float point[3] = {u(rng), u(rng), u(rng)};
        float map[3];
        m_pCrowd->RootToMap(map, point);
        const float radius = 60.0f + float(round % 3) * 100.0f;   // 0, 1 and 2 cells
        const int r = int(radius / 2000.0f * 20.0f);
        std::set<ZHFlow::ZFlowInstance*> square;
        for (ZHFlow::ZFlowInstance* f : All())
            if (inSquare(*f, map, r))
                square.insert(f);
        ASSERT_LT(square.size(), 64u);
        m_pCrowd->ExplodeBomb(point, radius);
        size_t panicked = 0;
        for (ZHFlow::ZFlowInstance* f : All())
            panicked += f->m_eState == PANIC;
        // The panic of radius 1,000 behind the explosion: within ten cells, at most 64 people
        // gathered (the dead among them; a cell the square's truncation meets twice counts twice).
        EXPECT_LE(panicked, 64u);
        EXPECT_GT(panicked, 0u) << round;
        for (ZHFlow::ZFlowInstance* f : All()) {
            const bool dead = f->m_eState == DEAD;
            ASSERT_EQ(dead, square.count(f) == 1) << round;
            if (dead) {
                ++killed;
                corners += std::abs(CellOf(f->m_vPos[0], d.m_lWidth) - int(map[0])) == r - 1 &&
                           std::abs(CellOf(f->m_vPos[1], d.m_lHeight) - int(map[1])) == r - 1 && r > 1;
            } else if (f->m_eState == PANIC) {
                EXPECT_TRUE(inSquare(*f, map, 10)) << round;
            }
        }
        m_pCrowd->UpdateLookupMap();
    }
    EXPECT_GT(killed, 100);
    EXPECT_GT(corners, 10) << "square corners die";

    for (ZHFlow::ZFlowInstance* f : All())
        f->m_eState = WALK;
    const float at[3] = {0, 0, 0};
    m_pCrowd->AddPanicSource(at, 99.0f);
    for (ZHFlow::ZFlowInstance* f : All())
        EXPECT_EQ(f->m_eState, WALK) << "a radius below one cell does nothing";
}

// The grid walk of a segment: whole-cell steps along the larger axis, the same increments for
// every axis; a segment inside one cell takes no step.
TEST_F(HFlowDisturb, LineStepsWalkTheLargerAxisCellByCell)
{
    struct SCase {
        float p[3], q[3];
        int steps;
        bool alongX;
    } const cases[] = {
        {{0.5f, 0.5f, 0}, {10.5f, 3.5f, 100}, 10, true},
        {{2.9f, 0.1f, 0}, {0.1f, 7.9f, 0}, 7, false},
        {{3.2f, 3.2f, 0}, {3.8f, 3.9f, 0}, 0, false},
        {{-0.5f, 0.0f, 0}, {4.5f, 0.0f, 0}, 4, true},   // -0.5 and 0.5 share cell 0
    };
    for (const SCase& c : cases) {
        ZHFlow::SLineSteps s;
        ZHFlow::CalcLineSteps(s, c.p, c.q);
        EXPECT_EQ(s.m_lSteps, c.steps);
        EXPECT_EQ(s.m_bAlongX, c.alongX);
        if (c.steps)
            for (int k = 0; k < 3; ++k)
                EXPECT_FLOAT_EQ(s.m_vStep[k] * float(c.steps), c.q[k] - c.p[k]);
    }
}

// The segment's entry fraction into a box (slabs, in double), or a negative value.
double Enter(const double* box0, const double* box1, const double* s, const double* e)
{
    double lo = 0.0, hi = 1.0;
    for (int k = 0; k < 3; ++k) {
        const double d = e[k] - s[k];
        if (std::fabs(d) < 1e-12) {
            if (s[k] < box0[k] || s[k] > box1[k])
                return -1.0;
            continue;
        }
        double a = (box0[k] - s[k]) / d, b = (box1[k] - s[k]) / d;
        if (a > b)
            std::swap(a, b);
        lo = std::max(lo, a);
        hi = std::min(hi, b);
    }
    return lo <= hi ? lo : -1.0;
}

// A person's bone boxes in its bind pose (identity deformations) against segments from outside
// every box: the smallest entry fraction, 1 without a hit, as a slab reference gives it.
TEST_F(HFlowDisturb, BoneBoxesAnswerLineTestsAsASlabReference)
{
    kvntest::SBoxRender render;
    const SBoxPrims& prims = *render.m_pPrims;
    m_pCrowd->m_apTemplates[0]->m_pBaseGeom->SetPrim(7);
    float bones[kHFlowBoneSetFloats];
    HFlowIdentityBones(bones);
    std::mt19937 rng(1323);
    std::uniform_real_distribution<float> u(-120.0f, 220.0f);
    const ZHFlow::ZFlowInstance& f = m_pCrowd->m_pInstances[0];
    int hits = 0, compared = 0;
    for (int round = 0; round < 10000; ++round) {
        const float s[3] = {u(rng) * 0.5f, u(rng), u(rng) * 0.5f}, e[3] = {u(rng) * 0.5f, u(rng), u(rng) * 0.5f};
        const double ds[3] = {s[0], s[1], s[2]}, de[3] = {e[0], e[1], e[2]};
        double want = 1.0;
        bool inside = false, grazing = false;
        for (int b = 1; b < 3; ++b) {
            bool in = true;
            for (int k = 0; k < 3; ++k)
                in = in && ds[k] >= prims.m_Box[b][0][k] - 0.01 && ds[k] <= prims.m_Box[b][1][k] + 0.01;
            inside = inside || in;
            const double t = Enter(prims.m_Box[b][0], prims.m_Box[b][1], ds, de);
            // Entry points near an edge or a corner depend on rounding.
            double grown[2][3], shrunk[2][3];
            for (int k = 0; k < 3; ++k) {
                grown[0][k] = prims.m_Box[b][0][k] - 0.01;
                grown[1][k] = prims.m_Box[b][1][k] + 0.01;
                shrunk[0][k] = prims.m_Box[b][0][k] + 0.01;
                shrunk[1][k] = prims.m_Box[b][1][k] - 0.01;
            }
            grazing = grazing || ((Enter(grown[0], grown[1], ds, de) >= 0.0) != (Enter(shrunk[0], shrunk[1], ds, de) >= 0.0));
            if (t >= 0.0 && t < want)
                want = t;
        }
        if (inside || grazing)
            continue;
        ++compared;
        hits += want < 1.0;
        const float got = m_pCrowd->FlowInstanceLineColi(s, e, f, bones);
        ASSERT_NEAR(got, want, 1e-4) << round;
    }
    EXPECT_GT(compared, 5000);
    EXPECT_GT(hits, 1000);
    EXPECT_EQ(m_pCrowd->FlowInstanceLineColi(bones, bones, f, nullptr), 1.0f) << "no bone set: no hit";
}

}  // namespace

// The whole walk of a line test against testing every instance: people on a checkerboard of
// cell centres (one a cell, every other cell, random headings, a hundred of them dead), their
// walking animation drawn, their bone boxes (SBoxPrims, at most 0.35 of a cell from the centre)
// hit by segments across the map. The nearest hit of all instances is what the walk finds, as
// long as the segment's end lies before the boxes of its own cell (the walk never tests the end
// cell); every hit's fraction is its instance's own.
TEST_F(HFlowDisturb, LineTestsFindTheNearestOfEveryInstance)
{
    kvntest::SBoxRender render;
    const std::string block = kvntest::RawBonesBlock(
        {kvntest::RawTrack("Walk", 2, 3), kvntest::RawTrack("Walk02", 2, 3), kvntest::RawTrack("walk_wave_left", 2, 3),
         kvntest::RawTrack("Drunk_Walk", 2, 3), kvntest::RawTrack("Die_Forward", 2, 3, 0)});
    const auto at = SetStatic({CrowdBlocks().at("small.flow"), block});
    ZHFlowLnkObj* t = Template("Boxed");
    t->SetRawBonesDataOffset(at[1]);
    t->m_pBaseGeom->SetPrim(7);
    ZHFlow* crowd = Crowd(at[0], 300, {t}, 20.0f, 20.0f);
    ASSERT_TRUE(crowd->Active());
    ASSERT_NE(crowd->m_apAnimControlers[0], nullptr);

    std::mt19937 rng(1324);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<ZHFlow::ZFlowInstance*> people;
    for (uint32_t i = 0; i < crowd->m_lInstanceCount; ++i)
        people.push_back(&crowd->m_pInstances[i]);
    std::shuffle(people.begin(), people.end(), rng);
    for (size_t i = 0; i < people.size(); ++i) {
        ZHFlow::ZFlowInstance& f = *people[i];
        const int cell = int(i % 200) * 2;   // every other cell of a row, rows staggered
        const int y = cell / 20, x = cell % 20 + (y & 1);
        f.m_vPos[0] = float(x) + 0.5f;
        f.m_vPos[1] = float(y) + 0.5f;
        f.m_vPos[2] = 0.0f;
        f.m_nHeading = int16_t(uint16_t(u(rng) * 65535.0f));
        f.m_eState = i < 200 ? WALK : DEAD;
    }
    crowd->UpdateLookupMap();
    // This frame's view draws everyone's animation, then the flip computes the sets.
    ++m_pSys->m_lFrameCount;
    crowd->VisibleUpdateBegin();
    for (ZHFlow::ZFlowInstance* f : people) {
        SFlowBoneInstance record{};
        crowd->m_apStates[WALK]->VisibleUpdate(*crowd, *f, record);
        ASSERT_NE(record.m_pBones, nullptr);
    }
    crowd->VisibleUpdateEnd();
    crowd->UpdateBones();

    // One instance's own fraction, the segment taken into its space in double (the matrix's rows
    // are its z, y and x axes, in the engine's order).
    auto own = [&](ZHFlow::ZFlowInstance& f, const float* s, const float* e) {
        SFlowBoneInstance record{};
        crowd->m_apStates[f.m_eState]->VisibleUpdate(*crowd, f, record);
        if (!record.m_pBones)
            return 1.0f;
        float ls[3], le[3];
        for (int k = 0; k < 3; ++k) {
            double a = 0.0, b = 0.0;
            for (int j = 0; j < 3; ++j) {
                a += (double(s[j]) - record.m_vPos[j]) * record.m_mMatrix[3 * (2 - k) + j];
                b += (double(e[j]) - record.m_vPos[j]) * record.m_mMatrix[3 * (2 - k) + j];
            }
            ls[k] = float(a);
            le[k] = float(b);
        }
        return crowd->FlowInstanceLineColi(ls, le, f, record.m_pBones);
    };
    int hits = 0, farHits = 0;
    for (int round = 0; round < 3000; ++round) {
        // Map coordinates: the larger axis from a to b, its end 0 to 0.15 into its cell in the
        // walk's direction; the smaller axis moves less.
        const bool alongX = u(rng) < 0.5f;
        const float a = 0.5f + u(rng) * 19.0f;
        float b = a;
        while (std::fabs(b - a) < 1.0f)
            b = std::floor(u(rng) * 20.0f);
        b += b > a ? u(rng) * 0.15f : 1.0f - u(rng) * 0.15f;
        const float m0 = 0.5f + u(rng) * 19.0f;
        const float m1 = std::clamp(m0 + (u(rng) * 2.0f - 1.0f) * std::fabs(b - a), 0.5f, 19.5f);
        const float p[2] = {alongX ? a : m0, alongX ? m0 : a}, q[2] = {alongX ? b : m1, alongX ? m1 : b};
        const float s[3] = {(p[0] - 10.0f) * 100.0f, (p[1] - 10.0f) * 100.0f, 10.0f + u(rng) * 180.0f};
        const float e[3] = {(q[0] - 10.0f) * 100.0f, (q[1] - 10.0f) * 100.0f, 10.0f + u(rng) * 180.0f};
        float want = 1.0f;
        ZHFlow::ZFlowInstance* nearest = nullptr;
        for (ZHFlow::ZFlowInstance* f : people) {
            if (f->m_eState == DEAD)
                continue;
            const float t = own(*f, s, e);
            if (t < want) {
                want = t;
                nearest = f;
            }
        }
        float fraction = 1.0f;
        ZHFlow::ZFlowInstance* got = crowd->LineColi(&fraction, s, e);
        ASSERT_EQ(got, nearest) << round;
        ASSERT_NEAR(fraction, want, 1e-5f) << round;
        hits += got != nullptr;
        farHits += got && want > 0.5f;
    }
    EXPECT_GT(hits, 900);
    EXPECT_GT(farHits, 150) << "hits far along the walk";
}
