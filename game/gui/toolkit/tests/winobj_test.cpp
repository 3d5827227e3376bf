// Window objects: the class-id table, the alignment offsets of the sixteen alignments, the
// placement against a numpy oracle, the cached placement and what invalidates it, an object of a
// scaled group drawn where its root transform puts it, draw-mode
// words and the blend bit, hit tests through groups, the save-game properties, and the sprite
// holder's pool.
#include "game/gui/toolkit/guiclasses.h"
#include "game/gui/toolkit/tests/guitestsupport.h"

#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zstream.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/cameraspace.h"
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/lineobj.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

namespace {

using kvntest::GuiTest;
using kvntest::SRecordingDrawBuffer;

TEST(GuiClassIds, UniqueAndAsRegisteredAndAsTheKitNamesThem)
{
    std::set<unsigned> ids;
    // insert reports false in its second member when the id is already in the set, so two classes
    // sharing a number fail with the name of the later one.
    for (unsigned i = 0; i < g_lGuiClassIdCount; ++i)
        EXPECT_TRUE(ids.insert(g_aGuiClassIds[i].m_lId).second) << g_aGuiClassIds[i].m_pName;
    struct {
        const char* name;
        unsigned key;
    } registered[] = {{"ZWINOBJ", ZWINOBJ::m_OldClassInfo.m_lKey},
                      {"ZCHAROBJ", ZCHAROBJ::m_OldClassInfo.m_lKey},
                      {"ZLINEOBJ", ZLINEOBJ::m_OldClassInfo.m_lKey},
                      {"ZWINGROUP", ZWINGROUP::m_OldClassInfo.m_lKey},
                      {"ZWINOBJSPRITEHOLDER", ZWINOBJSPRITEHOLDER::m_OldClassInfo.m_lKey}};
    // A name must give the same number through the table as the class registered for itself, and
    // the factory must be able to find a class under it; otherwise a scene file's id would not
    // lead to the class.
    for (auto& r : registered) {
        EXPECT_EQ(GuiClassId(r.name), r.key) << r.name;
        EXPECT_NE(ZGEOM::GetFactory().FindById(r.key), nullptr) << r.name;
    }
    // The scene kit writes scene files with the same numbers.
    const std::string program =
        "import sys\nsys.path.insert(0, sys.argv[1])\nimport scenekit\n"
        "for n in sys.argv[2:]:\n    print(n, scenekit.CLASSES.get(n, 0))\n";
    // With -c, Python puts the fixture path in argv[1] and the class names from argv[2] on. A name
    // the kit does not know prints 0, which then disagrees with a non-zero id in the table.
    std::vector<std::string> args = {"-c", program, kvntest::FixturePath("scenekit")};
    for (unsigned i = 0; i < g_lGuiClassIdCount; ++i)
        args.push_back(g_aGuiClassIds[i].m_pName);
    kvntest::SProcessResult r = kvntest::RunPython(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string name;
    unsigned id = 0;
    int seen = 0;
    while (lines >> name >> id) {
        EXPECT_EQ(id, GuiClassId(name.c_str())) << name;
        ++seen;
    }
    // The loop above ends quietly at the first line it cannot parse, so the count is what catches
    // short or broken output.
    EXPECT_EQ(seen, int(g_lGuiClassIdCount));
}

class WinObj : public GuiTest {};

TEST_F(WinObj, TheSixteenAlignmentsThroughCalcCenSize)
{
    // One quad around (3, 2), 10 by 6: x from -2 to 8, y from -1 to 5. The centre is (3, -2)
    // (y turned down), the half-size (5, 3).
    auto* o = Make<ZWINOBJ>(m_pRoot, "Quad");
    Quads(o, {{3, 2, 10, 6}});
    float c[3], s[3];
    o->GetCen(c);
    o->GetSize(s);
    EXPECT_EQ(c[0], 3.0f);
    EXPECT_EQ(c[1], -2.0f);
    EXPECT_EQ(s[0], 5.0f);
    EXPECT_EQ(s[1], 3.0f);
    // Horizontal: left 5 + e - 3 -> 2; right -3 - (5 + e) -> floor(-8.0001) = -9; centre -3.
    // Vertical: top 3 + e + 2 -> 5; bottom 2 - (3 + e) -> -2; middle 2.
    const float x[16] = {2, -9, -3, 2, -9, -3, 2, -9, -3, 2, -9, -3, 0, 0, 0, 0};
    const float y[16] = {5, 5, 5, -2, -2, -2, 2, 2, 2, 0, 0, 0, 5, -2, 2, 0};
    // The tables run left, right, centre within each group of three, and top, bottom, middle from
    // group to group. Entries 9 to 11 have no vertical part, 12 to 14 no horizontal part, and 15
    // neither. Entry 4, for example, is right and bottom: (-9, -2).
    for (int a = 0; a < 16; ++a) {
        ZWINOBJ::SetAlignmentEnum(*o, a);
        EXPECT_EQ(o->GetAlignment(), ZWINOBJ::kAlignmentBytes[a]) << a;
        EXPECT_EQ(o->m_vAlignOffset[0], x[a]) << a;
        EXPECT_EQ(o->m_vAlignOffset[1], y[a]) << a;
    }
    ZWINOBJ::SetAlignmentEnum(*o, 16);
    EXPECT_EQ(o->GetAlignment(), 0x00) << "an alignment above 15 is ignored";
    // A scale of 2 doubles centre and size; an object without quads has no size.
    const float two[2] = {2.0f, 2.0f};
    o->SetAlignment(0x11);
    // SetScale must work the offset out again, not just store the scale. The centre becomes (6,
    // -4) and the half-size (10, 6), so left gives 10 + e - 6 -> 4 and top gives 6 + e + 4 -> 10.
    o->SetScale(two, false);
    EXPECT_EQ(o->m_vAlignOffset[0], 4.0f);
    EXPECT_EQ(o->m_vAlignOffset[1], 10.0f);
    o->RemoveGeometry();
    o->RecalcMaxMin();
    o->GetSize(s);
    EXPECT_LE(s[0], 1.0f / 8192.0f);
}

TEST_F(WinObj, PlacementAgainstTheOracle)
{
    kvntest::TempDir dir;
    const int kCases = 1000;
    kvntest::SProcessResult r =
        kvntest::RunPython({kvntest::FixturePath("winplace_oracle.py"), "124", std::to_string(kCases), dir / "p.bin"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string data;
    ASSERT_TRUE(kvntest::ReadFile(dir / "p.bin", &data));
    // A case is 21 floats, 84 bytes. The test reads the position from 0, the scale from 3, the
    // viewport from 5, the buffer's width and height from 9, the projection factor at 11, the
    // alignment offset from 12, the expected position from 14 and the expected scale from 17. A
    // change to this order must be made in the Python script as well.
    ASSERT_EQ(data.size(), size_t(kCases) * 21 * 4);
    auto* o = Make<ZWINOBJ>(m_pRoot, "Placed");
    int zeroScales = 0;
    for (int i = 0; i < kCases; ++i) {
        float f[21];
        std::memcpy(f, data.data() + size_t(i) * sizeof f, sizeof f);
        o->m_vScale[0] = f[3];
        o->m_vScale[1] = f[4];
        // The offset is written straight into the field so that the oracle's value is used, not
        // one derived from the object's quads, of which it has none.
        o->m_vAlignOffset[0] = f[12];
        o->m_vAlignOffset[1] = f[13];
        ZCameraSpace space;
        std::memcpy(space.m_aViewport, f + 5, 4 * sizeof(float));
        space.m_fProjFactor = f[11];
        SRecordingDrawBuffer buffer{int(f[9]), int(f[10])};
        // The matrices here keep the x axis in the last three elements and the z axis in the first
        // three, so this is the identity although its ones lie on the other diagonal. The x scale
        // therefore shows in element 6 and the y scale in element 4.
        const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        float pos[3], scale[3], mat[9];
        ASSERT_TRUE(o->CalcPosScale(&space, identity, f, pos, scale, mat, &buffer)) << i;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(pos[k], f[14 + k], 1e-5 * std::fmax(1.0f, std::fabs(f[14 + k]))) << i << " pos " << k;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(scale[k], f[17 + k], 1e-5 * std::fmax(1e-3f, std::fabs(f[17 + k]))) << i << " scale " << k;
        for (int k = 0; k < 2; ++k) {
            if (f[3 + k] == 0.0f) {
                EXPECT_EQ(pos[k], 0.0f) << "a zero scale places at 0";
                ++zeroScales;
            }
        }
    }
    // Zeros are counted per axis, so one case can add two. The bound makes sure the random cases
    // really reach the zero-scale rule above.
    EXPECT_GT(zeroScales, 50);
}

TEST_F(WinObj, AnEmptyViewportDrawsNothing)
{
    auto* o = Make<ZWINOBJ>(m_pRoot, "Quad");
    Quads(o, {{0, 0, 8, 8}});
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, at[3] = {100, 100, 0};
    struct {
        float viewport[4];
        float proj;
        size_t calls;
    } cases[] = {{{0, 0, 1, 1}, 256, 1}, {{0.5f, 0, 0.5f, 1}, 256, 0}, {{0, 0.5f, 1, 0.5f}, 256, 0},
                 {{0, 0, 1, 1}, 0, 0}};
    for (auto& c : cases) {
        ZCameraSpace space;
        std::memcpy(space.m_aViewport, c.viewport, sizeof c.viewport);
        space.m_fProjFactor = c.proj;
        SRecordingDrawBuffer buffer;
        // The object is reused from case to case, so it is marked as changed; otherwise the
        // placement cached in the first case could stand in for one computed from the new
        // viewport.
        o->m_nFlags |= ZWINOBJ::kFlagChanged;
        o->Draw(&buffer, &space, identity, at);
        EXPECT_EQ(buffer.m_Calls.size(), c.calls) << c.viewport[0] << c.viewport[1] << c.proj;
        for (auto& call : buffer.m_Calls)
            for (float v : call.rotation)
                EXPECT_TRUE(std::isfinite(v));
    }
}

TEST_F(WinObj, TheCachedPlacementAndWhatInvalidatesIt)
{
    auto* group = Make<ZWINGROUP>(m_pRoot, "Group");
    auto* o = Make<ZWINOBJ>(group, "Quad");
    Quads(o, {{0, 0, 8, 8}});
    ZCameraSpace space;
    space.m_fProjFactor = 256.0f;
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, at[3] = {100, 100, 0};
    SRecordingDrawBuffer buffer;
    o->Draw(&buffer, &space, identity, at);
    ASSERT_EQ(buffer.m_Calls.size(), 1u);
    EXPECT_EQ(buffer.m_Calls[0].priority, 16);
    EXPECT_EQ(buffer.m_Calls[0].id, int32_t(o->m_pPrimList[0]));
    // Element 6 carries the x scale, which makes it the witness for the rest of the test: a
    // recomputed placement changes it and a cached one leaves it alone.
    const float first = buffer.m_Calls[0].rotation[6];
    // A scale written past the setter keeps the cached placement...
    o->m_vScale[0] = 3.0f;
    o->Draw(&buffer, &space, identity, at);
    EXPECT_EQ(buffer.m_Calls[1].rotation[6], first);
    // ...which the parent group's move, the setters and a new draw position recompute.
    const float moved[3] = {4, 0, 0};
    group->SetPos(moved);
    o->Draw(&buffer, &space, identity, at);
    // The draw position passed in is the same as before, so the tripled value can come only from
    // the group's move discarding the cache, which at last brings in the scale of 3 written
    // earlier.
    EXPECT_NEAR(buffer.m_Calls[2].rotation[6], first * 3.0f, 1e-9);
    const float one[2] = {1, 1};
    o->SetScale(one, false);
    o->Draw(&buffer, &space, identity, at);
    EXPECT_NEAR(buffer.m_Calls[3].rotation[6], first, 1e-9);
    const float other[3] = {100, 100, 10};
    // The projection factor doubles together with the move, so that a recomputed scale differs
    // from the first one.
    space.m_fProjFactor = 512.0f;
    o->Draw(&buffer, &space, identity, other);
    EXPECT_NE(buffer.m_Calls[4].rotation[6], first);
    o->SetPriority(3);
    o->Draw(&buffer, &space, identity, other);
    EXPECT_EQ(buffer.m_Calls[5].priority, 3);
}

TEST_F(WinObj, AScaledGroupDrawsItsObjectsAtTheirRootPositionWithTheirOwnScale)
{
    // A group and its object both scaled by z (as a page zoomed with everything on it) draw the
    // object where its root transform puts it, with sprites z times an unscaled object's there.
    const float z = 0.69f;
    const float scaled[9] = {0, 0, 1, 0, z, 0, z, 0, 0};
    const float groupAt[3] = {-80, 10, 0}, localAt[3] = {150, 70, 0};
    auto* group = Make<ZWINGROUP>(m_pRoot, "Page");
    group->SetMat(scaled);
    group->SetPos(groupAt);
    auto* o = Make<ZWINOBJ>(group, "Column");
    o->SetMat(scaled);
    o->SetPos(localAt);
    Quads(o, {{0, 0, 8, 8}});
    auto* plain = Make<ZWINOBJ>(m_pRoot, "Plain");
    // By hand: x is -80 + 0.69 * 150 = 23.5 and y is 10 + 0.69 * 70 = 58.3. The group's scale acts
    // on the object's local position before the group's own position is added.
    const float rootAt[3] = {groupAt[0] + z * localAt[0], groupAt[1] + z * localAt[1], 0};
    plain->SetPos(rootAt);
    Quads(plain, {{0, 0, 8, 8}});
    // The alignment offset (which turns with the group) is not what this compares.
    for (ZWINOBJ* each : {o, plain})
        each->m_vAlignOffset[0] = each->m_vAlignOffset[1] = 0.0f;
    ZCameraSpace space;
    space.m_fProjFactor = 256.0f;
    SRecordingDrawBuffer buffer;
    o->DrawBufferViewUpdate(&buffer, &space);
    plain->DrawBufferViewUpdate(&buffer, &space);
    ASSERT_EQ(buffer.m_Calls.size(), 2u);
    const auto& drawn = buffer.m_Calls[0];
    const auto& expected = buffer.m_Calls[1];
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(drawn.position[k], expected.position[k], 1e-5f) << "position " << k;
    // The x and y rows are scaled by z once. Multiplying the group's matrix with the object's
    // would give 0.69 * 0.69 = 0.4761, and the sprites would come out too small. The first three
    // elements, the depth axis, stay as they are in the plain object.
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(drawn.rotation[k], expected.rotation[k] * (k < 3 ? 1.0f : z), 1e-7f) << "rotation " << k;
}

TEST_F(WinObj, DrawModeWordsAndTheBlendBit)
{
    auto* o = Make<ZWINOBJ>(m_pRoot, "Quad");
    const uint32_t words[8] = {0x16C010, 0x16C012, 0x16C010, 0x16C011, 0x16C010, 0x16C210, 0x16C211, 0x16C010};
    for (int mode = 0; mode < 8; ++mode)
        EXPECT_EQ(o->CalcDrawMode(mode, 255), words[mode]) << mode;
    // A mode beyond the eight in the table falls back to the plain word, even at alpha 0.
    EXPECT_EQ(o->CalcDrawMode(100, 0), 0x16C010u);
    o->m_lDrawMode = ZWINOBJ::DRAWMODE_ADD;
    EXPECT_EQ(o->GetDrawMode(), 0x16C012u);
    o->m_lDrawMode = 0x123456;
    EXPECT_EQ(o->GetDrawMode(), 0x123456u) << "a render word is kept as it is";
    o->m_lDrawMode = 0;
    Quads(o, {{0, 0, 8, 8}});
    const uint32_t prim = o->m_pPrimList[0];
    // Mode 0 stands for 0x16C010, and an alpha below 255 sets its lowest bit, the blend bit. The
    // prim's copy has 0xC000 combined in by OR; adding it would carry and give 0x178011.
    o->SetAlpha(100);
    EXPECT_EQ(o->m_lDrawMode, 0x16C011u);
    EXPECT_EQ(PrimField<uint32_t>(prim, 16), 0x16C011u) << "the prim keeps its 0xC000 (set, never carried)";
    // A word without them gets them on a prim whose word has bit 4; other prims take it as it is.
    o->SetDrawMode(0x123, -1);
    EXPECT_EQ(PrimField<uint32_t>(prim, 16), 0xC123u);
    // 0xC123 lacks bit 4, so the new word goes in without the extra bits. A second argument of 5
    // also sets the blend bit, giving 0x16C031, while the -1 in the next call leaves 0x10 without
    // it. The order of these calls matters, as each result depends on the word the one before
    // left.
    o->SetDrawMode(0x16C030, 5);
    EXPECT_EQ(PrimField<uint32_t>(prim, 16), 0x16C031u);
    o->SetDrawMode(0x10, -1);
    EXPECT_EQ(PrimField<uint32_t>(prim, 16), 0xC010u);
    o->SetDrawMode(0x16C011, -1);
    EXPECT_EQ(o->m_lColor, 0x64FFFFFFu);
    EXPECT_EQ(o->m_pElements[0].m_lColor, 0x64FFFFFFu);
    o->SetAlpha(255);
    EXPECT_EQ(o->m_lDrawMode, 0x16C010u) << "full alpha clears the blend bit again";
    EXPECT_EQ(o->m_pElements[0].m_lColor, 0xFFFFFFFFu);
    // Colours: the RGB form keeps the alpha, the alpha form takes the top byte.
    o->SetColor(0x00123456u);
    EXPECT_EQ(o->m_lColor, 0xFF123456u);
    o->SetColor(0x80ABCDEFu, true);
    EXPECT_EQ(o->m_nAlpha, 0x80);
    EXPECT_EQ(o->m_pElements[0].m_lColor, 0x80ABCDEFu);
    // Three floats of 0-255 through the packing factors just below 65536, 256 and 1.
    const float rgb[3] = {2.5f, 128.5f, 255.5f};
    // The fractions are dropped: 2.5, 128.5 and 255.5 become 0x02, 0x80 and 0xFF. The top byte is
    // the alpha of 0x80 from the call before, which this form keeps.
    o->SetColor(rgb);
    EXPECT_EQ(o->m_lColor, 0x800280FFu);
}

TEST_F(WinObj, HitTestsThroughGroups)
{
    auto* scene = Make<ZWINGROUP>(m_pRoot, "Scene");
    auto* back = Make<ZWINOBJ>(scene, "Back");
    auto* far = Make<ZWINOBJ>(scene, "Far");
    auto* near = Make<ZWINOBJ>(scene, "Near");
    auto* skipped = Make<ZWINGROUP>(scene, "Skipped");
    auto* hidden = Make<ZWINOBJ>(skipped, "Inside");
    for (ZWINOBJ* o : {back, far, near, hidden}) {
        Quads(o, {{0, 0, 40, 40}});
        o->SetAlignment(0);
        o->SetType(1);
        o->SetPos(256.0f, 224.0f, 0.0f);
    }
    // This must follow the loop, which gives all four objects type 1 and the same place. A smaller
    // z is nearer here: Back at -5 is nearest but has the background type, then come Inside at -4,
    // Near at 4 and Far at 10.
    back->SetType(0x80);
    back->SetPos(256.0f, 224.0f, -5.0f);
    far->SetPos(256.0f, 224.0f, 10.0f);
    near->SetPos(256.0f, 224.0f, 4.0f);
    hidden->SetPos(256.0f, 224.0f, -4.0f);
    skipped->m_GeomControl |= ZWINGROUP::kSkipHitTest;
    auto hit = [&](float x, float y) {
        SMouseColi coli;
        // The point is passed as the offset from (256, 224), where the objects sit. With a
        // half-size of 20, (270, 210) is 14 away on both axes and hits, while (300, 224) is 44
        // away in x and misses.
        const float p[3] = {256.0f - x, 224.0f - y, 0.0f};
        const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        scene->GetMouseColi(&coli, p, identity);
        return coli.m_rHit;
    };
    // A point on all of them: the nearest that is not background, the skipped group ignored.
    EXPECT_EQ(hit(256, 224), near->GetRef());
    EXPECT_EQ(hit(270, 210), near->GetRef());
    EXPECT_EQ(hit(300, 224), 0u) << "outside the boxes";
    near->Hide(true);
    EXPECT_EQ(hit(256, 224), far->GetRef());
    skipped->m_GeomControl &= uint16_t(~ZWINGROUP::kSkipHitTest);
    EXPECT_EQ(hit(256, 224), hidden->GetRef());
    // Without quads nothing is hit.
    hidden->RemoveGeometry();
    far->RemoveGeometry();
    // Back still has its quads and lies under the point, so this also shows that a background
    // object is not reported as the hit even when nothing else is there.
    EXPECT_EQ(hit(256, 224), 0u);
}

TEST_F(WinObj, SaveGameFieldsAndTheLoadedPriority)
{
    auto* o = Make<ZWINOBJ>(m_pRoot, "Saved");
    // The fields are written past the setters so that each holds a value a new object would not
    // have by chance, and so that the priority of 40 and the bare mode number 3 reach the stream
    // unaltered.
    o->m_lColor = 0x40102030u;
    o->m_lDrawMode = 3;
    o->m_vScale[0] = 2.0f;
    o->m_vAlignOffset[1] = -7.0f;
    o->m_nAlignment = 0x24;
    o->m_nType = 4;
    o->m_nAlpha = 0x40;
    o->m_nPriority = 40;
    o->m_nFlags |= ZWINOBJ::kFlagStaticSprites;
    kvntest::StringOutput out;
    {
        ZPackedOutput stream(out, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME, false);
        // Loading below must call LoadObject and LoadSave in this same order, since the two parts
        // follow each other in one stream. The block ends the stream before its bytes are read
        // back.
        o->SaveObject(stream);
        o->LoadSave(stream, true);
        stream.End();
    }
    auto* loaded = Make<ZWINOBJ>(m_pRoot, "Loaded");
    kvntest::StringInput source(out.data);
    ZInputStream in(source);
    ZPackedInput stream(in, nullptr);
    loaded->LoadObject(stream);
    loaded->LoadSave(stream, false);
    // The mode number 3 and the priority are checked after this call, when loading is complete: 3
    // then reads as the word 0x16C011 and 40 as 16.
    EXPECT_TRUE(loaded->PostLoad(stream));
    EXPECT_EQ(loaded->m_lColor, 0x40102030u);
    EXPECT_EQ(loaded->GetDrawMode(), 0x16C011u) << "TRANS";
    EXPECT_EQ(loaded->m_vScale[0], 2.0f);
    EXPECT_EQ(loaded->m_vAlignOffset[1], -7.0f);
    EXPECT_EQ(loaded->m_nAlignment, 0x24);
    EXPECT_EQ(loaded->m_nType, 4);
    EXPECT_EQ(loaded->m_nAlpha, 0x40);
    EXPECT_EQ(loaded->m_nPriority, 16) << "a loaded priority above 16 is clamped";
    EXPECT_TRUE(loaded->m_nFlags & ZWINOBJ::kFlagStaticSprites);
    loaded->m_nFlags &= uint8_t(~ZWINOBJ::kFlagStaticSprites);
    o->m_nFlags &= uint8_t(~ZWINOBJ::kFlagStaticSprites);
}

TEST_F(WinObj, RebuildsReusePooledPrims)
{
    ZWINOBJSPRITEHOLDER* holder = Holder();
    auto* o = Make<ZWINOBJ>(m_pRoot, "Text");
    Quads(o, {{0, 0, 8, 8}, {8, 0, 8, 8}}, 4);
    const uint32_t made = PrimsMade();
    // The texture runs from 3 to 7, so a reused prim must take on new contents and not just be
    // handed back. The last round, i = 999, gives 3 + 4 = 7, the texture expected below.
    for (int i = 0; i < 1000; ++i)
        Quads(o, {{0, 0, 8, 8}}, uint16_t(3 + i % 5));
    EXPECT_EQ(PrimsMade(), made) << "1,000 rebuilds make no prim";
    EXPECT_EQ(o->GetTexture(0), 7);
    // A reused record is what a new one would be.
    const uint32_t fresh = m_pStore->CreateSpriteArray(7, o->GetDrawMode() | 0xC000, 5, false);
    EXPECT_EQ(std::memcmp(m_pStore->GetPrimData(fresh), m_pStore->GetPrimData(o->m_pPrimList[0]), 20), 0);
    // A removed object's prims wait in the pool.
    const int before = holder->m_FreeSpriteArrays.Count();
    o->RemoveGeometry();
    EXPECT_EQ(holder->m_FreeSpriteArrays.Count(), before + 1);
    EXPECT_EQ(o->m_nSpriteArrays, 0);
    // A prim is pooled once, and only a sprite-array record (prims set with SetPrim may be
    // shared by several arrays, or be no sprite array at all).
    const uint32_t spare = o->CreateSpriteArray(3, 0, 5);
    // The count is read after the creation because that may itself take a prim from the pool.
    // Freeing the same prim twice must then add one entry; two would let a pair of objects share
    // and overwrite one record.
    const int taken = holder->m_FreeSpriteArrays.Count();
    o->FreeSpriteArray(spare);
    o->FreeSpriteArray(spare);
    EXPECT_EQ(holder->m_FreeSpriteArrays.Count(), taken + 1);
    o->FreeSpriteArray(Kit("coli"));
    EXPECT_EQ(holder->m_FreeSpriteArrays.Count(), taken + 1);
    EXPECT_NE(o->CreateSpriteArray(3, 0, 5), Kit("coli"));
    EXPECT_NE(o->CreateSpriteArray(3, 0, 5), Kit("coli"));
    // Without a holder, prims are made and not pooled.
    holder->Delete();
    EXPECT_EQ(ZWINOBJSPRITEHOLDER::GetFreeSpriteArraysList(), nullptr);
    const uint32_t unpooled = PrimsMade();
    // With a pool the removed object's prim would be used again and the count would stand still;
    // without one, the rebuild has to make exactly one new prim.
    Quads(o, {{0, 0, 8, 8}});
    EXPECT_EQ(PrimsMade(), unpooled + 1);
}

TEST_F(WinObj, ASecondHolderLeavesTheFirst)
{
    ZWINOBJSPRITEHOLDER* first = Holder();
    ZWINOBJSPRITEHOLDER* second = Make<ZWINOBJSPRITEHOLDER>(m_pRoot, "Second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ZWINOBJSPRITEHOLDER::SceneHolder(), first);
    // The second holder goes first, while the other is still registered. A holder must clear the
    // scene's value only if it is the registered one, or objects would lose their pool here.
    second->Delete();
    EXPECT_EQ(ZWINOBJSPRITEHOLDER::SceneHolder(), first) << "the unused one does not take the value away";
    first->Delete();
    EXPECT_EQ(ZWINOBJSPRITEHOLDER::SceneHolder(), nullptr);
}

TEST_F(WinObj, GroupsPassTextAndAlphaToTheirLastChildren)
{
    auto* group = Make<ZWINGROUP>(m_pRoot, "Group");
    // The order of creation matters: the walk starts at the last child, so Text and Picture are
    // reached before Inner stops it. Made last, Inner would keep the values from both.
    auto* inner = Make<ZWINGROUP>(group, "Inner");
    auto* picture = Make<ZWINOBJ>(group, "Picture");
    auto* text = Make<ZCHAROBJ>(group, "Text");
    auto* deep = Make<ZCHAROBJ>(inner, "Deep");
    group->SetText("hello");
    group->SetAlpha(0x1A0);
    group->SetLineSpacing(3);
    EXPECT_STREQ(text->GetText(), "hello");
    EXPECT_STREQ(deep->GetText(), "") << "the walk stops at the first group child";
    // Alpha is kept in one byte, so 0x1A0 arrives as 0xA0.
    EXPECT_EQ(picture->m_nAlpha, 0xA0);
    EXPECT_EQ(text->m_nAlpha, 0xA0);
    EXPECT_EQ(text->m_iLineSpacing, 3);
    // The box of the visible children, each moved by its position.
    Quads(picture, {{0, 0, 10, 10}});
    // Alignment 0 takes the offset out of the box, which leaves the centre at the position (100,
    // 50) and the half-size at 5. Text and Inner are hidden so that Picture alone counts.
    picture->SetAlignment(0);
    picture->SetPos(100.0f, 50.0f, 0.0f);
    text->Hide(true);
    inner->Hide(true);
    float c[3], s[3];
    group->CalcRealCenSize(c, s);
    EXPECT_EQ(c[0], 100.0f);
    EXPECT_EQ(c[1], 50.0f);
    EXPECT_EQ(s[0], 5.0f);
    picture->Hide(true);
    group->CalcRealCenSize(c, s);
    // With no visible child the size stays at its negative starting value, which tells an empty
    // group from one whose box has size 0.
    EXPECT_EQ(s[0], -1e38f) << "an empty group";
}

}  // namespace
