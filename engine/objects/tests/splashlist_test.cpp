// Rain-splash triangle lists: hidden, registered with their room when they hold splash data,
// their strip states reset through the render core's strip reader, the scene's rain level
// passed on; the loading-screen setup keeps its file name and geoms.
#include "engine/foundation/sharedcom.h"
#include "engine/objects/zloadersetup.h"
#include "engine/objects/ztrianglelist.h"
#include "engine/render/splashstrips.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "tests/support/testrender.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Checks how a triangle list starts up with and without splash data, against a test renderer whose
// draw object holds the rain level. Geoms are created by class key, and the cases with splashes
// set count and data by hand before ClassInit, which is the step under test for the room entry and
// the strip reset. Data builds the raw block that TakeSplashData receives.
class SplashLists : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pRender = new kvntest::TestRender();
        m_pRender->Attach();
    }
    void TearDown() override
    {
        // The geoms are deleted while the test renderer still exists; it goes only after them.
        DeleteScene();
        delete m_pRender;
        GeomTest::TearDown();
    }
    ZTriangleList* List(ZGROUP* parent)
    {
        return static_cast<ZTriangleList*>(parent->CreateGeom("Splash", ZTriangleList::m_OldClassInfo.m_lKey, false));
    }
    uint32_t RainLevel() { return m_pRender->Draw()->m_lRainLevel; }

    // Splash data with `strips` strips of 2 vertices (48 bytes each) from 0x210.
    static uint8_t* Data(uint32_t strips, uint32_t* bytes)
    {
        *bytes = kSplashStripsAt + 48 * strips;
        // Zero-filled, so only the strip count at offset 4 and the vertex count in each strip's
        // first byte need writing. Two strips take 528 + 2 x 48 = 624 bytes.
        auto* data = new uint8_t[*bytes]();
        std::memcpy(data + 4, &strips, 4);
        for (uint32_t s = 0; s < strips; ++s)
            data[kSplashStripsAt + 48 * s] = 2;
        return data;
    }

    kvntest::TestRender* m_pRender = nullptr;
};

TEST_F(SplashLists, WithoutTrianglesHiddenWithStandardBoundsAndTheRainLevel)
{
    // A level of 99 is planted first, so the 0 expected below must have been written and can't be
    // a leftover.
    m_pRender->Draw()->SetRainLevel(99);
    ZROOM* room = Room(m_pRoot, "Room");
    ZTriangleList* list = List(room);
    ASSERT_TRUE(list->IsA<ZSTDOBJ>());
    EXPECT_EQ(list->m_msgEditorCalcTable, m_pDb->RegisterZMsg("msg_editorcalctable", 0, nullptr, 0));
    EXPECT_EQ(list->m_afSplashParams[3], 45.0f);
    list->ClassInit();
    EXPECT_TRUE(list->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden);
    EXPECT_EQ(room->m_rTriangleList, 0u);
    EXPECT_EQ(RainLevel(), 0u) << "a scene without \"RainLevel\" passes 0";
    EXPECT_TRUE(list->DisableParentBoundAdjust());
    list->CalcCenSize();
    float size[3];
    list->GetSize(size);
    EXPECT_EQ(size[0], 50.0f) << "the standard object's bounds";
    EXPECT_EQ(list->GetTextureIdFromMaterialName("Water"), -1);

    // The value is set after ClassInit has run, so the 7 arrives through Load2.
    m_pDb->GetSceneCom()->SetVal("RainLevel", 7u, eCOMTypeLong);
    list->Load2();
    EXPECT_EQ(RainLevel(), 7u);
}

TEST_F(SplashLists, WithTrianglesTheRoomNamesTheListAndStripStatesReset)
{
    ZROOM* room = Room(m_pRoot, "Room");
    ZTriangleList* list = List(room);
    uint32_t bytes = 0;
    // 20 strips claimed, 18 inside the data: at most 16 states are reset.
    uint8_t* data = Data(18, &bytes);
    // Overwrites the 18 that Data stored, while bytes stays at 528 + 18 x 48 = 1392. The strip
    // reader must therefore stop at the end of the data and return 18, which the 16 state slots
    // then cap again.
    const uint32_t claimed = 20;
    std::memcpy(data + 4, &claimed, 4);
    list->TakeSplashData(data, bytes);
    list->m_lSplashCount = 3;
    // Any start value but -1 would do; it makes the reset visible.
    for (int32_t& state : list->m_aiStripState)
        state = 5;
    list->ClassInit();
    EXPECT_EQ(room->m_rTriangleList, list->GetRef());
    for (int i = 0; i < ZTriangleList::kMaxStrips; ++i)
        EXPECT_EQ(list->m_aiStripState[i], -1) << i;
    EXPECT_EQ(SplashStripCount(data, bytes), 18u);

    // Two strips: the others keep their states.
    ZTriangleList* second = List(room);
    uint8_t* two = Data(2, &bytes);
    second->TakeSplashData(two, bytes);
    second->m_lSplashCount = 1;
    for (int32_t& state : second->m_aiStripState)
        state = 5;
    second->ClassInit();
    EXPECT_EQ(second->m_aiStripState[1], -1);
    // Slot 2 is the first one past the two strips, so its 5 shows that the reset ends at the strip
    // count and not at the array's end.
    EXPECT_EQ(second->m_aiStripState[2], 5);

    // Claims triangles without data: nothing for the room.
    ZROOM* other = Room(m_pRoot, "Other");
    ZTriangleList* empty = List(other);
    // A count alone isn't enough to enter the list in the room, so the ref stays 0.
    empty->m_lSplashCount = 1;
    empty->ClassInit();
    EXPECT_EQ(other->m_rTriangleList, 0u);

    const float size[3] = {3, 4, 12};
    // The size vector is 13 long (9 + 16 + 144 = 169) and the expected radius is 14, one more. The
    // centre set by hand survives CalcCenSize.
    std::memcpy(list->m_vSize, size, sizeof size);
    list->m_vCenter[1] = 2;
    list->CalcCenSize();
    float v[3];
    list->GetCen(v);
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_FLOAT_EQ(list->m_pBaseGeom->GetRadius(), 14.0f);
    EXPECT_FALSE(list->DisableParentBoundAdjust());
}

TEST_F(SplashLists, LoaderSetupKeepsItsFileName)
{
    auto* setup = static_cast<ZLoader_Sequence_Setup*>(
        m_pRoot->CreateGeom("Loading", ZLoader_Sequence_Setup::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(setup, nullptr);
    // A name not yet set reads as a null pointer, not as an empty string.
    EXPECT_EQ(setup->m_ScriptFile.GetText(), nullptr);
    setup->m_ScriptFile = "Loading\\Sequence.txt";
    EXPECT_EQ(setup->m_ScriptFile.Compare("Loading\\Sequence.txt"), 0);
    setup->m_Geoms.Add(m_pRoot->GetRef());
    EXPECT_EQ(setup->m_Geoms.Count(), 1);
}

}  // namespace
