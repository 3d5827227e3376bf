// A thrown knife that misses the scene and flies into a real crowd: the person it meets dies, the
// people near the hit panic, those far off walk on, and the knife is gone.
#include "game/objects/knifethrower.h"

#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/drawbuffer.h"
#include "engine/render/primcontrol.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/cameraspace.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/hflowanim.h"
#include "game/actors/hflowvisibility.h"
#include "game/actors/tests/hflowtestsupport.h"
#include "tests/support/rawbonesblock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace knifecrowdtest {

// Primitive 21: a root and one bone at (0, 150, 0) whose box reaches 150 up and down and 30
// across.
class SKnifeCrowdPrim : public ZPrimControlBase {
public:
    SKnifeCrowdPrim()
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

class SKnifeCrowdBuffer : public ZDrawBuffer {
public:
    SKnifeCrowdBuffer() : ZDrawBuffer(nullptr, nullptr) {}
    ZPrimInstViewEntry* DrawBonesArray(int32_t, uint32_t* bonesArray) override
    {
        m_lRecords += bonesArray[0];
        return nullptr;
    }
    uint32_t m_lRecords = 0;
};

// 20 walkers on a 20 x 20 map, 100 world units a cell, the crowd at the origin unturned (map =
// world / 100 + 10; the crowd's height is the world's z). The knife's mark stands at world
// (50, 50), a neighbour at (150, 50), the rest far off along y = -750.
class KnifeCrowd : public kvntest::HFlowTest {
protected:
    void SetUp() override
    {
        HFlowTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        UseRender(new SKnifeCrowdPrim);
        m_pSys->SRand(1325, __FILE__, __LINE__);
        const std::string block = kvntest::RawBonesBlock({kvntest::RawTrack("Walk")});
        const auto at = SetStatic({kvntest::CrowdBlocks().at("small.flow"), block});
        ZHFlowLnkObj* t = Template("Knife_Walker");
        t->SetRawBonesDataOffset(at[1]);
        t->m_pBaseGeom->SetPrim(21);
        m_pCrowd = Crowd(at[0], 20, {t}, 20.0f, 20.0f);
        ASSERT_TRUE(m_pCrowd->Active());
        for (uint32_t i = 0; i < m_pCrowd->m_lInstanceCount; ++i) {
            ZHFlow::ZFlowInstance& f = m_pCrowd->m_pInstances[i];
            f.m_eState = ZHFlowState::WALK;
            f.m_nFlags = uint8_t(f.m_nFlags & ~(ZHFlow::kController1 | ZHFlow::kAltWalk));
            f.m_History = {0, ZHFlowState::NONE, 0, 0};
            f.m_nHeading = 0;
            f.m_vPos[0] = i == 0 ? 10.5f : i == 1 ? 11.5f : 0.5f + float(i);
            f.m_vPos[1] = i <= 1 ? 10.5f : 2.5f;
            f.m_vPos[2] = 0.0f;
        }
        m_pCrowd->UpdateLookupMap();
        ZHFlow::m_pBonesAlloc->Reset();
        LookNorth(m_Camera, 3000.0f);
    }
    void View(uint32_t frame)
    {
        m_pSys->m_lFrameCount = frame;
        m_Camera.m_Pos[1] = -3000.0f;
        SKnifeCrowdBuffer buffer;
        EXPECT_TRUE(m_pCrowd->DrawBufferViewUpdate(&buffer, &m_Camera));
        EXPECT_EQ(buffer.m_lRecords, 20u) << "everyone drawn";
        m_pCrowd->UpdateBones();
    }

    ZHFlow* m_pCrowd = nullptr;
    ZCameraSpace m_Camera;
};

TEST_F(KnifeCrowd, AKnifeFlyingIntoTheCrowdKillsItsMarkPanicsTheNearAndVanishes)
{
    ZGEOM* item = Object(m_pRoot, "KnifeItem");
    const float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, from[3] = {-30.0f, 50.0f, 50.0f};
    item->SetRootTM(m, from);
    ZEventBase::DoInit(item->AddEvent("KnifeThrower"));
    auto* knife = dynamic_cast<ZKnifeThrower*>(item->FindEvent("KnifeThrower"));
    ASSERT_NE(knife, nullptr);
    // In flight along x at the mark's height; a tenth of a second carries it 300 units, from
    // x -30 through the mark's front face at x 20 to x 270. (The crowd walks a line cell by cell
    // from its start and never looks into the cell it ends in, so a line must cross the mark's
    // cell to meet it.)
    knife->m_pCrowd = m_pCrowd;
    std::memcpy(knife->m_vStart, from, sizeof from);
    const float along[3] = {1.0f, 0.0f, 0.0f};
    std::memcpy(knife->m_vDirection, along, sizeof along);
    knife->m_fAngle = 0.0f;
    knife->m_fTime = 0.0f;
    knife->m_bTargetSet = true;
    View(1090001);
    m_pSys->m_fDeltaFrameTime = 0.1f;
    knife->FrameUpdate();
    EXPECT_EQ(m_pCrowd->m_pInstances[0].m_eState, ZHFlowState::DEAD) << "the mark";
    EXPECT_EQ(m_pCrowd->m_pInstances[1].m_eState, ZHFlowState::PANIC) << "130 from the hit";
    for (uint32_t i = 2; i < m_pCrowd->m_lInstanceCount; ++i)
        EXPECT_EQ(m_pCrowd->m_pInstances[i].m_eState, ZHFlowState::WALK) << i;
    EXPECT_TRUE(item->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive) << "the knife is gone";
    EXPECT_EQ(item->FindEvent("QRigidBody"), nullptr);
    EXPECT_GE(knife->m_eStatus, ZEventBase::eStatusEnding);
}

}  // namespace knifecrowdtest
