// The kit's PostFilterScene loaded by the scene loader: the camera's post-filter event finds the
// scene's palette block, the set, box and collection events read their records and the box
// table, and after frames in which the camera leaves one box and stands in the other's fade
// border, the post filter of the camera's view holds what the numpy model of the mix predicts.
#include "engine/objects/zcamera.h"
#include "engine/render/postfilter.h"
#include "engine/render/tests/postfilteroracle.h"
#include "engine/render/zpostfilters.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/zroom.h"
#include "host/gpu/postfiltersdl.h"
#include "tests/support/testrender.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

using namespace kvntest;

namespace {

// Views whose post filter keeps its palettes, as the desktop renderer's does.
class SPaletteView : public ZOldViewBase {
public:
    using ZOldViewBase::ZOldViewBase;
    void CreatePostfilter() override
    {
        if (!m_pPostfilter)
            m_pPostfilter = new ZPostFilterSDL();
    }
};

class SPaletteDraw : public TestDrawBase {
public:
    ZRenderViewBase* NewView(ZRender* render, uint32_t index, uint32_t id) override
    {
        return new SPaletteView(render, this, index, id);
    }
};

// The oracle's form of a record of the kit's description, with a contribution's values.
std::string PFKitRecord(const std::string& json, const char* name)
{
    const size_t at = json.find("\"" + std::string(name) + "\": {\"palettes\"");
    if (at == std::string::npos)
        return {};
    const size_t open = json.find('{', at);
    return json.substr(open + 1, json.find('}', open) - open - 1);
}

class PostFilterScene : public RenderKitSceneTest {
protected:
    void SetUp() override
    {
        // Views that keep their palettes, before the draw memory is made.
        delete m_Render.m_pDrawBase;
        m_Render.m_pDrawBase = new SPaletteDraw();
        ASSERT_TRUE(OpenKitScene("postfilterscene.py' scene", "PostFilterScene", "postfilter.json"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        m_pCamera = Find<ZCAMERA>("KitCam");
        ASSERT_NE(m_pCamera, nullptr);
        m_pEvent = static_cast<ZPostFilterEvent*>(m_pCamera->FindEvent("PostFilter"));
        ASSERT_NE(m_pEvent, nullptr);
    }
    template <class T>
    T* Event(const char* path, const char* name)
    {
        ZGEOM* geom = m_pDb->m_pRoot->FindGeom(path);
        return geom ? static_cast<T*>(geom->FindEvent(name)) : nullptr;
    }
    void Frame() { m_pDb->m_EventList.FrameUpdate(); }
    void MoveCamera(float x, float y)
    {
        const float p[3] = {x, y, 0.0f};
        m_pCamera->SetPos(p);
        m_pCamera->m_pBaseGeom->UpdateMovedGeom();
    }

    ZCAMERA* m_pCamera = nullptr;
    ZPostFilterEvent* m_pEvent = nullptr;
};

TEST_F(PostFilterScene, EventsReadTheirRecordsTablesAndSceneValues)
{
    const std::string& doc = m_Files.extra;
    EXPECT_NE(ZPostFilterEvent::m_pPostFilterPalettes, nullptr) << "\"PostFilterPalettes\" names the block";
    EXPECT_EQ(ZPostFilterEvent::m_lPostFilterPalettesSize, PFUnhex(PFJsonString(doc, "block")).size());
    ASSERT_NE(m_pEvent->m_pData, nullptr) << "the camera's own record";
    EXPECT_EQ(m_pEvent->m_pData->m_fDepthBlurriness, 0.25f);
    EXPECT_EQ(m_pEvent->m_pData->m_anPalettes[36], 11);

    auto* mood = Event<ZPostFilterSetEvent>("Mood", "PostFilterSet");
    auto* calm = Event<ZPostFilterSetEvent>("Calm", "PostFilterSet");
    ASSERT_TRUE(mood && calm);
    EXPECT_EQ(mood->m_Contribution.m_ePriority, 2u);
    EXPECT_EQ(mood->m_Contribution.m_fBlend, 0.5f);
    EXPECT_EQ(mood->m_Contribution.m_afWeights[7], 1.0f);
    EXPECT_EQ(uint32_t(calm->m_rCamera), m_pCamera->GetRef()) << "no camera: \"DefaultPostFilterCamera\"";
    // Mood raised its blend while the scene loaded, when no event takes commands yet; Calm's
    // setters ran before it had a camera. Neither is listed until a message raises it.
    EXPECT_EQ(m_pEvent->m_lContributions, 0u);

    auto* fog = Event<ZPostFilterBoxEvent>("FogBox", "PostFilterBox");
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(Event<ZPostFilterBoxEvent>("FarBox", "PostFilterBox"), nullptr) << "index 1 only sizes its entry";
    EXPECT_EQ(Event<ZPostFilterBoxEvent>("Stray", "PostFilterBox"), nullptr) << "index -1";
    ASSERT_EQ(fog->m_lBoxCount, 2u);
    const ZPostFilterBoxEntry& a = fog->m_pBoxes[0];
    const ZPostFilterBoxEntry& b = fog->m_pBoxes[1];
    EXPECT_EQ(a.m_rGeom, m_pDb->m_pRoot->FindGeom("FogBox")->GetRef());
    EXPECT_EQ(b.m_rGeom, m_pDb->m_pRoot->FindGeom("FarBox")->GetRef());
    EXPECT_EQ(a.m_vSize[1], 100.0f);
    EXPECT_EQ(a.m_vInnerSize[1], 80.0f);
    EXPECT_EQ(b.m_vSize[2], 10.0f);
    EXPECT_EQ(b.m_vInnerSize[2], 5.0f);
    EXPECT_EQ(a.m_rCamera, m_pCamera->GetRef());
    EXPECT_EQ(b.m_rReference, m_pCamera->GetRef()) << "no default reference: the camera";
    EXPECT_EQ(uint32_t(fog->m_rCutSeqViewpoint), m_pDb->m_pRoot->FindGeom("Mood")->GetRef());
    EXPECT_EQ(a.m_ePriority, 1);
    EXPECT_EQ(b.m_ePriority, 3);
    EXPECT_TRUE(a.m_pData && b.m_pData) << "records resolved at Init";

    auto* looks = Event<ZPostFilterCollectionEvent>("Looks", "PostFilterCollection");
    auto* cuts = Event<ZCutSequencePostFilterCollectionEvent>("KitCam", "CutSequencePostFilterCollection");
    ASSERT_TRUE(looks && cuts);
    // The kit's collection record: count 3, then the handles of Mood's, the fog box's and the
    // camera's records.
    const uint32_t handles[] = {3, 4, 2, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(looks->GetPostfilterIndex(i), handles[i]) << i;
        EXPECT_EQ(cuts->GetPostfilterIndex(i), handles[i]) << i;
    }
}

// Frame 1 near the origin: both boxes take the camera in at full strength. Then the camera stands
// at x = 90, inside the fog box's fade border of 20 (target (1 - 10/20) = 0.5) and outside the
// far box, moving a little along y each frame so that the fades run: the far box fades 0.1 a
// frame to 0 and is released, the fog box fades to 0.5 and stays. The camera event mixes before
// the boxes update, so a last frame without movement lets it see the settled contributions.
TEST_F(PostFilterScene, FramesEndWithTheModelsPalettes)
{
    auto* fog = Event<ZPostFilterBoxEvent>("FogBox", "PostFilterBox");
    auto* mood = Event<ZPostFilterSetEvent>("Mood", "PostFilterSet");
    ASSERT_TRUE(fog && mood);
    float half = 0.5f;
    m_pDb->m_pRoot->FindGeom("Mood")->SendCommand(PostFilterMsgSetPriorityBlend(), &half, nullptr);
    ASSERT_EQ(m_pEvent->m_lContributions, 1u);
    // Off the boxes' centre: a viewpoint at the very centre is where it was "last" (-p = p) and
    // holds the starting weight without sending.
    MoveCamera(0.0f, 1.0f);
    Frame();
    EXPECT_EQ(m_pEvent->m_lContributions, 3u) << "Mood and both boxes";
    ZPostFilter* filter = m_Render.GetDrawBase()->FindPostFilterForCamera(m_pCamera);
    ASSERT_NE(filter, nullptr) << "the camera's view has a post filter";
    for (int i = 0; i < 20; ++i) {
        MoveCamera(90.0f, 0.01f * float(i));
        Frame();
    }
    Frame();
    ASSERT_EQ(m_pEvent->m_lContributions, 2u) << "the far box has faded out and left";
    EXPECT_EQ(m_pEvent->m_pPostFilter, filter);
    const ZPostFilterContribution* box = nullptr;
    for (uint32_t i = 0; i < 2; ++i)
        if (m_pEvent->m_apContributions[i] != &mood->m_Contribution)
            box = m_pEvent->m_apContributions[i];
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_fBlend, 0.5f);
    EXPECT_EQ(box->m_afWeights[4], 0.5f);
    EXPECT_EQ(box->m_ePriority, 1u);

    // The model's mix of the same scene: Mood (CAMERA, blend 0.5, weights 1) and the fog box
    // (SCENEEFFECT, blend and weights 0.5) over the camera's own record.
    const std::string& doc = m_Files.extra;
    std::ostringstream in;
    in << "{\"block\": \"" << PFJsonString(doc, "block") << "\", \"own\": {" << PFKitRecord(doc, "own")
       << "}, \"contributions\": [{" << PFKitRecord(doc, "mood")
       << ", \"blend\": 0.5, \"priority\": 2, \"weights\": [1, 1, 1, 1, 1, 1, 1, 1]}, {" << PFKitRecord(doc, "fog")
       << ", \"blend\": 0.5, \"priority\": 1, \"weights\": [0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5]}]}";
    const std::string answer = PFOracle("mix", in.str());
    const std::vector<uint8_t> sets = PFUnhex(PFJsonString(answer, "sets"));
    const std::vector<uint8_t> z = PFUnhex(PFJsonString(answer, "z"));
    ASSERT_EQ(sets.size(), 4u * 3 * 256 * 4) << answer;
    for (int set = 0; set < 4; ++set) {
        for (int ch = 0; ch < 3; ++ch) {
            const uint32_t* got = ch == 0   ? filter->GetRedPalette(set)
                                  : ch == 1 ? filter->GetGreenPalette(set)
                                            : filter->GetBluePalette(set);
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(std::memcmp(got, sets.data() + (set * 3 + ch) * 1024, 1024), 0) << "set " << set << " channel " << ch;
        }
    }
    ASSERT_EQ(z.size(), 256u);
    EXPECT_EQ(std::memcmp(filter->GetZBufferPalette(), z.data(), 256), 0) << "Z palette";
    EXPECT_FLOAT_EQ(filter->m_fDepthBlurriness, float(PFJsonNumber(answer, "depth")));
    EXPECT_EQ(filter->m_fLastFrame, 1.0f) << "the own record's";

    // Lowering Mood by message takes it out. Raised while it has no record, the camera refuses
    // it; the record's handle then brings it in.
    ZGEOM* owner = m_pDb->m_pRoot->FindGeom("Mood");
    float zero = 0.0f;
    owner->SendCommand(PostFilterMsgSetPriorityBlend(), &zero, nullptr);
    ASSERT_EQ(m_pEvent->m_lContributions, 1u);
    EXPECT_EQ(m_pEvent->m_apContributions[0], box);
    ZPostFilterData* record = mood->m_Contribution.m_pData;
    mood->m_Contribution.m_pData = nullptr;
    owner->SendCommand(PostFilterMsgSetPriorityBlend(), &half, nullptr);
    EXPECT_EQ(m_pEvent->m_lContributions, 1u) << "no record: refused";
    mood->SetiPrim(3);
    EXPECT_EQ(mood->m_Contribution.m_pData, record);
    ASSERT_EQ(m_pEvent->m_lContributions, 2u) << "listed once it has its record";
    EXPECT_EQ(m_pEvent->m_apContributions[1], &mood->m_Contribution);
}

}  // namespace
