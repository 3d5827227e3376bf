// The scene-effects test's position hold, walk and position log on a player in a fake scene.
#include "engine/objects/zenvlight.h"
#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/zroom.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/tesker3.h"
#include "host/gpu/staticshadowsample.h"
#include "host/gpu/texturedecode.h"
#include "host/gpu/texturesdl.h"
#include "host/settings.h"
#include "tests/support/testsupport.h"
#include "host/launcher/devtools/debugoverlay.h"
#include "host/launcher/selftests/selftestharness.h"
#include "host/launcher/selftests/tests/selftesttestsupport.h"
#include "host/tests/hosttestsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kvntest {
namespace {

// Drives the scene-effects self-test frame by frame on a player in a fake scene and checks its log
// lines, the player's position and the captures it asks for. A test sets KELVANE_SCENEFX
// variables, calls RunFrames and compares the returned lines; the frame count carries on from one
// RunFrames call to the next until SelfTestsReset starts the schedule again. Fake rooms, lights
// and textures are plain byte buffers that scene objects and global tables point into, so they
// have to be detached before the buffers go. Captures show up only as a number in the global
// g_lCaptureBurst, which tests zero just before the frames they examine.
class ScenefxSelfTest : public SelfTestScene<ZTesker3> {
protected:
    ScenefxSelfTest() : SelfTestScene("KELVANE_SCENEFX_TEST", "none", "scenefx test: ") {}
    void TearDown() override
    {
        // These variables belong to the process, not to the fixture, so a value left here would
        // change the schedule of the next test.
        for (const char* v : {"KELVANE_SCENEFX_AT", "KELVANE_SCENEFX_WALK", "KELVANE_SCENEFX_LOG", "KELVANE_SCENEFX_DUMP",
                              "KELVANE_SCENEFX_GRIDART"})
            hosttest::SetEnv(v, nullptr);
        g_lCaptureBurst = 0;
        SelfTestScene::TearDown();
    }
    // Returns only the position part of the root transform, as x, y, z; the rotation is read
    // because GetRootTM delivers both, then dropped.
    std::vector<float> Root()
    {
        float m[9];
        float p[3];
        m_pHero->GetRootTM(m, p);
        return {p[0], p[1], p[2]};
    }
};

TEST_F(ScenefxSelfTest, ThreeNumbersHoldThePlayerOnFrames60To90Only)
{
    hosttest::SetEnv("KELVANE_SCENEFX_AT", "100,0,200");
    EXPECT_TRUE(RunFrames(59).empty());
    EXPECT_EQ(Root(), (std::vector<float>{0, 0, 0}));
    // The sixtieth frame is the first of the hold and the one that logs; the hold's later frames
    // are silent, so a second line would mean the move is announced repeatedly.
    EXPECT_EQ(RunFrames(1), (std::vector<std::string>{"moving Vestro to (100 0 200)"}));
    EXPECT_EQ(Root()[0], 100.0f);
    EXPECT_EQ(Root()[2], 200.0f);
    // After 90 the hold ends: a move elsewhere stays.
    RunFrames(30);
    const float away[3] = {-50, 0, -50};
    // An unturned player in this engine's row order of z, y, x, which is why the ones run along
    // the other diagonal.
    float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    SelfTestPlacePlayer(m_pHero, away, m);
    // These are frames 91 to 140. Had the hold still been active, the first of them would have put
    // the player back at x = 100.
    EXPECT_TRUE(RunFrames(50).empty());
    EXPECT_EQ(Root()[0], -50.0f);
}

TEST_F(ScenefxSelfTest, AWalkMovesFrom100AndLogsAndCapturesAtEachInterval)
{
    // The walk string holds the x step, the z step, the number of frames and the log interval. A
    // step is taken before its frame is logged, so "2,1,50,10" from (10 0 20) shows (12 0 21) on
    // frame 100 and, after eleven steps, (32 0 31) on frame 110. lastX is the start plus all the
    // steps: 10 + 2 * 50 = 110.
    struct Row {
        const char* walk;
        std::vector<std::string> lines;
        float lastX;
    };
    const Row rows[] = {
        {"2,1,50,10",
         {"moving Vestro to (10 0 20)", "walk frame 100, Vestro at (12 0 21)", "walk frame 110, Vestro at (32 0 31)",
          "walk frame 120, Vestro at (52 0 41)", "walk frame 130, Vestro at (72 0 51)",
          "walk frame 140, Vestro at (92 0 61)"},
         10.0f + 2.0f * 50},
        // An interval below 1 logs every frame; three fields are no walk.
        {"1,0,3,0.5",
         {"moving Vestro to (10 0 20)", "walk frame 100, Vestro at (11 0 20)", "walk frame 101, Vestro at (12 0 20)",
          "walk frame 102, Vestro at (13 0 20)"},
         13.0f},
        {"1,0,3", {"moving Vestro to (10 0 20)"}, 10.0f},
        // An interval past any frame count logs the walk's first frame only.
        {"1,0,3,1e10", {"moving Vestro to (10 0 20)", "walk frame 100, Vestro at (11 0 20)"}, 13.0f},
        {"1,0,3,inf", {"moving Vestro to (10 0 20)", "walk frame 100, Vestro at (11 0 20)"}, 13.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.walk);
        // Each row needs its own frame 1, since the hold and the walk are tied to absolute frame
        // numbers. The hold then returns the player to (10 0 20), wherever the row before left
        // him.
        SelfTestsReset();
        hosttest::SetEnv("KELVANE_SCENEFX_AT", "10,0,20");
        hosttest::SetEnv("KELVANE_SCENEFX_WALK", row.walk);
        // The one line of frames 1 to 99 is the hold's move, written out again below so that a row
        // can list its complete log. The next 100 frames, 100 to 199, outlast the longest walk,
        // which takes its last step on frame 149.
        EXPECT_EQ(RunFrames(99).size(), 1u);
        std::vector<std::string> lines = {"moving Vestro to (10 0 20)"};
        std::vector<std::string> walk = RunFrames(100);
        lines.insert(lines.end(), walk.begin(), walk.end());
        EXPECT_EQ(lines, row.lines);
        EXPECT_EQ(Root()[0], row.lastX);
    }
}

TEST_F(ScenefxSelfTest, TheWalkRequestsOneCaptureOnItsLoggedFrames)
{
    hosttest::SetEnv("KELVANE_SCENEFX_AT", "0,0,0");
    hosttest::SetEnv("KELVANE_SCENEFX_WALK", "1,1,50,10");
    RunFrames(99);
    // Zeroed after frame 99 so that the value read next can only come from frame 100, the walk's
    // first logged frame.
    g_lCaptureBurst = 0;
    RunFrames(1);
    EXPECT_EQ(g_lCaptureBurst, 1);
    g_lCaptureBurst = 0;
    // Frames 101 to 109 lie between two logged frames of the interval of 10. The walk is still
    // moving the player then, so movement alone must not request a capture.
    RunFrames(9);
    EXPECT_EQ(g_lCaptureBurst, 0);
}

TEST_F(ScenefxSelfTest, ThePositionLineEvery100FramesWithoutACamera)
{
    hosttest::SetEnv("KELVANE_SCENEFX_LOG", "");
    // Frames 201 to 250 add nothing, as the next line would be due on frame 300. With no camera on
    // the player, yaw and pitch are printed as zero and the line is still written.
    EXPECT_EQ(RunFrames(250), (std::vector<std::string>{"frame 100 Vestro at (0 0 0), camera yaw 0.00 pitch 0.00",
                                                         "frame 200 Vestro at (0 0 0), camera yaw 0.00 pitch 0.00"}));
}

TEST_F(ScenefxSelfTest, TheShadowDumpReadsTheSwitchAfreshAndKeepsToTheRoomData)
{
    // Five blocks announced, two in the data: one without a grid, one with a 3 x 2 grid of four set
    // cells and no projection record. A second room has no data.
    std::vector<unsigned char> data(8 + 2 * sizeof(ZStaticShadowSample) + 5);
    // The first word is the announced block count, the second the "grid at" value of the room
    // line. The buffer is 8 + 2 * 32 + 5 = 77 bytes, so only two of the five announced blocks fit
    // and the dump has to stop at the data's end.
    const uint32_t header[2] = {5, 0};
    std::memcpy(data.data(), header, sizeof(header));
    // The third-to-last part of each block's numbers matters here: grid offset 0 means no grid,
    // and such a block gets no line of its own, though its flags are still counted. Offset 72 is
    // the first byte after the header and the two blocks.
    ZStaticShadowSample blocks[2] = {{{0, 0, 0}, {10, 10, 10}, 0, {}, 0x02, 9},
                                     {{0, 0, 0}, {100, 50, 100}, 72, {}, 0x08, 200}};
    std::memcpy(data.data() + 8, blocks, sizeof(blocks));
    // Width 3 and height 2 as little-endian 16-bit values, then one bit per cell. 0x2B is 00101011
    // in binary, so cells 0, 1, 3 and 5 are set, the four of the expected line. The data ends
    // here, leaving no bytes for a projection record.
    const unsigned char grid[5] = {3, 0, 2, 0, 0x2B};
    std::memcpy(data.data() + 72, grid, sizeof(grid));
    auto* room = static_cast<ZROOM*>(m_pRoot->CreateGeom("Yard", ZROOM::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(room, nullptr);
    room->m_StaticShadowSamples.m_pData = data.data();
    room->m_StaticShadowSamples.m_lSize = uint32_t(data.size());
    m_pRoot->CreateGeom("Cellar", ZROOM::m_OldClassInfo.m_lKey, false);
    // Five frames pass before the switch is set, so the dump below appears only if the variable is
    // read again while the schedule is running.
    EXPECT_TRUE(RunFrames(5).empty());
    hosttest::SetEnv("KELVANE_SCENEFX_TEST", "shadowdata");
    EXPECT_EQ(RunFrames(10),
              (std::vector<std::string>{
                  "  block 1 flags 08 alpha 200, box (0 0 0) to (100 50 100), grid 3 x 2 (4 set), no projection",
                  "room Yard, 77 bytes of sample data, 5 blocks, grid at 0, flags 02:1 08:1",
                  "2 rooms, 1 with static shadow sample data, block flags 02:1 08:1"}));
    // The room points into the local vector without owning it, so the pointer is dropped before
    // the vector is destroyed and the scene is torn down.
    room->m_StaticShadowSamples = ZRawData{};
}

TEST_F(ScenefxSelfTest, FirstPersonAsksForAGunCapturesAroundTheModeAndPopsItAt300)
{
    hosttest::SetEnv("KELVANE_SCENEFX_TEST", "firstperson");
    EXPECT_TRUE(RunFrames(400).empty()) << "without a player camera nothing happens";
    SelfTestsReset();
    ZTK3Camera camera;
    m_pHero->m_pCameraController = &camera;
    const int mode = camera.GetCameraMode();
    // The mode has to differ from first person at the start, or the checks at the end could not
    // tell a push and a pop from no change at all.
    ASSERT_NE(mode, ZTK3Camera::eFirstPerson);
    EXPECT_TRUE(RunFrames(149).empty());
    EXPECT_EQ(RunFrames(1), std::vector<std::string>{"gun missing"}) << "no pistol, no gun template";
    g_lCaptureBurst = 0;
    RunFrames(45);
    EXPECT_EQ(g_lCaptureBurst, 0);
    // The reset was before frame 151, so the 45 silent frames end on 195 and this is 196, four
    // frames ahead of the switch to first person. The second request comes on 296, the same
    // distance ahead of the switch back.
    RunFrames(1);
    EXPECT_EQ(g_lCaptureBurst, 12) << "frame 196";
    g_lCaptureBurst = 0;
    EXPECT_TRUE(RunFrames(3).empty());
    EXPECT_EQ(RunFrames(1), std::vector<std::string>{"first person on"});
    const int pushed = camera.GetCameraMode();
    RunFrames(96);
    EXPECT_EQ(g_lCaptureBurst, 12) << "frame 296";
    EXPECT_EQ(RunFrames(4), std::vector<std::string>{"first person off"});
    EXPECT_TRUE(RunFrames(200).empty());
    // The camera is a local object, so the player must let go of it before the test returns. Its
    // mode is still readable afterwards through the object itself.
    m_pHero->m_pCameraController = nullptr;
    // The first-person mode was pushed on 200 and popped again on 300.
    EXPECT_EQ(pushed, ZTK3Camera::eFirstPerson);
    EXPECT_EQ(camera.GetCameraMode(), mode);
}

// Weapon templates live in the scene's weapons group (and the groups inside it), not in the game
// data's item-template table: the first one whose name says it is a gun is given to the player,
// after the ones whose names do not.
TEST_F(ScenefxSelfTest, TheFirstPersonGunComesFromTheWeaponTemplates)
{
    hosttest::SetEnv("KELVANE_SCENEFX_TEST", "firstperson");
    ZTK3Camera camera;
    m_pHero->m_pCameraController = &camera;
    ZGROUP* weapons = Group(m_pRoot, "Weapons");
    ZGROUP* rifles = Group(weapons, "Rifles");
    // The knife is created first and sits directly in the group, while the rifle is one group
    // deeper. A search that took the first template, or did not enter inner groups, would fail to
    // name the rifle.
    ASSERT_TRUE(weapons->CreateGeom("Knife_Kitchen_01", ZTK3ItemTemplateWeapon::kClass, false));
    ASSERT_TRUE(rifles->CreateGeom("Rifle_M14_01", ZTK3ItemTemplateWeapon::kClass, false));
    // The scene finds its weapons group through this property, which holds the group's reference
    // as an integer. It is removed before the assertions on the result, because a failing ASSERT
    // leaves the test at once and would skip the removal.
    g_pEngineData->GetSceneCom()->SetVal("WeaponsGroup", int(weapons->GetRef()), eCOMTypeRef);
    EXPECT_TRUE(RunFrames(149).empty());
    const std::vector<std::string> lines = RunFrames(1);
    g_pEngineData->GetSceneCom()->RemoveVal("WeaponsGroup", 0);
    m_pHero->m_pCameraController = nullptr;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0], "gun missing");
    EXPECT_NE(lines[0].find("Rifle_M14_01"), std::string::npos) << lines[0];
}

// The render module of the shadow checks: one texture under one id.
class ScenefxTextureModule : public ZRenderBaseDll {
public:
    ZTextureBase* GetTexture(unsigned id) override { return id == m_lId ? m_pTexture : nullptr; }
    unsigned m_lId = 0;
    ZTextureBase* m_pTexture = nullptr;
};

TEST_F(ScenefxSelfTest, TheLightsDumpDescribesEachEnvironmentWithARecordOnFrame10)
{
    // A full two-colour record, a record too short for anything past the control word, and an
    // environment without a prim (skipped).
    unsigned char full[40] = {};
    // The record is filled by byte offset: light type at 12, control word at 14, front colour at
    // 16, multiplier at 20, projector at 24, the word printed as 0x1c at 28 and back colour at 32.
    // memcpy is used because the byte array promises no alignment for wider types.
    full[12] = LIGHT_ENVIRONMENT2;
    const uint16_t control = 0x0008;
    const uint32_t diffuse = 0x00FF8040, projector = 0xCAFEF00D, word7 = 0x77, back = 0x00102030;
    const float multiplier = 1.5f;
    std::memcpy(full + 14, &control, 2);
    std::memcpy(full + 16, &diffuse, 4);
    std::memcpy(full + 20, &multiplier, 4);
    std::memcpy(full + 24, &projector, 4);
    std::memcpy(full + 28, &word7, 4);
    std::memcpy(full + 32, &back, 4);
    full[36] = 1;
    // Sixteen bytes end right after the control word at 14 and 15. Everything later must be
    // reported as zero instead of being read past the end, which the Cellar_env line shows.
    unsigned char shortRecord[16] = {};
    shortRecord[14] = 1;
    const uint32_t handles[2] = {kPrimHandleCount - 2, kPrimHandleCount - 1};
    unsigned char* records[2] = {full, shortRecord};
    const uint32_t sizes[2] = {sizeof(full), sizeof(shortRecord)};
    for (int i = 0; i < 2; ++i) {
        // A prim handle is an index into these two global tables, one for the address and one for
        // the size. The size entry is what tells the dump how much of a record exists.
        g_apPrimHandleToPointerTable[handles[i]] = records[i];
        g_alPrimHandleToSizeTable[handles[i]] = sizes[i];
    }
    auto make = [&](const char* name) {
        return static_cast<ZENVIRONMENT*>(m_pRoot->CreateGeom(name, ZENVIRONMENT::m_OldClassInfo.m_lKey, false));
    };
    ZENVIRONMENT* hall = make("Hall_env");
    ZENVIRONMENT* shadow = make("Hall_env_character");
    ZENVIRONMENT* cellar = make("Cellar_env");
    ASSERT_TRUE(hall && shadow && cellar);
    hall->m_pBaseGeom->m_lPrim = handles[0];
    cellar->m_pBaseGeom->m_lPrim = handles[1];
    hall->_SetCharacterLight(true);
    // The shadow environment gets no prim, so it has no line of its own, yet its name must still
    // appear at the end of the Hall_env line.
    hall->m_pCharacterShadow = shadow;
    shadow->_SetCharacterShadow(true);
    cellar->m_pCharacterShadow = nullptr;
    hosttest::SetEnv("KELVANE_SCENEFX_TEST", "lights");
    EXPECT_EQ(RunFrames(10),
              (std::vector<std::string>{
                  "environment Hall_env, light con 00007000 (character light 1, character shadow 0), diffuse 00ff8040 "
                  "back 00102030 x 1.50, control 0008, projector cafef00d, word 0x1c 00000077, character shadow "
                  "environment Hall_env_character",
                  "environment Cellar_env, light con 00003000 (character light 0, character shadow 0), diffuse 00000000 "
                  "back 00000000 x 0.00, control 0001, projector 00000000, word 0x1c 00000000, character shadow "
                  "environment none"}));
    EXPECT_TRUE(RunFrames(100).empty()) << "frame 10 only";
    for (uint32_t handle : handles) {
        // The geoms give up their handles before the table entries are cleared, so nothing in the
        // scene refers to an emptied entry or to the local records during teardown.
        hall->m_pBaseGeom->m_lPrim = cellar->m_pBaseGeom->m_lPrim = 0;
        g_apPrimHandleToPointerTable[handle] = nullptr;
        g_alPrimHandleToSizeTable[handle] = 0;
    }
}

// A room of three projection blocks over one 20 x 20 shadow texture: a 20 x 20 grid, a 21 x 20
// grid (too many cells for art) and a 150 x 1 grid (art cut to 120 characters). Texel (c, r)
// is shadow in the top left quarter and in the bottom five rows of the right half; cell (c, r)
// is set in the left half above row 16. Each record projects cell (c, r) to the centre of
// texel (c, r).
class ScenefxShadowTextureTest : public ScenefxSelfTest {
protected:
    void SetUp() override
    {
        ScenefxSelfTest::SetUp();
        // The setting is shared by the whole process, so the old value is kept for TearDown.
        m_bMipmaps = Settings()->m_bMipmaps;
        Settings()->m_bMipmaps = false;
        STextureRecordPS2 record = {};
        record.nWidth = record.nHeight = 20;
        std::memcpy(record.szName, "shadow_yard", 12);
        record.lPixels = sizeof(record);
        record.bLevels = 1;
        // The pixels follow the record directly, as lPixels says: 20 * 20 texels of 4 bytes, 1600
        // bytes in all.
        m_Texels.resize(sizeof(record) + 20 * 20 * 4);
        std::memcpy(m_Texels.data(), &record, sizeof(record));
        for (uint32_t r = 0; r < 20; ++r)
            for (uint32_t c = 0; c < 20; ++c) {
                // Shadow covers 10 * 10 + 10 * 5 = 150 of the 400 texels and is carried by green
                // alone. The mean green is therefore 150 * 255 / 400 = 95.6, logged as 96. The
                // pattern has no mirror symmetry, so each flipped sampling gives a different
                // score.
                const bool shadow = (c < 10 && r < 10) || (c >= 10 && r >= 15);
                const unsigned char texel[4] = {10, uint8_t(shadow ? 255 : 0), 200, 255};
                std::memcpy(m_Texels.data() + sizeof(record) + (r * 20 + c) * 4, texel, 4);
            }
        m_Texture.Load(m_Texels.data(), m_Texels.data(), uint32_t(m_Texels.size()));
        m_Module.m_lId = 7;
        m_Module.m_pTexture = &m_Texture;
        m_pSavedModule = g_pRenderDll;
        g_pRenderDll = &m_Module;

        const uint32_t sides[3][2] = {{20, 20}, {21, 20}, {150, 1}};
        m_Data.assign(8 + 3 * sizeof(ZStaticShadowSample), 0);
        const uint32_t header[2] = {3, 0};
        std::memcpy(m_Data.data(), header, sizeof(header));
        for (int b = 0; b < 3; ++b) {
            const uint32_t w = sides[b][0], h = sides[b][1];
            // The grid offset is the current end of the data, so it must be taken before the grid
            // is appended. For the first block it is 8 + 3 * 32 = 104. Cells are 50 units wide,
            // which makes 20 of them span the texture's 1000 units.
            ZStaticShadowSample block = {{0, 0, 0}, {50.0f * float(w), 10, 50.0f * float(h)}, uint32_t(m_Data.size()),
                                         {}, 0x18, 255};
            std::memcpy(m_Data.data() + 8 + b * sizeof(block), &block, sizeof(block));
            // Four bytes of width and height, then the bits in whole 32-bit words. A 20 x 20 grid
            // takes 400 / 32 + 1 = 13 words, so 56 bytes with the sizes.
            std::vector<unsigned char> grid(4 + 4 * (w * h / 32 + 1), 0);
            const uint16_t wh[2] = {uint16_t(w), uint16_t(h)};
            std::memcpy(grid.data(), wh, sizeof(wh));
            for (uint32_t r = 0; r < h; ++r)
                for (uint32_t c = 0; c < w; ++c)
                    if (c < 10 && r < 16)
                        grid[4 + (r * w + c) / 8] |= uint8_t(1u << ((r * w + c) % 8));
            // The first sixteen floats are a matrix, with x feeding u and z feeding v. Cell c
            // starts at x = 50c, giving u = 0.05c + 0.025, the centre of texel c: 0.025 for cell 0
            // and 0.975 for cell 19. Cell 20 gets 1.025 and falls outside.
            float m[21] = {};
            m[0] = m[9] = 0.001f;   // u = x / 1000 + 0.025, v = z / 1000 + 0.025, w = 1
            m[12] = m[13] = 0.025f;
            m[15] = 1.0f;
            const uint32_t word = 7;
            // The slot after the matrix holds the texture id as an integer. Its bits are copied,
            // since assigning 7 to the float would store a different pattern and the module would
            // not recognise the id.
            std::memcpy(&m[16], &word, 4);
            m_Data.insert(m_Data.end(), grid.begin(), grid.end());
            const auto* bytes = reinterpret_cast<const unsigned char*>(m);
            m_Data.insert(m_Data.end(), bytes, bytes + kStaticShadowProjectionBytes);
        }
        m_pRoom = static_cast<ZROOM*>(m_pRoot->CreateGeom("Yard", ZROOM::m_OldClassInfo.m_lKey, false));
        ASSERT_NE(m_pRoom, nullptr);
        // The address is taken only after the last insert, because a growing vector may move its
        // storage. m_Data must not be resized from here on.
        m_pRoom->m_StaticShadowSamples.m_pData = m_Data.data();
        m_pRoom->m_StaticShadowSamples.m_lSize = uint32_t(m_Data.size());
        hosttest::SetEnv("KELVANE_SCENEFX_TEST", "shadowdata");
    }
    void TearDown() override
    {
        // The room is null if SetUp stopped before creating it. The room's data and the render
        // module are detached before the base class tears the scene down, as both belong to this
        // fixture.
        if (m_pRoom)
            m_pRoom->m_StaticShadowSamples = ZRawData{};
        g_pRenderDll = m_pSavedModule;
        Settings()->m_bMipmaps = m_bMipmaps;
        ScenefxSelfTest::TearDown();
    }
    // The dump's texture, comparison and art lines.
    std::vector<std::string> TextureLines()
    {
        std::vector<std::string> out;
        // Ten frames cover the dump. Block and room lines are recognised by how they start; the
        // totals line starts with a number, so it is found by its "rooms," instead.
        for (const std::string& line : RunFrames(10))
            if (line.rfind("  block", 0) != 0 && line.rfind("room", 0) != 0 && line.find("rooms,") == std::string::npos)
                out.push_back(line);
        return out;
    }

    std::vector<unsigned char> m_Texels;
    ZTextureSDL m_Texture;
    ScenefxTextureModule m_Module;
    ZRenderBaseDll* m_pSavedModule = nullptr;
    std::vector<unsigned char> m_Data;
    ZROOM* m_pRoom = nullptr;
    bool m_bMipmaps = false;
};

TEST_F(ScenefxShadowTextureTest, TheGridMeetsItsTextureInFourSamplingsAndSmallGridsDrawAsArt)
{
    hosttest::SetEnv("KELVANE_SCENEFX_GRIDART", "1");
    const std::vector<std::string> lines = TextureLines();
    const std::string top = "##########..........", middle = "gggggggggg..........",
                      edge = "ggggggggggtttttttttt", bottom = "..........tttttttttt";
    // The comparison line first, then the grid's art rows.
    std::vector<std::string> expected = {"  shadow texture 7 shadow_yard, 20 x 20, 1 levels, mean rgba 10 96 200 255"};
    // Agreement counts cells where grid and texture are both set or both clear: 400 - 160 - 150 +
    // 2 * overlap, or 90 + 2 * overlap. The overlaps are 100 as sampled, 10 mirrored in u, 60 in v
    // and 50 in both, giving 290, 110, 210 and 190.
    expected.push_back("    grid against texture 7: 400 cells (160 set, 400 inside the texture), agree 290 as sampled, 110 "
                       "mirrored in u, 210 in v, 190 in both; shadow texels on set cells 100/150, 10/150, 60/150, 50/150");
    // In the art, # is a set cell on a shadow texel, g a set cell alone, t a shadow texel alone
    // and a dot neither. Row 15 is the one row where the grid's last set row meets the lower
    // shadow patch.
    for (int r = 0; r < 20; ++r)
        expected.push_back("      " + (r < 10 ? top : r < 15 ? middle : r == 15 ? edge : bottom));
    ASSERT_EQ(lines.size(), expected.size() + 3);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + long(expected.size())), expected);
    // 21 x 20: the comparison (the 21st column lies outside the texture) and no art; the texture is
    // not described again. 150 x 1: 120 characters of art.
    EXPECT_EQ(lines[expected.size()].rfind("    grid against texture 7: 420 cells (160 set, 400 inside the texture)", 0),
              0u)
        << lines[expected.size()];
    EXPECT_EQ(lines[expected.size() + 1].rfind("    grid against texture 7: 150 cells (10 set, 20 inside", 0), 0u)
        << lines[expected.size() + 1];
    // The ten set cells lie on the shadow of the texture's top row. Cells from 20 on are outside
    // the texture and drawn as dots.
    EXPECT_EQ(lines[expected.size() + 2], "      ##########" + std::string(110, '.'));
}

TEST_F(ScenefxShadowTextureTest, TheDumpedTextureReadsBackAsTheLoggedSizeAndMeans)
{
    TempDir dir;
    hosttest::SetEnv("KELVANE_SCENEFX_DUMP", dir.path().c_str());
    const std::vector<std::string> lines = TextureLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "  shadow texture 7 shadow_yard, 20 x 20, 1 levels, mean rgba 10 96 200 255");
    // The BMP read with Python's struct: its size, the channel means by its masks and the green
    // of the top left, top right and bottom right texels (rows in the texture's order).
    const char* script = R"(
import struct, sys
b = open(sys.argv[1], 'rb').read()
off, = struct.unpack_from('<I', b, 10)
w, h, planes, bpp, comp = struct.unpack_from('<iiHHI', b, 18)
masks = struct.unpack_from('<IIII', b, 54) if comp in (3, 6) else (0xff0000, 0xff00, 0xff, 0xff000000)
rows = [b[off + y * w * 4: off + (y + 1) * w * 4] for y in range(abs(h))]
if h > 0: rows.reverse()
px = [[struct.unpack_from('<I', r, 4 * x)[0] for x in range(w)] for r in rows]
def ch(p, m):
    s = (m & -m).bit_length() - 1
    return (p & m) >> s
means = [round(sum(ch(p, m) for r in px for p in r) / (w * abs(h))) for m in masks]
g = masks[1]
print(w, abs(h), bpp, *means, ch(px[0][0], g), ch(px[0][w - 1], g), ch(px[-1][w - 1], g))
)";
    // The file name carries the texture id. In a BMP the pixel offset is at byte 10 and a positive
    // height means rows stored bottom up, so the script reverses those to compare in the texture's
    // order.
    SProcessResult r = RunPython({"-c", script, dir / "shadowtex_7.bmp"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Width, height and bits per pixel, then the four means, then the greens of three corners. The
    // corner values 255, 0, 255 would turn into 0, 255, 0 if the picture were flipped either way,
    // so they pin its orientation, which the means cannot.
    EXPECT_EQ(r.out, "20 20 32 10 96 200 255 255 0 255\n");
}

}  // namespace
}  // namespace kvntest
