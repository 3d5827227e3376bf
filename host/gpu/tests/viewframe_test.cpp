// The frame pieces of the desktop views and draw database that need no GPU: camera fog terms and
// scissors, the debug camera switch, animated-texture frames, bone bounds and bone groups, the
// once-per-kind line of undrawn kinds, and the dynamic update that runs once a frame.
#include "engine/render/tests/drawscenesupport.h"
#include "engine/render/roomwalk.h"
#include "engine/render/viewentries.h"
#include "engine/scene/cameraspace.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawdatabaseframe.h"
#include "host/gpu/olddrawsdl.h"

#include <SDL3/SDL_log.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// With a range, scale is 1 / (far - near) and offset is -near * scale: 100..300 gives 1/200 and
// -0.5. An equal or inverted range gives zero for both, so nothing divides by zero or runs
// backwards.
TEST(CameraViewEntry, FogTermsAreZeroWithoutARange)
{
    struct SCase {
        float near, far, scale, offset;
    } cases[] = {{100, 100, 0, 0}, {300, 100, 0, 0}, {0, 0, 0, 0}, {100, 300, 1.0f / 200, -0.5f}, {0, 50, 0.02f, 0}};
    for (const SCase& c : cases) {
        // Starting at -1, which no case expects, shows that the zeros are really written and not
        // just left over.
        float scale = -1, offset = -1;
        CameraFogTerms(c.near, c.far, &scale, &offset);
        EXPECT_FLOAT_EQ(scale, c.scale) << c.near << ".." << c.far;
        EXPECT_FLOAT_EQ(offset, c.offset) << c.near << ".." << c.far;
        // The terms map near to 0 and far to 1. The zero cases are skipped because a zero scale
        // cannot reach 1 at the far end.
        if (c.scale != 0) {
            EXPECT_NEAR(c.near * scale + offset, 0.0f, 1e-6f);
            EXPECT_NEAR(c.far * scale + offset, 1.0f, 1e-6f);
        }
    }
}

// Fractions are x, y, width and height; the rectangle is left, top, right and bottom with
// exclusive far edges. The result is ordered x0, x1, y0, y1 and is inclusive, hence the minus one:
// y 0.25 and height 0.5 of 448 give 112 to 112 + 224 - 1 = 335.
TEST(CameraViewEntry, ScissorOfViewportFractions)
{
    struct SCase {
        float fractions[4];
        int32_t rect[4];
        int32_t expected[4];
    } cases[] = {
        {{0, 0, 1, 1}, {0, 0, 512, 448}, {0, 511, 0, 447}},
        {{0.5f, 0, 0.5f, 1}, {0, 0, 512, 448}, {256, 511, 0, 447}},
        {{0, 0.25f, 1, 0.5f}, {0, 0, 512, 448}, {0, 511, 112, 335}},
        {{0, 0, 1, 1}, {100, 50, 300, 250}, {100, 299, 50, 249}},
    };
    for (const SCase& c : cases) {
        int32_t out[4];
        CameraScissorRect(c.fractions, c.rect, out);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out[i], c.expected[i]) << i << " of " << c.fractions[0] << "," << c.fractions[1];
    }
}

TEST(CameraViewEntry, MatricesChainViewProjectionAndClip)
{
    // A row-vector product: translation in row 3.
    const float a[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    const float b[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};
    float out[16];
    // The operand order matters: a's translation (5, 6, 7) is scaled by b's diagonal (2, 3, 4) to
    // 10, 18, 28. With the operands swapped it would stay 5, 6, 7.
    CameraMul44(out, a, b);
    EXPECT_FLOAT_EQ(out[12], 10);
    EXPECT_FLOAT_EQ(out[13], 18);
    EXPECT_FLOAT_EQ(out[14], 28);
    EXPECT_FLOAT_EQ(out[0], 2);
}

TEST(CameraViewEntry, TheFogTraceNamesTheViewingAxis)
{
    ZCameraSpace space;
    space.m_fFogStart = 100;
    space.m_fFogEnd = 900;
    ZCameraViewEntrySDL entry;
    // Looking along +y: the z row (stored first) is (0, 1, 0), then the y row, then the x row.
    const float rotation[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    std::memcpy(entry.m_Mat, rotation, sizeof rotation);
    const float eye[3] = {0, 0, 500};
    std::memcpy(entry.m_Pos, eye, sizeof eye);
    entry.m_lFogColor = 0x80402010;
    entry.m_fDrawDistance = 1.5f;
    char line[256];
    // Near and far come from the camera space; colour, eye, axis and distance factor come from the
    // view entry. The root colour is passed separately, so the line can show both colours when
    // they differ.
    CameraFogTraceLine(line, sizeof line, space, entry, 0x00112233);
    EXPECT_STREQ(line, "fog: camera near 100 far 900 colour 80402010, root colour 00112233, draw distance x 1.50, eye 0 "
                       "0 500, axis z 0.00 1.00 0.00");
}

TEST(DrawDatabaseFrame, DebugCameraNeedsSixNumbers)
{
    float v[6] = {};
    EXPECT_FALSE(DrawDebugCameraParse(nullptr, v));
    EXPECT_FALSE(DrawDebugCameraParse("0,0,500,0,1", v)) << "five numbers";
    // A trailing separator does not count as a sixth number.
    EXPECT_FALSE(DrawDebugCameraParse("0,0,500,0,1,", v));
    EXPECT_FALSE(DrawDebugCameraParse("0,0,500,0,1,x", v));
    EXPECT_FALSE(DrawDebugCameraParse("", v));
    ASSERT_TRUE(DrawDebugCameraParse("0,0,500,0,1,500", v));
    const float expected[6] = {0, 0, 500, 0, 1, 500};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(v[i], expected[i]) << i;
    // Separators may be mixed: spaces, semicolon, slash and colon work as well as commas, and
    // exponents are read.
    ASSERT_TRUE(DrawDebugCameraParse("1.5 -2 3e2;4/5:6", v));
    EXPECT_FLOAT_EQ(v[0], 1.5f);
    EXPECT_FLOAT_EQ(v[2], 300.0f);
    EXPECT_FLOAT_EQ(v[5], 6.0f);
}

// The frame is floor(t * 25) modulo (count - 1), so a count of eleven shows frames 0 to 9 and
// never index 10.
TEST(DrawDatabaseFrame, ElevenFramesCycleThroughTenTwentyFiveTimesASecond)
{
    std::vector<int> seen;
    int changes = 0;
    uint16_t last = DrawAnimatedTextureFrame(0.0, 11);
    for (int step = 0; step < 1000; ++step) {
        // Sampling at half steps keeps t off the exact multiples of 0.04 s, where rounding could
        // put the frame on either side of a change.
        const double t = (step + 0.5) / 1000.0;
        const uint16_t f = DrawAnimatedTextureFrame(t, 11);
        EXPECT_LE(f, 9) << t;
        EXPECT_EQ(f, uint16_t(int(std::floor(t * 25.0)) % 10)) << t;
        if (f != last)
            ++changes;
        last = f;
    }
    EXPECT_EQ(changes, 24) << "25 frames a second (the 25th change is at 1.0 s)";
    // 1.01 * 25 = 25.25, and 25 modulo 10 is 5.
    EXPECT_EQ(DrawAnimatedTextureFrame(1.01, 11), 5);
    // A texture of one frame (the modulus would be 0) and of none show frame 0.
    EXPECT_EQ(DrawAnimatedTextureFrame(3.7, 1), 0);
    EXPECT_EQ(DrawAnimatedTextureFrame(3.7, 0), 0);
    // Two frames make the modulus 1, so the frame stays 0 at whatever time.
    EXPECT_EQ(DrawAnimatedTextureFrame(0.5, 2), 0);
}

TEST(DrawDatabaseFrame, ScrollOffsetsStayInTheUnitRange)
{
    EXPECT_FLOAT_EQ(DrawTextureScrollOffset(0.25f, 0.0f, 123456), 0.25f) << "no speed: the base";
    // The offset is the fractional part of base + speed * time / 1024: 0.25 + 0.5 = 0.75 here, and
    // at 2048 the sum 1.25 wraps to 0.25. A negative speed wraps upwards, -0.25 becoming 0.75.
    EXPECT_FLOAT_EQ(DrawTextureScrollOffset(0.25f, 0.5f, 1024), 0.75f);
    EXPECT_FLOAT_EQ(DrawTextureScrollOffset(0.25f, 0.5f, 2048), 0.25f);
    EXPECT_FLOAT_EQ(DrawTextureScrollOffset(0.0f, -0.25f, 1024), 0.75f);
    // At so large a time the exact fraction is not checked, only that the result stays at or above
    // 0 and below 1.
    const float far = DrawTextureScrollOffset(0.1f, 3.0f, int64_t(1) << 40);
    EXPECT_GE(far, 0.0f);
    EXPECT_LT(far, 1.0f);
}

TEST(DrawDatabaseFrame, BoundsFromTheGeomBeyondThreeHundred)
{
    // The limit is exclusive: exactly 300 does not yet switch.
    EXPECT_FALSE(DrawBoneBoundsFromGeom(300.0f));
    EXPECT_TRUE(DrawBoneBoundsFromGeom(300.1f));
    EXPECT_FALSE(DrawBoneBoundsFromGeom(0.0f));
}

// Items take places in list order until their group is full. Indices 0 to 9 are players, 10 to 309
// two-stage, 310 to 569 plain, and 570 is the player without a state.
TEST(DrawDatabaseFrame, BoneGroupsKeepTheirLimits)
{
    std::vector<SBoneGroupItemSDL> items;
    for (int i = 0; i < 10; ++i)
        items.push_back({true, true, true, true});     // players
    for (int i = 0; i < 300; ++i)
        items.push_back({true, false, true, true});    // two-stage animated
    for (int i = 0; i < 260; ++i)
        items.push_back({i % 2 == 0, false, false, false});   // plain, with and without a state
    items.push_back({false, true, true, true});          // a player without a state is plain
    std::vector<uint8_t> groups(items.size());
    uint32_t counts[3];
    DrawBoneGroups(items.data(), uint32_t(items.size()), groups.data(), counts);
    EXPECT_EQ(counts[0], 8u);
    EXPECT_EQ(counts[1], 256u);
    EXPECT_EQ(counts[2], 256u);
    EXPECT_EQ(groups[7], kBoneGroupPlayers);
    EXPECT_EQ(groups[8], kBoneGroupNone) << "a ninth player keeps last frame's bones";
    EXPECT_EQ(groups[10 + 255], kBoneGroupIK);
    EXPECT_EQ(groups[10 + 256], kBoneGroupNone);
    // The surplus two-stage items did not spill into the plain group: had those 44 taken places
    // there, it would have been full long before this index.
    EXPECT_EQ(groups[310 + 255], kBoneGroupPlain);
    EXPECT_EQ(groups[310 + 256], kBoneGroupNone);
    EXPECT_EQ(groups.back(), kBoneGroupNone) << "the plain group is full by then";
}

// Null except while a test captures, so Capture drops messages outside that span.
std::vector<std::string>* s_pLines = nullptr;

void Capture(void*, int, SDL_LogPriority, const char* message)
{
    if (s_pLines)
        s_pLines->push_back(message);
}

TEST(ViewDraw, AnUndrawnKindIsLoggedOnce)
{
    std::vector<std::string> lines;
    SDL_LogOutputFunction saved = nullptr;
    void* savedData = nullptr;
    // The log output function is global to SDL, so the previous one and its user data are kept for
    // restoring.
    SDL_GetLogOutputFunction(&saved, &savedData);
    s_pLines = &lines;
    SDL_SetLogOutputFunction(Capture, nullptr);
    ZOldViewSDL::NotDrawnYet(12);
    ZOldViewSDL::NotDrawnYet(12);
    ZOldViewSDL::NotDrawnYet(12);
    // Restored before the pointer is cleared and before the local vector dies, so no later message
    // reaches it.
    SDL_SetLogOutputFunction(saved, savedData);
    s_pLines = nullptr;
    int count = 0;
    // The whole text is compared, so unrelated log lines do not disturb the count.
    for (const std::string& l : lines)
        count += l == "SDL view: material 12 not drawn yet" ? 1 : 0;
    EXPECT_EQ(count, 1);
}

class DrawDatabaseDynamic : public kvntest::DrawSceneTest {
protected:
    void SetUp() override
    {
        DrawSceneTest::SetUp();
        m_pSdl = new ZOldDrawSDL();
        m_pSdl->Init();
        m_pSdl->Flush();
    }
    void TearDown() override
    {
        // The draw database ends and is deleted before the base class takes down the scene it was
        // set up in.
        m_pSdl->End();
        delete m_pSdl;
        DrawSceneTest::TearDown();
    }
    ZOldDrawSDL* m_pSdl = nullptr;
};

// UpdateLight runs the dynamic update itself and leaves a flag; the next UpdateDynamic uses up
// that flag instead of running. The counter therefore goes 1, 1, 2, 3.
TEST_F(DrawDatabaseDynamic, TheDynamicUpdateRunsOnceAFrameAfterTheRelighting)
{
    m_pSdl->UpdateLight();
    EXPECT_EQ(m_pSdl->m_lDynamicUpdates, 1u);
    m_pSdl->UpdateDynamic();
    EXPECT_EQ(m_pSdl->m_lDynamicUpdates, 1u) << "the frame's later call only clears the flag";
    m_pSdl->UpdateDynamic();
    EXPECT_EQ(m_pSdl->m_lDynamicUpdates, 2u) << "a further call runs again";
    m_pSdl->UpdateLight();
    EXPECT_EQ(m_pSdl->m_lDynamicUpdates, 3u) << "the next frame's relighting runs it";
}

// Hands the same entry to every room, which is enough here because only the number of rooms is
// checked.
class SCountingWalk : public ZRoomWalk {
public:
    ZRoomViewEntry* OnRoomNotify(ZROOM*) override { return &m_Entry; }
    ZRoomViewEntry m_Entry;
};

TEST_F(DrawDatabaseDynamic, AWalkStopsAtOneHundredAndTwentyEightRooms)
{
    SCountingWalk walk;
    int added = 0;
    for (int i = 0; i < 130; ++i) {
        ZROOM* room = Room(m_pRoot, ("R" + std::to_string(i)).c_str());
        // AddRoom reports whether the room was taken: the first 128 are, the last two of the 130
        // are refused.
        if (walk.AddRoom(room, false))
            ++added;
    }
    EXPECT_EQ(added, 128) << "further rooms are left out, the walk goes on";
    EXPECT_EQ(walk.RoomCount(), 128);
    walk.EndWalk();
}

}  // namespace
