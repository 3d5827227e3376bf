// Shots against the crowd's people, whose animations come from a raw-bones template with a
// bone box: a shot meets a person only when a view of this frame drew the person's animation
// and only while its height in the crowd's space lies between 0 and 200. A hit fills the query
// and kills (or, for a caller that only looks, leaves the person alive); before any view fill a
// shot takes no bone block and writes nothing into the people.
#include "engine/foundation/collide.h"
#include "engine/render/drawbuffer.h"
#include "engine/render/primcontrol.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/cameraspace.h"
#include "game/actors/hflowanim.h"
#include "game/actors/hflowvisibility.h"
#include "game/actors/tests/hflowtestsupport.h"
#include "tests/support/rawbonesblock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using ZHFlowState::DEAD;
using ZHFlowState::WALK;

// Primitive 21: the root and one bone bound at (0, 150, 0) whose box reaches 150 each way up and
// down and 30 across: a person 300 units tall, so that a shot at 250 would meet it.
class STallPrim : public ZPrimControlBase {
public:
    STallPrim()
    {
        const float half[3] = {30.0f, 150.0f, 30.0f};
        std::memcpy(m_Defs[1] + 16, half, sizeof half);
        for (float* inv : {m_Inverse[0], m_Inverse[1]})
            inv[0] = inv[4] = inv[8] = 1.0f;
        m_Inverse[1][10] = -150.0f;
    }
    static bool Ours(uint32_t prim) { return prim == 21; }
    int GetNrBones(uint32_t prim) override { return Ours(prim) ? 2 : 0; }
    void* GetBoneDefinitions(uint32_t prim) override { return Ours(prim) ? m_Defs : nullptr; }
    void* GetInvertGlobalPrimBones(uint32_t prim) override { return Ours(prim) ? m_Inverse : nullptr; }
    uint8_t m_Defs[2][64] = {};
    float m_Inverse[2][12] = {};
};

class SCountingBuffer : public ZDrawBuffer {
public:
    SCountingBuffer() : ZDrawBuffer(nullptr, nullptr) {}
    ZPrimInstViewEntry* DrawBonesArray(int32_t, uint32_t* bonesArray) override
    {
        m_lRecords += bonesArray[0];
        return nullptr;
    }
    uint32_t m_lRecords = 0;
};

// 20 walkers on the 20 x 20 map, 100 world units a cell, the crowd at the origin unturned (map =
// world / 100 + 10). The one in the line of fire stands at map (10.5, 10.5), world (50, 50),
// facing along the map's x; the others stand out of the way in row 2.
class HFlowShots : public kvntest::HFlowTest {
protected:
    void SetUp() override
    {
        HFlowTest::SetUp();
        UseRender(new STallPrim);
        m_pSys->SRand(1325, __FILE__, __LINE__);
        const std::string block = kvntest::RawBonesBlock({kvntest::RawTrack("Walk")});
        const auto at = SetStatic({kvntest::CrowdBlocks().at("small.flow"), block});
        ZHFlowLnkObj* t = Template("Tall_Walker");
        t->SetRawBonesDataOffset(at[1]);
        t->m_pBaseGeom->SetPrim(21);
        m_pCrowd = Crowd(at[0], 20, {t}, 20.0f, 20.0f);
        ASSERT_TRUE(m_pCrowd->Active());
        ASSERT_NE(m_pCrowd->m_apAnimControlers[0], nullptr);
        for (uint32_t i = 0; i < m_pCrowd->m_lInstanceCount; ++i) {
            ZHFlow::ZFlowInstance& f = m_pCrowd->m_pInstances[i];
            f.m_eState = WALK;
            f.m_nFlags = uint8_t(f.m_nFlags & ~(ZHFlow::kController1 | ZHFlow::kAltWalk));
            f.m_History = {0, ZHFlowState::NONE, 0, 0};
            f.m_nHeading = 0;
            f.m_vPos[0] = i == 0 ? 10.5f : 0.5f + float(i);
            f.m_vPos[1] = i == 0 ? 10.5f : 2.5f;
            f.m_vPos[2] = 0.0f;
        }
        m_pCrowd->UpdateLookupMap();
        ZHFlow::m_pBonesAlloc->Reset();
        LookNorth(m_Camera, 3000.0f);   // the whole map in view
    }
    // The first view of a new frame: the map in view, or (`away`) a camera north of the map
    // looking further north, whose frustum holds no cell.
    uint32_t View(uint32_t frame, bool away)
    {
        m_pSys->m_lFrameCount = frame;
        m_Camera.m_Pos[1] = away ? 3000.0f : -3000.0f;
        SCountingBuffer buffer;
        EXPECT_TRUE(m_pCrowd->DrawBufferViewUpdate(&buffer, &m_Camera));
        m_pCrowd->UpdateBones();   // the renderer's flip
        return buffer.m_lRecords;
    }
    // A shot along the map's x through the person at (50, 50) at height z.
    static COLI Shot(float z)
    {
        COLI coli;
        const float start[3] = {-950.0f, 50.0f, z}, seg[3] = {1900.0f, 0.0f, 0.0f};
        std::memcpy(coli.m_vStart, start, sizeof start);
        std::memcpy(coli.m_vSegment, seg, sizeof seg);
        coli.m_fFraction = 0.75f;
        return coli;
    }
    ZHFlow::ZFlowInstance& Target() { return m_pCrowd->m_pInstances[0]; }

    ZHFlow* m_pCrowd = nullptr;
    ZCameraSpace m_Camera;
};

// Frame by frame: drawn and low, the shot meets the person's front face (20 along x, 970 of the
// 1,900 units); high, it passes though the box reaches that high; in a frame whose only view saw
// no cell it passes; drawn again it hits and kills, and the dead are passed.
TEST_F(HFlowShots, ShotsMeetOnlyPeopleDrawnThisFrameBelowTheHeightLimit)
{
    const uint64_t ref = m_pCrowd->m_apTemplates[0]->GetRef();
    struct SCase {
        uint32_t frame;
        bool away, kill;
        float z;
        bool hit;
        uint8_t after;
    } const cases[] = {
        {1072001, false, false, 50.0f, true, WALK},    // only looking: the person lives
        {1072001, false, false, 250.0f, false, WALK},  // above the limit at every step
        {1072002, true, true, 50.0f, false, WALK},     // nothing drawn this frame
        {1072003, false, true, 50.0f, true, DEAD},
        {1072003, false, true, 50.0f, false, DEAD},    // the dead are passed
    };
    uint32_t frame = 0;
    for (const SCase& c : cases) {
        if (c.frame != frame) {
            frame = c.frame;
            EXPECT_EQ(View(c.frame, c.away), c.away ? 0u : 20u) << c.frame;
        }
        COLI coli = Shot(c.z);
        const bool hit = c.kill ? m_pCrowd->ChkLineColi(&coli, true) : m_pCrowd->ChkLineColiNoStateChange(&coli);
        EXPECT_EQ(hit, c.hit) << c.frame << " at " << c.z;
        EXPECT_EQ(Target().m_eState, c.after) << c.frame << " at " << c.z;
        if (!c.hit) {
            EXPECT_EQ(coli.m_fFraction, 0.75f) << "a miss leaves the query as it was";
            EXPECT_EQ(coli.m_rGeom, 0u);
            continue;
        }
        EXPECT_NEAR(coli.m_fFraction, 970.0f / 1900.0f, 1e-4f);
        EXPECT_NEAR(coli.m_vHit[0], 20.0f, 0.2f);
        EXPECT_NEAR(coli.m_vHit[1], 50.0f, 1e-3f);
        EXPECT_NEAR(coli.m_vHit[2], c.z, 1e-3f);
        EXPECT_EQ(coli.m_uHitPart, 2u);
        EXPECT_EQ(coli.m_rGeom, ref);
        EXPECT_EQ(coli.m_Triangle[3], 1.0f);
        EXPECT_EQ(coli.m_Triangle[7], 1.0f);
    }
}

// A level's first shots come before any view was filled: nothing is hit, no pool block is taken
// and no person's animation history changes.
TEST_F(HFlowShots, BeforeAnyViewNothingIsHitOrTaken)
{
    const ZHFlow::ZAnimHistory before = Target().m_History;
    COLI coli = Shot(50.0f);
    EXPECT_FALSE(m_pCrowd->ChkLineColi(&coli, true));
    EXPECT_EQ(Target().m_eState, WALK);
    EXPECT_EQ(ZHFlow::m_pBonesAlloc->Used(), 1);
    EXPECT_EQ(m_pCrowd->m_apAnimControlers[0]->m_lBlends, 0u);
    EXPECT_EQ(Target().m_History.m_nState, before.m_nState);
    // The control: once a view drew the person, the same shot hits.
    EXPECT_EQ(View(1072101, false), 20u);
    EXPECT_TRUE(m_pCrowd->ChkLineColi(&coli, true));
    EXPECT_EQ(Target().m_eState, DEAD);
}

}  // namespace
