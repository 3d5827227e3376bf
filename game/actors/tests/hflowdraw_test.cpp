// The crowd in a view, on a draw buffer that records what it is handed: the nearest people up to
// the view's budget (300 in the main view, 50 in another), one bone array per template and level
// of detail in the renderer's form (the count before the records), the frame's record store
// spent view by view and flipped by the next frame, and nothing drawn without flow data.
#include "engine/foundation/sysinterface.h"
#include "engine/render/drawbuffer.h"
#include "engine/scene/cameraspace.h"
#include "game/actors/hflowvisibility.h"
#include "game/actors/tests/hflowtestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using kvntest::CrowdBlocks;

struct SDrawn {
    int32_t m_lPrim;
    std::vector<SFlowBoneInstance> m_Records;
};

class SRecordingBuffer : public ZDrawBuffer {
public:
    SRecordingBuffer() : ZDrawBuffer(nullptr, nullptr) {}
    ZPrimInstViewEntry* DrawBonesArray(int32_t id, uint32_t* bonesArray) override
    {
        // The renderer's array: the count, a pad word, then the records in place.
        const auto* records = reinterpret_cast<const SFlowBoneInstance*>(bonesArray + 2);
        m_Drawn.push_back({id, std::vector<SFlowBoneInstance>(records, records + bonesArray[0])});
        return nullptr;
    }
    std::vector<SDrawn> m_Drawn;
};

// 350 people of two templates (prims 11 and 12) on the 32 x 32 map, 3,200 units a side, seen by
// a camera 3,300 units south of its centre looking north, the whole map in view.
class HFlowDraw : public kvntest::HFlowTest {
protected:
    void SetUp() override
    {
        HFlowTest::SetUp();
        m_pSys->SRand(133, __FILE__, __LINE__);
        const auto at = SetStatic({CrowdBlocks().at("parade.flow")});
        ZHFlowLnkObj* a = Template("Walker");
        ZHFlowLnkObj* b = Template("Female_Walker");
        a->m_pBaseGeom->SetPrim(11);
        b->m_pBaseGeom->SetPrim(12);
        m_pCrowd = Crowd(at[0], 350, {a, b}, 32.0f, 32.0f);
        ASSERT_TRUE(m_pCrowd->Active());
        static const float kLookNorth[9] = {0, 1, 0, 0, 0, 1, -1, 0, 0};   // z, y, x rows
        std::copy(kLookNorth, kLookNorth + 9, m_Camera.m_Mat);
        m_Camera.m_Pos[0] = 0.0f;
        m_Camera.m_Pos[1] = -3300.0f;
        // Picture corners a depth apart sideways: the whole map lies inside the view.
        m_Camera.m_fProjFactor = 0.5f;
        m_Camera.m_Pos[2] = 100.0f;
        m_Camera.m_fFar = 20000.0f;
        // So narrow that every cell lies within the first level's limit.
        m_Camera.m_fFov = 0.05f;
        m_Camera.m_bMain = 1;
    }
    // The Chebyshev cell distance of a drawn record from the camera's cell (16, -17).
    static int Distance(const SFlowBoneInstance& r)
    {
        const int x = int(r.m_vPos[0] / 100.0f + 16.0f), y = int(r.m_vPos[1] / 100.0f + 16.0f);
        return std::max(std::abs(x - 16), std::abs(y + 17));
    }
    static size_t Count(const SRecordingBuffer& b)
    {
        size_t n = 0;
        for (const SDrawn& d : b.m_Drawn)
            n += d.m_Records.size();
        return n;
    }
    ZHFlow* m_pCrowd = nullptr;
    ZCameraSpace m_Camera;
};

TEST_F(HFlowDraw, TheViewDrawsTheNearestUpToItsBudgetOneArrayPerPrimitive)
{
    SRecordingBuffer main;
    ASSERT_TRUE(m_pCrowd->DrawBufferViewUpdate(&main, &m_Camera));
    EXPECT_EQ(Count(main), 300u);
    // One array per template primitive, each record placed where its person stands.
    ASSERT_EQ(main.m_Drawn.size(), 2u);
    EXPECT_EQ(main.m_Drawn[0].m_lPrim, 11);
    EXPECT_EQ(main.m_Drawn[1].m_lPrim, 12);
    // The 300 nearest by cell distance: none drawn farther than the 300th nearest person.
    int farthest = 0;
    for (const SDrawn& d : main.m_Drawn)
        for (const SFlowBoneInstance& r : d.m_Records)
            farthest = std::max(farthest, Distance(r));
    std::vector<int> distances;
    for (uint32_t i = 0; i < m_pCrowd->m_lInstanceCount; ++i) {
        const ZHFlow::ZFlowInstance& f = m_pCrowd->m_pInstances[i];
        distances.push_back(std::max(std::abs(int(f.m_vPos[0]) - 16), std::abs(int(f.m_vPos[1]) + 17)));
    }
    std::sort(distances.begin(), distances.end());
    EXPECT_LE(farthest, distances[299]);
    EXPECT_LT(distances[299], distances[349]) << "the case separates near from far";
    EXPECT_EQ(m_pCrowd->m_nNear, 64) << "the 64 nearest are kept for the pushes";

    // A second view in the same frame: 50, from the same half of the store.
    m_Camera.m_bMain = 0;
    SRecordingBuffer other;
    ASSERT_TRUE(m_pCrowd->DrawBufferViewUpdate(&other, &m_Camera));
    EXPECT_EQ(Count(other), 50u);
    // The store (800 a frame, one spare record in front of each array) runs low: a view gets at
    // most the free records less 100, and one that would leave 100 or fewer is skipped.
    m_Camera.m_bMain = 1;
    SRecordingBuffer third, fourth, fifth;
    ASSERT_TRUE(m_pCrowd->DrawBufferViewUpdate(&third, &m_Camera));
    EXPECT_EQ(Count(third), 300u);
    const uint32_t free = m_pCrowd->m_pBoneArrays->Free();
    ASSERT_GT(free, 100u);
    ASSERT_LT(free, 400u);
    ASSERT_TRUE(m_pCrowd->DrawBufferViewUpdate(&fourth, &m_Camera));
    EXPECT_EQ(Count(fourth), free - 100);
    EXPECT_FALSE(m_pCrowd->DrawBufferViewUpdate(&fifth, &m_Camera));
    EXPECT_TRUE(fifth.m_Drawn.empty());
    // The next frame flips to the other half: the main view draws its 300 again.
    ++m_pSys->m_lFrameCount;
    SRecordingBuffer next;
    ASSERT_TRUE(m_pCrowd->DrawBufferViewUpdate(&next, &m_Camera));
    EXPECT_EQ(Count(next), 300u);
    EXPECT_NE(next.m_Drawn[0].m_Records.data(), main.m_Drawn[0].m_Records.data());
}

TEST_F(HFlowDraw, ACrowdWithoutFlowDataDrawsNothing)
{
    auto* inert = static_cast<ZHFlow*>(m_pRoot->CreateGeom("Inert", ZHFlow::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(inert);
    SRecordingBuffer buffer;
    EXPECT_TRUE(inert->DrawBufferViewUpdate(&buffer, &m_Camera));
    EXPECT_TRUE(buffer.m_Drawn.empty());
}

}  // namespace
