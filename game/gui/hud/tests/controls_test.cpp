// The game's GUI controls and HUD sprites: the state colours of the game's graphics handler,
// the sprite-kind table (the scene's sprite creator's or the display's own), the fit of an item
// in front of a camera against a numpy oracle (refused for a zero field of view, pixel aspect
// or screen height) and the box of a geom without a box primitive.
#include "engine/render/primcontrol.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/gui/hud/gfxhandlertesker3.h"
#include "game/gui/hud/guitool.h"
#include "game/gui/hud/infodisplay.h"
#include "game/gui/hud/weapondisplay.h"
#include "game/gui/hud/osd.h"
#include "game/gui/hud/spritecreator.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL_log.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds the controls under the fixture's root geom and checks them by calling their methods
// directly and reading their fields back, without drawing a frame. Some of what they use is
// process-wide: the current sprite creator, the render pointer and SDL's log output. So the order
// of calls matters. A creator has to run ClassInit before a display can take its table, and
// whatever a test swaps in is put back before the locals behind it go away.
class HudControls : public kvntest::GeomTest {};

TEST_F(HudControls, StateColoursOfTheGamesHandler)
{
    auto* handler = static_cast<CGfxHandlerTesker3*>(m_pRoot->CreateGeom("Gfx", CGfxHandlerTesker3::kClass, false));
    ASSERT_NE(handler, nullptr);
    // Six distinct colours, so a returned colour names the slot it was read from: slot 0 holds
    // 0xff000001, slot 5 holds 0xff000006.
    for (int i = 0; i < 6; ++i)
        handler->m_alStateColours[i] = 0xff000000u + uint32_t(i + 1);
    // The state bits do not follow slot order: 2 reads slot 3, 0x20 slot 4 and 0x10 slot 5. States
    // 0x40 and 0 have no slot and give the fixed 0xffff9988, as a null handler does.
    const struct {
        uint32_t state, colour;
    } cases[] = {{1, 0xff000001}, {4, 0xff000002}, {8, 0xff000003}, {2, 0xff000004},
                 {0x20, 0xff000005}, {0x10, 0xff000006}, {0x40, 0xffff9988}, {0, 0xffff9988}};
    for (const auto& c : cases)
        EXPECT_EQ(TK3StateColor(handler, c.state), c.colour) << c.state;
    EXPECT_EQ(TK3StateColor(nullptr, 1), 0xffff9988u);
    auto* copy = static_cast<CGfxHandlerTesker3*>(m_pRoot->CreateGeom("Copy", CGfxHandlerTesker3::kClass, false));
    // The reference points at the handler itself, so after CopyData the copy must still name the
    // handler and not its own geom.
    handler->m_rSelectionFrame = ZGEOMREF(handler->GetRef());
    copy->CopyData(handler);
    EXPECT_EQ(copy->m_rSelectionFrame.m_rRef, handler->GetRef());
}

TEST_F(HudControls, TheDisplayTakesTheCreatorsTableOrBuildsItsOwn)
{
    auto* osd = static_cast<ZOSD*>(m_pRoot->CreateGeom("OSD", ZOSD::kClass, false));
    ASSERT_NE(osd, nullptr);
    // With a texture set for kind 5, the zero arrays expected below cannot be put down to an empty
    // texture table.
    osd->m_alTextures[5] = 7;
    osd->CreateSprites();  // no creator, no renderer: no arrays, no sizes
    for (const SHudSpriteKind& k : osd->m_aSpriteKinds)
        EXPECT_EQ(k.m_lArray, 0u);
    auto* creator = static_cast<ZSpriteCreator*>(m_pRoot->CreateGeom("Sprites", ZSpriteCreator::kClass, false));
    ASSERT_NE(creator, nullptr);
    // ClassInit makes this creator the current one, which the second CreateSprites call relies on
    // to find row 14.
    creator->ClassInit();
    EXPECT_EQ(ZSpriteCreator::Current(), creator);
    creator->m_aKinds[14] = {42, 64, 64};
    osd->CreateSprites();
    EXPECT_EQ(osd->m_aSpriteKinds[14].m_lArray, 42u);
    EXPECT_EQ(osd->m_aSpriteKinds[14].m_iWidth, 64);
    // The rows: kind 7 has none (flags 0, type 5); the overlay kinds are type 6 with their flags.
    uint32_t flags;
    uint8_t type;
    HudSpriteKindRow(7, &flags, &type);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(type, 5);
    HudSpriteKindRow(12, &flags, &type);
    EXPECT_EQ(flags, 0x1060000u);
    EXPECT_EQ(type, 6);
    // Deleting the creator must also clear Current(), or a later display would take its table from
    // a destroyed object.
    creator->Delete();
    EXPECT_EQ(ZSpriteCreator::Current(), nullptr);
}

// A sprite array names its texture in 16 bits: a scene's texture id above 0xFFFF is refused (the
// kind stays empty, no array is made from its low bits) with one line for the table, while the
// other kinds are built as before.
TEST_F(HudControls, TextureIdsWiderThanASpriteArrayTakesAreRefused)
{
    // Records each texture id it is asked for and returns 500 plus that id, so an array number in
    // the table tells its texture (12 gives 512) and is never 0, the value of an empty kind.
    class SRecordingPrims : public ZPrimControlBase {
    public:
        uint32_t CreateSpriteArray(uint16_t texture, uint32_t, uint8_t, bool) override
        {
            m_Textures.push_back(texture);
            return 500u + texture;
        }
        std::vector<unsigned> m_Textures;
    };
    std::vector<std::string> lines;
    SDL_LogOutputFunction oldOutput;
    void* oldData;
    SDL_GetLogOutputFunction(&oldOutput, &oldData);
    // The callback is a plain function pointer and cannot capture, so the vector travels as the
    // user pointer. The old output has to be restored before the vector is destroyed.
    SDL_SetLogOutputFunction(
        [](void* out, int, SDL_LogPriority, const char* text) { static_cast<std::vector<std::string>*>(out)->push_back(text); },
        &lines);
    ZRenderBaseDll render;
    auto* prims = new SRecordingPrims;
    render.m_pPrimControl = prims;
    ZRenderBaseDll* previous = g_pRenderDll;
    g_pRenderDll = &render;
    // Kinds not set below keep texture 0, and the two-element list expected later shows that they
    // ask for no array either.
    uint32_t textures[kHudSpriteKinds] = {};
    textures[5] = 0x10005u;   // low bits 5: once drawn as texture 5, measured as 0x10005
    textures[6] = 0x20007u;
    textures[8] = 0xFFFFu;    // the widest id a sprite array holds
    textures[11] = 12u;
    SHudSpriteKind table[kHudSpriteKinds];
    HudBuildSpriteKinds(textures, false, table);
    const std::vector<unsigned> made = prims->m_Textures;
    // The global points at a local object, so it is put back before the test returns.
    g_pRenderDll = previous;
    SDL_SetLogOutputFunction(oldOutput, oldData);

    EXPECT_EQ(made, (std::vector<unsigned>{0xFFFFu, 12u})) << "no array from a cut id";
    EXPECT_EQ(table[5].m_lArray, 0u);
    EXPECT_EQ(table[6].m_lArray, 0u);
    EXPECT_EQ(table[8].m_lArray, 500u + 0xFFFFu);
    EXPECT_EQ(table[11].m_lArray, 512u);
    int hud = 0;
    // Searching backwards from position 0 can only match at the start, so this counts lines with
    // the prefix. Two ids are refused, yet one line is expected.
    for (const std::string& line : lines)
        hud += line.rfind("hud: ", 0) == 0;
    EXPECT_EQ(hud, 1) << "one line for the table";
}

TEST_F(HudControls, FitInFrustumAgainstNumpy)
{
    // The distance is the larger of a height fit (a) and a width fit (b), times the margin f.
    // First case: t = tan 30° = 0.577, a = 5 + 1.333 * 20 / 0.577 = 51.2, b = 10 / 0.577 + 5 =
    // 22.3, so 51.2. With wide set, the larger of x and z counts as the width; in the third case b
    // = 40 / 0.414 + 30 = 126.6 decides.
    const std::string program = R"(
import numpy as np
cases = [((10, 20, 5), 60, 1.0, 4/3, 1.0, False), ((10, 20, 5), 60, 1.0, 4/3, 1.5, True),
         ((30, 5, 40), 45, 1.1, 16/9, 1.0, True), ((30, 5, 40), 90, 0.9, 16/9, 2.0, False)]
for h, fov, q, r, f, wide in cases:
    h = np.array(h, dtype=np.float64)
    t = np.tan(np.radians(fov) / 2)
    if wide:
        big = max(h[0], h[2])
        a = big + r * h[1] / (t * q); b = big / t + min(h[0], h[2])
    else:
        a = h[2] + r * h[1] / (t * q); b = h[0] / t + h[2]
    print(h[0], h[1], h[2], t, q, r, f, int(wide), f * max(a, b))
)";
    const kvntest::SProcessResult r = kvntest::RunPython({"-c", program});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    float h[3], t, q, ratio, f, d;
    int wide, seen = 0;
    while (lines >> h[0] >> h[1] >> h[2] >> t >> q >> ratio >> f >> wide >> d) {
        float got = -1;
        ASSERT_TRUE(ZGUITool::FitDistance(h, t, q, ratio, f, wide != 0, &got));
        // The tolerance grows with the distance, since the method works in floats and the oracle
        // in doubles.
        EXPECT_NEAR(got, d, 1e-3f * d) << seen;
        ++seen;
    }
    // Without this count, a script that printed nothing would pass with the loop never entered.
    EXPECT_EQ(seen, 4);
    const float half[3] = {1, 1, 1};
    // A value no fit would give, so the check after the three refusals shows that the output was
    // left untouched.
    float got = -1;
    EXPECT_FALSE(ZGUITool::FitDistance(half, 0.0f, 1.0f, 1.0f, 1.0f, false, &got)) << "zero field of view";
    EXPECT_FALSE(ZGUITool::FitDistance(half, 0.5f, 0.0f, 1.0f, 1.0f, false, &got)) << "zero pixel aspect";
    // An infinite ratio is what a width divided by a height of zero gives in floats.
    EXPECT_FALSE(ZGUITool::FitDistance(half, 0.5f, 1.0f, INFINITY, 1.0f, false, &got)) << "zero screen height";
    EXPECT_EQ(got, -1.0f);
    float out[3] = {9, 9, 9};
    const float screen[2] = {512, 0};
    EXPECT_FALSE(ZGUITool::FitInFrustum(out, half, nullptr, screen, 1.0f, false));
    EXPECT_EQ(out[0], 9.0f);
}

TEST_F(HudControls, AGeomWithoutABoxPrimitiveGivesAZeroBoxAtItsRootPosition)
{
    ZGROUP* parent = Group(m_pRoot, "Parent");
    // The parent's offset makes the root position (105, 6, 7) differ from the geom's own (5, 6,
    // 7), so returning the local position would fail.
    const float at[3] = {100, 0, 0};
    parent->SetPos(at);
    ZGEOM* geom = parent->CreateGeom("Thing", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    const float p[3] = {5, 6, 7};
    geom->SetPos(p);
    float c[3], s[3];
    ZGUITool::GetCenSize(geom, c, s);
    EXPECT_FLOAT_EQ(c[0], 105.0f);
    EXPECT_FLOAT_EQ(c[1], 6.0f);
    EXPECT_FLOAT_EQ(c[2], 7.0f);
    EXPECT_EQ(s[0], 0.0f);
    EXPECT_EQ(s[1], 0.0f);
    EXPECT_EQ(s[2], 0.0f);
}

}  // namespace

namespace {

// The tutorial's highlight reaches the displays the display's properties name.
TEST_F(HudControls, HighlightingAnElementDrivesTheDisplays)
{
    auto* osd = static_cast<ZOSD*>(m_pRoot->CreateGeom("OSD", ZOSD::kClass, false));
    ZGEOM* infoGeom = m_pRoot->CreateGeom("Info", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    ZGEOM* weaponGeom = m_pRoot->CreateGeom("Weapon", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    auto* info = static_cast<ZInfoDisplay*>(infoGeom->AddEvent("InfoDisplay"));
    auto* weapon = static_cast<ZWeaponDisplay*>(weaponGeom->AddEvent("WeaponDisplay"));
    ASSERT_NE(info, nullptr);
    ASSERT_NE(weapon, nullptr);
    // The references name the geoms, while the getters return the display events attached to them.
    osd->m_rInfoDisplay = ZGEOMREF(infoGeom->GetRef());
    osd->m_rWeaponDisplay = ZGEOMREF(weaponGeom->GetRef());
    ASSERT_EQ(osd->GetInfoDisplay(), info);
    ASSERT_EQ(osd->GetWeaponDisplay(), weapon);

    osd->EnableOSDElement(ZOSD::kElementInfo);
    EXPECT_GT(info->m_fMarkCurrent, 0.0f) << "the exclamation mark shows";
    // Choosing another element also undoes the previous one: the info display's mark must be gone
    // at once.
    osd->EnableOSDElement(ZOSD::kElementWeapon);
    EXPECT_EQ(info->m_fMarkCurrent, 0.0f);
    EXPECT_TRUE(weapon->m_bShowWeapon);
    EXPECT_EQ(weapon->m_iRounds, 6);
    EXPECT_EQ(weapon->m_iClips, 21);
    osd->EnableOSDElement(ZOSD::kElementNone);
    EXPECT_FALSE(weapon->m_bShowWeapon) << "no item in hand: the weapon display is cleared";
    osd->EnableOSDElement(ZOSD::kElementTutorialHint);
    EXPECT_TRUE(osd->m_bTutorialHintShown);
    EXPECT_TRUE(info->m_bHintShown);
    // A count of one also shows that the highlights above added no entries to the info list.
    osd->AddInfo("AllLevels/Info/Locked", 1);
    EXPECT_EQ(info->Count(), 1) << "infos reach the info display";
}

}  // namespace
