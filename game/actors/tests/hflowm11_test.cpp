// The dancing crowd's light plane: the painter against tests/fixtures/spotpaint.py's numpy model
// (overlaps saturating, scaled planes), the spot lights' records turned into strengths and radii
// (outer radius held at 16 cells, full strength out to the inner radius), no lights leaving
// every dancer on record 0, and a plane half the flow map's size lighting the same dancers.
#include "engine/objects/zlightkinds.h"
#include "engine/render/primlight.h"
#include "game/actors/hflowm11.h"
#include "game/actors/hflowstates.h"
#include "game/actors/hflowvisibility.h"
#include "game/actors/tests/hflowtestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using kvntest::CrowdBlocks;

std::string PaintModel(uint32_t w, uint32_t h, float sx, float sy, const std::vector<SHFlowSpot>& spots)
{
    std::vector<std::string> args = {kvntest::FixturePath("spotpaint.py"), std::to_string(w), std::to_string(h)};
    char buffer[64];
    for (float v : {sx, sy}) {
        std::snprintf(buffer, sizeof buffer, "%.9g", double(v));
        args.push_back(buffer);
    }
    for (const SHFlowSpot& s : spots) {
        for (float v : {s.m_fX, s.m_fY, s.m_fStrength, s.m_fOuter, s.m_fInner}) {
            std::snprintf(buffer, sizeof buffer, "%.9g", double(v));
            args.push_back(buffer);
        }
    }
    kvntest::SProcessResult r = kvntest::RunPython(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string hex = r.out;
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r'))
        hex.pop_back();
    return hex;
}

std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

TEST(HFlowM11Paint, MatchesTheModel)
{
    struct SCase {
        const char* name;
        uint32_t w, h;
        float sx, sy;
        std::vector<SHFlowSpot> spots;
    };
    std::mt19937 rng(137);
    std::uniform_real_distribution<float> pos(-4.0f, 68.0f), strength(0.0f, 255.0f), radius(0.0f, 16.0f);
    std::vector<SHFlowSpot> many;
    for (int i = 0; i < 16; ++i) {
        const float outer = radius(rng);
        many.push_back({pos(rng), pos(rng), strength(rng), outer, outer * 0.75f * std::uniform_real_distribution<float>(0, 1)(rng)});
    }
    const std::vector<SCase> cases = {
        {"two overlapping", 32, 32, 1.0f, 1.0f, {{12.5f, 14.0f, 200.0f, 8.0f, 3.0f}, {16.0f, 14.0f, 200.0f, 8.0f, 3.0f}}},
        {"at the edges", 20, 12, 1.0f, 1.0f, {{0.0f, 0.0f, 128.0f, 6.0f, 2.0f}, {19.5f, 11.5f, 90.0f, 16.0f, 12.0f}}},
        {"inner equals outer", 16, 16, 1.0f, 1.0f, {{8.0f, 8.0f, 77.0f, 4.0f, 4.0f}, {3.0f, 3.0f, 50.0f, 0.0f, 0.0f}}},
        {"sixteen", 64, 64, 1.0f, 1.0f, many},
        {"half plane", 32, 32, 0.5f, 0.5f, many},
        {"uneven plane", 48, 16, 0.75f, 0.25f, many},
    };
    for (const SCase& c : cases) {
        std::vector<uint8_t> plane(size_t(c.w) * c.h, 0xAB);
        HFlowPaintSpots(plane.data(), c.w, c.h, c.sx, c.sy, c.spots.data(), int(c.spots.size()));
        EXPECT_EQ(Hex(plane), PaintModel(c.w, c.h, c.sx, c.sy, c.spots)) << c.name;
        if (std::string(c.name) == "two overlapping") {
            EXPECT_EQ(plane[14 * 32 + 14], 255);   // 200 + 200, held
            EXPECT_EQ(plane[14 * 32 + 3], 0);
        }
    }
    std::vector<uint8_t> plane(64, 9);
    HFlowPaintSpots(plane.data(), 8, 8, 1.0f, 1.0f, nullptr, 0);
    EXPECT_EQ(plane, std::vector<uint8_t>(64, 0));
}

// Spot records by prim: multiplier, near and far range.
class SSpotPrims : public ZPrimControlBase {
public:
    bool GetSpotLightData(uint32_t prim, SPrimLightSpot& out) override
    {
        auto it = m_Spots.find(prim);
        if (it == m_Spots.end())
            return false;
        out = it->second;
        return true;
    }
    std::map<uint32_t, SPrimLightSpot> m_Spots;
};

class HFlowM11 : public kvntest::HFlowTest {
protected:
    ZHFlowM11* Dancers(const char* block, uint32_t count)
    {
        m_pSys->SRand(11, __FILE__, __LINE__);
        const auto at = SetStatic({CrowdBlocks().at(block), CrowdBlocks().at("table.setup")});
        auto* crowd = static_cast<ZHFlowM11*>(m_pRoot->CreateGeom(block, ZHFlowM11::m_OldClassInfo.m_lKey, false));
        EXPECT_TRUE(crowd && crowd->IsA<ZHFlowM11>());
        crowd->m_fMapSizeX = 32.0f;
        crowd->m_fMapSizeY = 32.0f;
        crowd->m_lInstanceCount = count;
        crowd->SetFlowDataOffset(at[0]);
        REFTAB32 templates;
        templates.Add(Template((std::string(block) + "Walker").c_str(), at[1])->GetRef());
        crowd->SetInstanceObjects(templates);
        crowd->SetLightList(m_Lights);
        crowd->DoInit();
        return crowd;
    }

    // A spot light over map point (x, y) of a 32 x 32 map of 3,200 units a side.
    ZSPOTLIGHT* Spot(const char* name, float x, float y, float multiplier, float nearRange, float farRange)
    {
        if (!m_pPrims) {
            m_pPrims = new SSpotPrims;
            UseRender(m_pPrims);
        }
        auto* light = static_cast<ZSPOTLIGHT*>(m_pRoot->CreateGeom(name, ZSPOTLIGHT::m_OldClassInfo.m_lKey, false));
        EXPECT_TRUE(light && light->IsA<ZSPOTLIGHT>());
        const uint32_t prim = 100 + uint32_t(m_pPrims->m_Spots.size());
        SPrimLightSpot record;
        record.m_fMultiplier = multiplier;
        record.m_fNear = nearRange;
        record.m_fFar = farRange;
        m_pPrims->m_Spots[prim] = record;
        light->m_pBaseGeom->SetPrim(prim);
        const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p[3] = {(x - 16.0f) * 100.0f, (y - 16.0f) * 100.0f, 400.0f};
        light->SetMatPos(m, p);
        m_Lights.Add(light->GetRef());
        return light;
    }

    static uint8_t Plane(const ZHFlow& crowd, int x, int y)
    {
        return crowd.m_Flow.m_pLightPlane[size_t(y) * crowd.m_Flow.m_lLightWidth + size_t(x)];
    }

    // The light record the instance is drawn with (record k begins with byte k).
    static int RecordOf(ZHFlow& crowd, ZHFlow::ZFlowInstance& f)
    {
        SFlowBoneInstance record = {};
        crowd.m_apStates[ZHFlowState::DANCE]->UpdateBoneArrayInstance(record, crowd, f);
        return record.m_pLight ? record.m_pLight[0] : -1;
    }

    REFTAB32 m_Lights;
    SSpotPrims* m_pPrims = nullptr;
};

TEST_F(HFlowM11, SpotRecordsGiveStrengthAndRadii)
{
    Spot("Wide", 8.0f, 8.0f, 1.0f, 400.0f, 5000.0f);     // 128, inner 4, outer 50 -> 16
    Spot("Narrow", 24.0f, 24.0f, 0.25f, 300.0f, 600.0f); // 64, inner 3, outer 6
    Spot("Over", 24.0f, 8.0f, 9.0f, 2000.0f, 400.0f);    // 255, inner 3 (0.75 x 4)
    ZHFlowM11* crowd = Dancers("m11.flow", 50);
    ASSERT_TRUE(crowd->Active());
    EXPECT_EQ(crowd->m_nSpotLights, 3);
    SHFlowSpot spots[ZHFlowM11::kMaxSpotLights];
    ASSERT_EQ(crowd->CollectSpots(spots), 3);
    EXPECT_FLOAT_EQ(spots[0].m_fStrength, 128.0f);
    EXPECT_FLOAT_EQ(spots[0].m_fOuter, 16.0f);
    EXPECT_FLOAT_EQ(spots[0].m_fInner, 4.0f);
    EXPECT_FLOAT_EQ(spots[1].m_fStrength, 64.0f);
    EXPECT_FLOAT_EQ(spots[2].m_fStrength, 255.0f);
    EXPECT_FLOAT_EQ(spots[2].m_fInner, 3.0f);
    EXPECT_NEAR(spots[0].m_fX, 8.0f, 1e-4f);
    EXPECT_NEAR(spots[1].m_fY, 24.0f, 1e-4f);
    crowd->VisibleUpdateBegin();
    EXPECT_EQ(Plane(*crowd, 8, 8), 128);
    EXPECT_EQ(Plane(*crowd, 8 + 4, 8), 128);     // on the inner radius: full strength
    EXPECT_LT(Plane(*crowd, 8 + 5, 8), 128);     // past the inner radius the light falls off
    EXPECT_GT(Plane(*crowd, 8, 8 + 15), 0);      // 15 cells out: still lit
    EXPECT_EQ(Plane(*crowd, 8, 8 + 16), 0);      // 16: the held outer radius
    EXPECT_EQ(Plane(*crowd, 24 + 3, 24), 64);    // the narrow light's inner radius: full strength
    // Every dancer takes the record its cell was painted with.
    for (uint32_t i = 0; i < crowd->m_lInstanceCount; ++i) {
        ZHFlow::ZFlowInstance& f = crowd->m_pInstances[i];
        EXPECT_EQ(RecordOf(*crowd, f), Plane(*crowd, int(f.m_vPos[0]), int(f.m_vPos[1]))) << i;
    }
}

TEST_F(HFlowM11, NoLightsLeaveRecordZeroAndEveryoneDances)
{
    ZHFlowM11* crowd = Dancers("m11.flow", 80);
    ASSERT_TRUE(crowd->Active());
    auto* plane = const_cast<uint8_t*>(crowd->m_Flow.m_pLightPlane);
    for (int i = 0; i < 32 * 32; ++i)
        plane[i] = uint8_t(i);   // stored contents are never used
    crowd->VisibleUpdateBegin();
    for (int i = 0; i < 32 * 32; ++i)
        ASSERT_EQ(plane[i], 0) << i;
    for (int frame = 0; frame < 400; ++frame)
        Frame(*crowd, 1.0f / 30.0f);
    for (uint32_t i = 0; i < crowd->m_lInstanceCount; ++i) {
        EXPECT_EQ(crowd->m_pInstances[i].m_eState, ZHFlowState::DANCE) << i;
        EXPECT_EQ(RecordOf(*crowd, crowd->m_pInstances[i]), 0) << i;
    }
}

// The drawing reads a 16 x 16 plane at half the map position: painted in its own cells, the
// beams fall on the same dancers as on a full-size plane. Dancers well inside a beam's inner
// radius take its full strength on both, those well outside every beam take record 0 on both.
TEST_F(HFlowM11, HalfSizePlaneLightsTheSameDancers)
{
    Spot("Left", 10.0f, 12.0f, 0.25f, 500.0f, 900.0f);   // 64, inner 5, outer 9
    Spot("Right", 23.0f, 20.0f, 1.0f, 400.0f, 700.0f);   // 128, inner 4, outer 7
    ZHFlowM11* full = Dancers("m11.flow", 600);
    ZHFlowM11* half = Dancers("m11half.flow", 600);
    ASSERT_TRUE(full->Active() && half->Active());
    ASSERT_EQ(half->m_Flow.m_lLightWidth, 16u);
    full->VisibleUpdateBegin();
    half->VisibleUpdateBegin();
    struct SBeam {
        float x, y, inner, outer;
        int strength;
    };
    const SBeam beams[2] = {{10, 12, 5, 9, 64}, {23, 20, 4, 7, 128}};
    int inside = 0, outside = 0;
    for (uint32_t i = 0; i < full->m_lInstanceCount; ++i) {
        ZHFlow::ZFlowInstance& f = full->m_pInstances[i];
        int expected = -1;
        bool lit = false;
        for (const SBeam& b : beams) {
            const float d = std::hypot(f.m_vPos[0] - b.x, f.m_vPos[1] - b.y);
            if (d < b.inner - 1.5f)
                expected = b.strength;
            lit = lit || d < b.outer + 2.0f;
        }
        if (!lit)
            expected = 0;
        if (expected < 0)
            continue;
        (expected ? inside : outside)++;
        // The same place on the half-size plane's crowd.
        ZHFlow::ZFlowInstance& g = half->m_pInstances[0];
        const ZHFlow::ZFlowInstance kept = g;
        std::memcpy(g.m_vPos, f.m_vPos, sizeof g.m_vPos);
        EXPECT_EQ(RecordOf(*full, f), expected) << i;
        EXPECT_EQ(RecordOf(*half, g), expected) << i << " at " << f.m_vPos[0] << " " << f.m_vPos[1];
        g = kept;
    }
    EXPECT_GT(inside, 10);
    EXPECT_GT(outside, 100);
}

}  // namespace
