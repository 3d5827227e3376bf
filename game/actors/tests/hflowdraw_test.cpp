// The crowd in a view, on a draw buffer that records what it is handed: the nearest people up to
// the view's budget (300 in the main view, 50 in another), one bone array per template and level
// of detail in the renderer's form (the count before the records), the frame's record store
// spent view by view and flipped by the next frame, and nothing drawn without flow data.
#include "engine/foundation/sysinterface.h"
#include "engine/render/drawbuffer.h"
#include "engine/render/primcontrol.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/cameraspace.h"
#include "game/actors/hflowvisibility.h"
#include "game/actors/tests/hflowtestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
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
// The templates' primitives (11, 12): four bones, ids 1, 4, 5 and 6 naming bones 1, 1, 2 and 3,
// bone k bound at (0, 50 k, 0) unturned.
class SSkeletons : public ZPrimControlBase {
public:
    SSkeletons()
    {
        std::memset(m_Lookup, 255, sizeof m_Lookup);
        m_Lookup[1] = m_Lookup[4] = 1;
        m_Lookup[5] = 2;
        m_Lookup[6] = 3;
        for (int b = 0; b < 4; ++b) {
            float* inv = m_Inverse[b];
            inv[0] = inv[4] = inv[8] = 1.0f;
            inv[10] = -50.0f * float(b);
        }
    }
    static bool Ours(uint32_t prim) { return prim == 11 || prim == 12; }
    int GetNrBones(uint32_t prim) override { return Ours(prim) ? 4 : 0; }
    void* GetBoneIdToIndexLookup(uint32_t prim) override { return Ours(prim) ? m_Lookup : nullptr; }
    void* GetInvertGlobalPrimBones(uint32_t prim) override { return Ours(prim) ? m_Inverse : nullptr; }
    uint8_t m_Lookup[256];
    float m_Inverse[4][12] = {};
};

class HFlowDraw : public kvntest::HFlowTest {
protected:
    void SetUp() override
    {
        HFlowTest::SetUp();
        UseRender(new SSkeletons);
        m_pSys->SRand(133, __FILE__, __LINE__);
        // Both templates carry the two accessories of table.setup: Male_Beer (primitives 1, 2, 3
        // on bone ids 4, 5, 6) and Male_Hat (7, 8, 9 on id 1).
        const auto at = SetStatic({CrowdBlocks().at("parade.flow"), CrowdBlocks().at("table.setup")});
        ZHFlowLnkObj* a = Template("Walker", at[1]);
        ZHFlowLnkObj* b = Template("Female_Walker", at[1]);
        a->m_pBaseGeom->SetPrim(11);
        b->m_pBaseGeom->SetPrim(12);
        m_pCrowd = Crowd(at[0], 350, {a, b}, 32.0f, 32.0f);
        ASSERT_TRUE(m_pCrowd->Active());
        LookNorth(m_Camera, 3300.0f);   // the whole map lies inside the view
    }
    // Everyone carries accessory `number` of their own template (-1: nobody carries one).
    void Carry(int number)
    {
        for (uint32_t i = 0; i < m_pCrowd->m_lInstanceCount; ++i) {
            ZHFlow::ZFlowInstance& f = m_pCrowd->m_pInstances[i];
            f.m_nAccessory = number < 0 ? uint8_t(ZHFlow::kNoAccessory)
                                        : uint8_t(f.m_nTemplate * ZHFlow::kAccessoriesPerTemplate + number);
        }
    }
    void NoAccessories()
    {
        for (uint32_t i = 0; i < m_pCrowd->m_lInstanceCount; ++i)
            m_pCrowd->m_pInstances[i].m_nAccessory = ZHFlow::kNoAccessory;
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
    NoAccessories();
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

// Every run of records takes a spare record in front: with everyone carrying an accessory, after
// a main view (300 + 100 + 3 runs) and a secondary one (50 + 50 + 3) the third main view's share
// (the free records less 100, and 100 accessories) leaves no room for its runs' spares, so it
// draws as many fewer people as it has runs, never nothing, and fills the store exactly. (Its
// accessories' records are reserved, but their 96 arrays no longer fit the 256 of the frame.)
TEST_F(HFlowDraw, TheRunsSpareRecordsComeOutOfTheBudget)
{
    Carry(0);
    SRecordingBuffer main, other, third;
    ASSERT_TRUE(m_pCrowd->DrawBufferViewUpdate(&main, &m_Camera));
    m_Camera.m_bMain = 0;
    ASSERT_TRUE(m_pCrowd->DrawBufferViewUpdate(&other, &m_Camera));
    m_Camera.m_bMain = 1;
    ASSERT_EQ(main.m_Drawn.size(), 3u) << "two templates and the beer's pair";
    ASSERT_EQ(other.m_Drawn.size(), 3u);
    const uint32_t free = m_pCrowd->m_pBoneArrays->Free();
    ASSERT_EQ(free, 800u - 403u - 103u);
    ASSERT_TRUE(m_pCrowd->DrawBufferViewUpdate(&third, &m_Camera));
    size_t people = 0;
    for (const SDrawn& d : third.m_Drawn)
        people += d.m_lPrim == 11 || d.m_lPrim == 12 ? d.m_Records.size() : 0;
    EXPECT_EQ(people, free - 100 - 3);
    EXPECT_EQ(m_pCrowd->m_pBoneArrays->Free(), 0u);
}

// Pairs {primitive, bone} are collected once per crowd; a view draws at most 100 accessories
// (the rest of their owners go without), one array per pair, and the flip puts each on its
// owner's bone.
TEST_F(HFlowDraw, AtMostAHundredAccessoriesSitOnTheirOwnersBones)
{
    // Two accessories x three levels, the same pairs for both templates.
    ASSERT_EQ(m_pCrowd->m_nAttachedPrims, 6);
    EXPECT_EQ(m_pCrowd->m_aAttachedPrims[0].m_lPrim, 1u);
    EXPECT_EQ(m_pCrowd->m_aAttachedPrims[0].m_lBone, 1);
    EXPECT_EQ(m_pCrowd->m_aAttachedPrims[1].m_lBone, 2);
    EXPECT_EQ(m_pCrowd->m_aAttachedPrims[3].m_lPrim, 7u);
    EXPECT_EQ(m_pCrowd->m_abAccessoryPrims[1][1][2], 5);
    for (uint32_t i = 0; i < m_pCrowd->m_lInstanceCount; ++i) {
        ZHFlow::ZFlowInstance& f = m_pCrowd->m_pInstances[i];
        f.m_nAccessory = uint8_t(f.m_nTemplate * ZHFlow::kAccessoriesPerTemplate + (i < 200 ? 0 : 1));
    }
    SRecordingBuffer main;
    ASSERT_TRUE(m_pCrowd->DrawBufferViewUpdate(&main, &m_Camera));
    size_t people = 0, accessories = 0;
    const SDrawn* beer = nullptr;
    for (const SDrawn& d : main.m_Drawn) {
        (d.m_lPrim == 11 || d.m_lPrim == 12 ? people : accessories) += d.m_Records.size();
        EXPECT_TRUE(d.m_lPrim == 11 || d.m_lPrim == 12 || d.m_lPrim == 1 || d.m_lPrim == 7) << d.m_lPrim;
        if (d.m_lPrim == 1)
            beer = &d;
    }
    EXPECT_EQ(people, 300u);
    EXPECT_EQ(accessories, 100u) << "the 101st accessory is dropped";
    ASSERT_EQ(m_pCrowd->m_nAttached, 100);
    ASSERT_NE(beer, nullptr);
    // At the flip: the owner's transform carries the bone's bind place (0, 50, 0).
    m_pCrowd->UpdateBones();
    EXPECT_EQ(m_pCrowd->m_nAttached, 0);
    const ZHFlow::SAttached& first = m_pCrowd->m_aAttached[0];
    ASSERT_EQ(first.m_lBone, 1);
    const SFlowBoneInstance& owner = *first.m_pOwner;
    const SFlowBoneInstance& on = *first.m_pAccessory;
    // The owner's y axis (engine elements 3 to 5) is the world's up.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(on.m_vPos[k], owner.m_vPos[k] + 50.0f * owner.m_mMatrix[3 + k], 1e-3f) << k;
    EXPECT_EQ(on.m_pLight, owner.m_pLight);
    (void)beer;
}

// Each run of records takes one spare record more than the people and accessories of a view:
// with 300 records free, the budget (free - 100 = 200 people) and 100 accessories fill the store
// on their own, so the farthest people make room for the runs' spare records and the view still
// draws, its records within the store.
TEST_F(HFlowDraw, TheRunsSpareRecordsFitWhenTheStoreIsShort)
{
    Carry(0);
    // A frame whose earlier views left 300 records.
    ++m_pSys->m_lFrameCount;
    m_pCrowd->m_lLastFrame = int32_t(m_pSys->m_lFrameCount);
    m_pCrowd->m_pBoneArrays->Flip();
    ASSERT_NE(m_pCrowd->m_pBoneArrays->GetBoneInstances(500), nullptr);
    ASSERT_EQ(m_pCrowd->m_pBoneArrays->Free(), 300u);
    SRecordingBuffer main;
    ASSERT_TRUE(m_pCrowd->DrawBufferViewUpdate(&main, &m_Camera));
    size_t people = 0, accessories = 0;
    for (const SDrawn& d : main.m_Drawn)
        (d.m_lPrim == 11 || d.m_lPrim == 12 ? people : accessories) += d.m_Records.size();
    // Two templates and one accessory pair at the first level: three runs.
    EXPECT_EQ(main.m_Drawn.size(), 3u);
    EXPECT_EQ(accessories, 100u);
    EXPECT_EQ(people, 197u);
    EXPECT_EQ(m_pCrowd->m_pBoneArrays->Free(), 0u);
}

// The accessory byte is template index x 18 + the number within the template: the second
// template's people carry theirs from 18 on, and a byte in another template's range is none.
TEST_F(HFlowDraw, EveryTemplatesPeopleDrawTheirOwnAccessory)
{
    const int none = ZHFlow::kNoAccessory;
    struct SCase {
        int m_nFirst, m_nSecond;          // the byte of template 0's and template 1's people
        bool m_bBeer0, m_bBeer1, m_bHat1;  // who draws a beer (prim 1) or a hat (prim 7)
    };
    const SCase cases[] = {
        {none, 18 + 1, false, false, true},   // the second template's hat
        {0, 18, true, true, false},           // both templates' beers
        {none, 1, false, false, false},       // the first template's range on a second-template person
        {18, none, false, false, false},      // and the other way round
    };
    for (const SCase& c : cases) {
        for (uint32_t i = 0; i < m_pCrowd->m_lInstanceCount; ++i) {
            ZHFlow::ZFlowInstance& f = m_pCrowd->m_pInstances[i];
            f.m_nAccessory = uint8_t(f.m_nTemplate == 0 ? c.m_nFirst : c.m_nSecond);
        }
        ++m_pSys->m_lFrameCount;
        SRecordingBuffer main;
        ASSERT_TRUE(m_pCrowd->DrawBufferViewUpdate(&main, &m_Camera));
        m_pCrowd->UpdateBones();
        size_t drawn[2] = {}, beers = 0, hats = 0;
        for (const SDrawn& d : main.m_Drawn) {
            if (d.m_lPrim == 11 || d.m_lPrim == 12)
                drawn[d.m_lPrim - 11] += d.m_Records.size();
            beers += d.m_lPrim == 1 ? d.m_Records.size() : 0;
            hats += d.m_lPrim == 7 ? d.m_Records.size() : 0;
        }
        ASSERT_EQ(drawn[0] + drawn[1], 300u);
        ASSERT_GT(drawn[1], 0u);
        const size_t wantBeer = (c.m_bBeer0 ? drawn[0] : 0) + (c.m_bBeer1 ? drawn[1] : 0);
        const size_t wantHat = c.m_bHat1 ? drawn[1] : 0;
        EXPECT_EQ(beers, std::min<size_t>(wantBeer, 100)) << c.m_nFirst << " " << c.m_nSecond;
        EXPECT_EQ(hats, std::min<size_t>(wantHat, 100)) << c.m_nFirst << " " << c.m_nSecond;
    }
}

// A view that sees nobody draws nothing but still takes its bone arrays (three per template and
// the accessories' 96) from the frame's store, as every view does.
TEST_F(HFlowDraw, AViewThatSeesNobodyStillTakesItsBoneArrays)
{
    LookNorth(m_Camera, -30000.0f);   // beyond the map's north edge, looking away from it
    SRecordingBuffer empty;
    ASSERT_TRUE(m_pCrowd->DrawBufferViewUpdate(&empty, &m_Camera));   // the frame's first view
    EXPECT_TRUE(empty.m_Drawn.empty());
    EXPECT_EQ(m_pCrowd->m_pBoneArrays->m_lUsedArrays, uint32_t(m_pCrowd->m_nTemplates) * 3u + 96u);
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
