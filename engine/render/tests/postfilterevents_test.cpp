// The set and box post-filter events and the collections, on a test scene: their sends reach a
// camera post-filter event, and the box fade follows a moving viewpoint.
#include "engine/events/tests/eventstestsupport.h"
#include "engine/objects/zcamera.h"
#include "engine/render/zpostfilters.h"

#include <cstring>
#include <vector>

using namespace kvntest;

namespace {

// One 72-byte box record.
std::vector<uint8_t> PFBoxRecord(uint32_t camera, uint32_t reference, uint32_t geom, const float* size,
                                 const float* inner, const float* border, uint8_t priority, bool last)
{
    // Starting from zeros keeps the bytes that nothing below writes, 0x30 to 0x37 and 0x3A to
    // 0x47, at 0. The three vectors take 12 bytes each, so border ends at 0x2F.
    std::vector<uint8_t> r(72, 0);
    std::memcpy(&r[0x00], &camera, 4);
    std::memcpy(&r[0x04], &reference, 4);
    std::memcpy(&r[0x08], &geom, 4);
    std::memcpy(&r[0x0C], size, 12);
    std::memcpy(&r[0x18], inner, 12);
    std::memcpy(&r[0x24], border, 12);
    r[0x38] = priority;
    r[0x39] = last ? 1 : 0;
    return r;
}

// Fixture with one camera whose post-filter event is the receiver: the tests read its contribution
// list to see what the other events sent. m_Record is a blank record for the contributions to
// point at, because the camera refuses a contribution that has no record.
class RenderPostFilterEvents : public EventsTest {
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        m_pCamera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Cam", ZCAMERA::kClass, false));
        m_pCameraEvent = Add<ZPostFilterEvent>(m_pCamera, "PostFilter");
        ASSERT_NE(m_pCameraEvent, nullptr);
        m_Record.SetNone();
    }
    ZCAMERA* m_pCamera = nullptr;
    ZPostFilterEvent* m_pCameraEvent = nullptr;
    ZPostFilterData m_Record;
};

TEST_F(RenderPostFilterEvents, SetEventRaisesLowersAndLeavesItsCamerasMix)
{
    ZGEOM* owner = Object(m_pRoot, "Set");
    // The order inside the lambda matters: the blend is set while m_rCamera is still unset, and
    // the record and the camera are filled in after it, so the camera's list must still be empty
    // once the event exists.
    auto* set = Add<ZPostFilterSetEvent>(owner, "PostFilterSet", [&](ZPostFilterSetEvent& e) {
        e.SetfBlend(0.25f);   // no camera yet: nothing is sent
        e.m_Contribution.m_pData = &m_Record;
        e.m_rCamera = m_pCamera->GetRef();
        e.SetPriority(CAMERA);
    });
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(m_pCameraEvent->m_lContributions, 0u);
    // SetfBlend writes the eight weights only. m_fBlend is a separate value, still 0 here, and it
    // alone decides whether the camera lists the contribution.
    set->SetfBlend(0.5f);
    for (float w : set->m_Contribution.m_afWeights)
        EXPECT_EQ(w, 0.5f);
    EXPECT_EQ(set->m_Contribution.m_fBlend, 0.0f) << "SetfBlend leaves the blend";
    EXPECT_EQ(m_pCameraEvent->m_lContributions, 0u) << "blend 0 is not listed";
    float one = 1.0f;
    // The command goes to the owning object, not to the event, so this also covers the way from an
    // object to its events. The blend it carries rises from 0 to 1, which puts the contribution on
    // the camera's list.
    owner->SendCommand(PostFilterMsgSetPriorityBlend(), &one, nullptr);
    ASSERT_EQ(m_pCameraEvent->m_lContributions, 1u);
    // The list holds the address of the event's own member, not a copy. That is why the event has
    // to take itself off the list before it is destroyed, as the end of this test checks.
    EXPECT_EQ(m_pCameraEvent->m_apContributions[0], &set->m_Contribution);
    EXPECT_EQ(set->m_Contribution.m_ePriority, uint32_t(CAMERA));
    float quarter = 0.25f;
    owner->SendCommand(PostFilterMsgSetBlend(), &quarter, nullptr);
    EXPECT_EQ(set->m_Contribution.m_afWeights[7], 0.25f);
    ZEventBase::Delete(set);
    EXPECT_EQ(m_pCameraEvent->m_lContributions, 0u) << "an ending set event leaves the list";
}

TEST_F(RenderPostFilterEvents, CollectionsAnswerZeroPastTheirEnd)
{
    // The collection stands alone here, without an owning object. With two entries the valid
    // indices are 0 and 1; index 2 and the negative index both answer 0, so a caller cannot tell
    // them from a stored 0.
    ZPostFilterCollectionEvent collection;
    collection.m_List.Add(11);
    collection.m_List.Add(12);
    EXPECT_EQ(collection.GetPostfilterIndex(1), 12u);
    EXPECT_EQ(collection.GetPostfilterIndex(2), 0u);
    EXPECT_EQ(collection.GetPostfilterIndex(-1), 0u);
}

// Adds a viewer and a box object to the camera fixture. The viewer is the reference named in the
// record, so moving it moves the viewpoint whose distance from the box drives the fade.
class RenderPostFilterBox : public RenderPostFilterEvents {
protected:
    void SetUp() override
    {
        RenderPostFilterEvents::SetUp();
        m_pViewer = Object(m_pRoot, "Viewer");
        m_pBoxGeom = Object(m_pRoot, "Box");
    }
    // A box event over `records`, running with index 0; each entry's record is m_Record.
    ZPostFilterBoxEvent* MakeBox(const std::vector<uint8_t>& records)
    {
        // The bytes are kept in the fixture, so they outlive the caller's temporary vector.
        m_Records = records;
        auto* box = Add<ZPostFilterBoxEvent>(m_pBoxGeom, "PostFilterBox", [&](ZPostFilterBoxEvent& e) {
            e.m_pBoxes = ZPostFilterBoxEvent::ConvertBoxes(m_Records.data(), uint32_t(m_Records.size()), &e.m_lBoxCount);
        });
        // A failed Add passes through as null for the caller's ASSERT. The record pointers are
        // filled in here because the converted table has no usable one for this scene, and without
        // one the camera would refuse the box's contribution.
        if (box)
            for (uint32_t i = 0; i < box->m_lBoxCount; ++i)
                box->m_pBoxes[i].m_pData = &m_Record;
        return box;
    }
    std::vector<uint8_t> OneBox(const float* border)
    {
        const float size[3] = {10, 10, 10};
        // Inner size and border add up to the full size: with a border of 4 the inner size is 6,
        // so the fade runs between 6 and 10 on each axis.
        const float inner[3] = {10 - border[0], 10 - border[1], 10 - border[2]};
        return PFBoxRecord(m_pCamera->GetRef(), m_pViewer->GetRef(), m_pBoxGeom->GetRef(), size, inner, border, 2, true);
    }
    void MoveTo(float x, float y, float z)
    {
        const float p[3] = {x, y, z};
        m_pViewer->SetPos(p);
    }

    ZGEOM* m_pViewer = nullptr;
    ZGEOM* m_pBoxGeom = nullptr;
    std::vector<uint8_t> m_Records;
};

TEST_F(RenderPostFilterBox, FadeStepsAndTargetsFollowTheViewpoint)
{
    const float border[3] = {4, 4, 4};
    ZPostFilterBoxEvent* box = MakeBox(OneBox(border));
    ASSERT_NE(box, nullptr);
    // At the inner size on every axis: target 1; the first box starts at full weight.
    MoveTo(6, 6, 6);
    box->FrameUpdate();
    ASSERT_EQ(box->m_apActive[3], &box->m_pBoxes[0]) << "the most recently freed slot";
    EXPECT_EQ(box->m_aContributions[3].m_afWeights[0], 1.0f);
    EXPECT_EQ(m_pCameraEvent->m_lContributions, 1u);
    EXPECT_EQ(box->m_aContributions[3].m_ePriority, 2u);
    // Inner + border on one axis: target 0, falling 0.1 a frame while the viewpoint moves.
    const float expectDown[] = {0.9f, 0.8f, 0.7f};
    for (int i = 0; i < 3; ++i) {
        // The z value alternates 6, 5.5, 6, so the viewpoint differs from the last frame each
        // time; a repeated position would stop the fade. x stays at 10, the outer edge, which
        // keeps the target at 0.
        MoveTo(10.0f, 6.0f, 6.0f - 0.5f * float(i & 1));
        box->FrameUpdate();
        EXPECT_NEAR(box->m_aContributions[3].m_afWeights[0], expectDown[i], 1e-6f);
    }
    // A still viewpoint freezes the weight.
    box->FrameUpdate();
    EXPECT_NEAR(box->m_aContributions[3].m_afWeights[0], 0.7f, 1e-6f);
    // Back in: rising 0.11 a frame up to 1.
    box->m_aContributions[3].m_afWeights[0] = 0.0f;
    // The weight was put to 0 by hand, and x alternates between 1.5 and 1 to keep the viewpoint
    // moving. Nine steps give 0.99; the tenth would give 1.10 and is held at 1.
    for (int i = 1; i <= 10; ++i) {
        MoveTo(1.0f + 0.5f * float(i & 1), 0, 0);
        box->FrameUpdate();
        EXPECT_NEAR(box->m_aContributions[3].m_afWeights[0], i < 10 ? 0.11f * float(i) : 1.0f, 1e-5f) << i;
    }
}

TEST_F(RenderPostFilterBox, OutsideStaysActiveUntilTheFadeReachesZero)
{
    const float border[3] = {4, 4, 4};
    ZPostFilterBoxEvent* box = MakeBox(OneBox(border));
    ASSERT_NE(box, nullptr);
    MoveTo(0, 0, 0);
    box->FrameUpdate();
    ASSERT_NE(box->m_apActive[3], nullptr);
    // From full weight, nine falling steps of 0.1 leave about 0.1, so the slot must still be held
    // although x, from 20 to 28, is far beyond the size of 10. The move to 40 below is the tenth
    // step and brings the weight to 0.
    for (int i = 0; i < 9; ++i) {
        MoveTo(20.0f + float(i), 0, 0);
        box->FrameUpdate();
        EXPECT_NE(box->m_apActive[3], nullptr) << "outside but above 0: still active, " << i;
        EXPECT_TRUE(box->m_pBoxes[0].m_bOutside);
    }
    MoveTo(40, 0, 0);
    box->FrameUpdate();
    EXPECT_EQ(box->m_apActive[3], nullptr) << "released at 0";
    EXPECT_EQ(box->m_pBoxes[0].m_bActive, 0);
    EXPECT_EQ(m_pCameraEvent->m_lContributions, 0u) << "its last send had blend 0";
}

TEST_F(RenderPostFilterBox, TablesWithoutALastRecordEndAtTheirBlock)
{
    const float v[3] = {1, 1, 1};
    std::vector<uint8_t> records = PFBoxRecord(0, 0, 0, v, v, v, 0, false);
    const std::vector<uint8_t> second = PFBoxRecord(0, 0, 0, v, v, v, 0, false);
    records.insert(records.end(), second.begin(), second.end());
    // Two whole records make 144 bytes and the extra 40 make 184, so a count of 2 shows that the
    // remainder is dropped. The last flag, 0 in both records, must then be set on entry 1 by the
    // conversion.
    records.resize(records.size() + 40);   // a partial record is not read
    uint32_t count = 0;
    ZPostFilterBoxEntry* boxes = ZPostFilterBoxEvent::ConvertBoxes(records.data(), uint32_t(records.size()), &count);
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(boxes[1].m_bLast, 1);
    // One byte short of a single record gives no table. count still holds 2 from the call above,
    // so the check after this also proves that the failing call writes it.
    EXPECT_EQ(ZPostFilterBoxEvent::ConvertBoxes(records.data(), 71, &count), nullptr);
    EXPECT_EQ(count, 0u);
}

}  // namespace

TEST_F(RenderPostFilterEvents, SixClassesAnswerToFullAndShortNamesWithTheirFlagsAndPriorities)
{
    struct {
        const char* full;
        const char* shortName;
        bool onCamera;
        unsigned flags;
        int priority;
    } const cases[] = {
        {"ZCAMERA_PostFilter", "PostFilter", true, 0x220, 8},
        {"ZGEOM_PostFilterSet", "PostFilterSet", false, 0x20, 7},
        {"ZGEOM_PostFilterBox", "PostFilterBox", false, 0x10, 7},
        {"ZGEOM_PostFilterAnim", "PostFilterAnim", false, 0x20, 7},
        {"ZGEOM_PostFilterCollection", "PostFilterCollection", false, 0, 8},
        {"ZCAMERA_CutSequencePostFilterCollection", "CutSequencePostFilterCollection", true, 0, 0},
    };
    ZGEOM* owner = Object(m_pRoot, "Owner");
    for (const auto& c : cases) {
        for (const char* name : {c.full, c.shortName}) {
            SCOPED_TRACE(name);
            // The default status is a static shared by all events, so it is 0 only while this
            // event is made and goes back to 5 before any check can leave the test.
            ZEventBase::m_DefaultStatus = 0;
            ZEventBase* made = (c.onCamera ? static_cast<ZGEOM*>(m_pCamera) : owner)->AddEvent(name);
            ZEventBase::m_DefaultStatus = 5;
            ASSERT_NE(made, nullptr);
            // Only the low 16 bits are compared; what the upper half holds is left open.
            EXPECT_EQ(made->m_lEventFlags & 0xFFFFu, c.flags);
            EXPECT_EQ(made->GetEventPriority(), c.priority);
            ZEventBase::Delete(made);
        }
    }
}

TEST_F(RenderPostFilterEvents, SetEventWithoutCameraTakesTheScenesDefaultAtPostLoad)
{
    // The scene property holds the camera's reference as an integer. It has to be there before
    // PostLoad, which is where the event looks it up.
    m_pDb->GetSceneCom()->SetVal("DefaultPostFilterCamera", int(m_pCamera->GetRef()), eCOMTypeLong);
    ZGEOM* owner = Object(m_pRoot, "Set");
    auto* set = Add<ZPostFilterSetEvent>(owner, "PostFilterSet", [&](ZPostFilterSetEvent& e) {
        e.m_Contribution.m_pData = &m_Record;
        e.SetfPriorityBlend(1.0f);   // before post-load: no camera, nothing is sent
    });
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(m_pCameraEvent->m_lContributions, 0u);
    ZSerializable nothing;
    // The saved scene properties serve only to get a valid reader, which PostLoad takes as its
    // argument.
    const std::string level = SaveGame(nothing, ISerializerStream::CONTENT_SCENEPROPERTIES);
    ZMemoryInputStream in(level.data(), static_cast<unsigned>(level.size()));
    ZPackedInput reader(in, nullptr);
    ASSERT_EQ(reader.GetContent(), ISerializerStream::CONTENT_SCENEPROPERTIES);
    set->PostLoad(reader);
    EXPECT_EQ(set->m_rCamera, m_pCamera->GetRef());
    // The same call that sent nothing before PostLoad now reaches the camera, because m_rCamera
    // has been filled in.
    set->SetfPriorityBlend(1.0f);
    ASSERT_EQ(m_pCameraEvent->m_lContributions, 1u);
    EXPECT_EQ(m_pCameraEvent->m_apContributions[0], &set->m_Contribution);
    ZEventBase::Delete(set);
    EXPECT_EQ(m_pCameraEvent->m_lContributions, 0u);
}
