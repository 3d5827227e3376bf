// The highlight module's bookkeeping without a GPU: styles, which draws are recorded for which
// camera, small views, and the main camera that projections read.
#include "engine/scene/basegeom.h"
#include "host/gpu/highlight.h"

#include <gtest/gtest.h>

#include <cstring>

namespace highlighttest {

class HighlightRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The module's recording outlives a test: every test starts in frames of its own.
        static uint32_t s_lFrame = 0;
        s_lFrame += 100;
        std::memset(&m_List, 0, sizeof(m_List));
        m_List.m_lFrame = s_lFrame;
        HighlightClear();
        HighlightSuspendRecording(false);
        HighlightSetDim(0.0f, 0.0f);
        for (int i = 0; i < 16; ++i)
            m_afCamera[i] = m_afOther[i] = m_afModel[i] = (i % 5 == 0) ? 1.0f : 0.0f;
        m_afOther[12] = 3.0f;
    }
    void TearDown() override { HighlightClear(); }

    void Record(const ZBaseGeom* object, SDL_GPUBuffer* vertices = nullptr, const float* camera = nullptr)
    {
        HighlightRecordMesh(&m_List, object, m_afModel, 0, 6, 0, camera ? camera : m_afCamera, vertices, nullptr,
                            false);
    }

    SDrawListSDL m_List;
    float m_afCamera[16];
    float m_afOther[16];
    float m_afModel[16];
};

TEST_F(HighlightRecord, StyleValuesAreClampedAndAddIgnoresNullAndOverflow)
{
    HighlightSetSaturation(1.7f);
    EXPECT_EQ(HighlightSaturation(), 1.0f);
    HighlightSetSaturation(-0.2f);
    EXPECT_EQ(HighlightSaturation(), 0.0f);
    HighlightSetSaturation(0.4f);
    EXPECT_FLOAT_EQ(HighlightSaturation(), 0.4f);
    HighlightSetSaturation(1.0f);

    ZBaseGeom object;
    HighlightAdd(nullptr, 0xff0000, false, false, false);
    EXPECT_EQ(HighlightCount(), 0u);
    for (uint32_t i = 0; i < kHighlightMax + 3; ++i)
        HighlightAdd(&object, 0x00ff00, false, false, false);
    EXPECT_EQ(HighlightCount(), kHighlightMax);
    HighlightClear();
    EXPECT_EQ(HighlightCount(), 0u);
}

TEST_F(HighlightRecord, CachedMeshesClimbToAHighlightedParentDrawListMeshesDoNot)
{
    ZBaseGeom parent, child, stranger;
    child.m_pParent = &parent;
    HighlightAdd(&parent, 0xff0000, false, false, false);
    SDL_GPUBuffer* own = reinterpret_cast<SDL_GPUBuffer*>(&stranger);   // only compared, never used

    Record(&child);                 // drawn from the list's buffers: the child itself only
    EXPECT_EQ(HighlightRecordedMeshes(&m_List), 0u);
    Record(&child, own);            // a cached mesh: the parent counts
    EXPECT_EQ(HighlightRecordedMeshes(&m_List), 1u);
    Record(&stranger, own);
    EXPECT_EQ(HighlightRecordedMeshes(&m_List), 1u);

    // The occluder is recorded only from the list's buffers.
    HighlightSetOccluder(&stranger);
    Record(&stranger, own);
    EXPECT_EQ(HighlightRecordedMeshes(&m_List), 1u);
    Record(&stranger);
    EXPECT_EQ(HighlightRecordedMeshes(&m_List), 2u);
}

TEST_F(HighlightRecord, NothingIsRecordedWhenSuspendedEmptyOrWithoutHighlights)
{
    ZBaseGeom object;
    Record(&object);
    EXPECT_EQ(HighlightRecordedMeshes(&m_List), 0u);
    HighlightAdd(&object, 0xffffff, true, false, false);
    HighlightSuspendRecording(true);
    Record(&object);
    EXPECT_EQ(HighlightRecordedMeshes(&m_List), 0u);
    HighlightSuspendRecording(false);
    HighlightRecordMesh(&m_List, &object, m_afModel, 0, 0, 0, m_afCamera, nullptr, nullptr, false);
    EXPECT_EQ(HighlightRecordedMeshes(&m_List), 0u);
    for (uint32_t i = 0; i < kHighlightMeshMax + 5; ++i)
        Record(&object);
    EXPECT_EQ(HighlightRecordedMeshes(&m_List), kHighlightMeshMax);
}

TEST_F(HighlightRecord, OneCameraAFrameUntilAFlushForgetsIt)
{
    ZBaseGeom object;
    HighlightAdd(&object, 0xffffff, false, false, false);
    Record(&object);
    Record(&object, nullptr, m_afOther);   // another camera in the same frame
    EXPECT_EQ(HighlightRecordedMeshes(&m_List), 1u);

    // A small view of another camera leaves the recording alone; one of this camera drops it.
    const unsigned small[4] = {0, 0, 256, 224};
    HighlightFlush(&m_List, m_afOther, small);
    EXPECT_EQ(HighlightRecordedMeshes(&m_List), 1u);
    HighlightFlush(&m_List, m_afCamera, small);
    EXPECT_EQ(HighlightRecordedMeshes(&m_List), 0u);

    // A new frame starts afresh with the first draw's camera.
    Record(&object);
    ++m_List.m_lFrame;
    Record(&object, nullptr, m_afOther);
    Record(&object);
    EXPECT_EQ(HighlightRecordedMeshes(&m_List), 1u);
}

TEST_F(HighlightRecord, TheFirstFullViewOfAFrameIsTheMainCamera)
{
    // A perspective camera: clip = (x, y, 1, z).
    float camera[16] = {};
    camera[0] = 1.0f;
    camera[5] = 1.0f;
    camera[14] = 1.0f;
    camera[11] = 1.0f;
    const unsigned full[4] = {0, 0, 512, 448};
    HighlightFlush(&m_List, camera, full);   // nothing to draw: no GPU work, but the camera is kept
    HighlightFlush(&m_List, m_afOther, full);

    float x = 0, y = 0, depth = 0;
    const float point[3] = {50.0f, -25.0f, 100.0f};
    ASSERT_TRUE(HighlightProject(point, &x, &y, &depth));
    EXPECT_FLOAT_EQ(x, 0.75f);
    EXPECT_FLOAT_EQ(y, 0.625f);
    EXPECT_FLOAT_EQ(depth, 100.0f);
    const float near[3] = {0.0f, 0.0f, 1.0f};
    EXPECT_FALSE(HighlightProject(near, &x, &y, &depth));

    float forward[3], right[3];
    ASSERT_TRUE(HighlightCameraAxes(forward, right));
    EXPECT_EQ(forward[2], 1.0f);
    EXPECT_EQ(forward[0], 0.0f);
    EXPECT_EQ(right[0], 1.0f);
    EXPECT_EQ(right[2], 0.0f);
}

}  // namespace highlighttest
