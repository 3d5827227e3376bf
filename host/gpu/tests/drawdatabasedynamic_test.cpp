// The desktop draw database's dynamic update without a GPU: the light trace on the call the
// switch names, the flip callbacks after the frame's dynamic update on a desktop render only,
// the boned geoms' bounds and environment target, and the water patches of water prims.
#include "engine/foundation/envswitch.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/lightrecord.h"
#include "engine/render/tests/drawscenesupport.h"
#include "engine/render/viewentries.h"
#include "engine/render/watermanager.h"
#include "host/gpu/drawdatabaseframe.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/renderdllsdl.h"
#include "host/gpu/rendersdl.h"
#include "host/gpu/tests/desktopdrawtest.h"
#include "host/gpu/waterpatches.h"

#include <SDL3/SDL_log.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace kvntest;

namespace dbdyntest {

// Checks the draw database's per-frame dynamic work by its side effects: log lines, callback
// counts, bounding boxes and water patch links. Light tracing is observed by swapping SDL's log
// function for one that appends to the vector this pointer names, as the callback is a plain
// function. The database tests notify geoms or lights first, then call UpdateDynamic, UpdateLight
// or PrimInstanceCreate, and read the entries or global counters afterwards. The flag
// m_bDynamicUpdated decides whether a dynamic update does its work or just clears the flag, so
// some tests set it by hand. The water manager, the environment switch and the render list are
// shared state and are put back after use.
std::vector<std::string>* s_pLines = nullptr;

// Copies the text, since the message belongs to SDL and need not outlive the call. Category and
// priority are ignored; callers filter by prefix instead.
void Capture(void*, int, SDL_LogPriority, const char* message)
{
    if (s_pLines)
        s_pLines->push_back(message);
}

// SDL's log goes into `lines` while it lives.
class SLogCapture {
public:
    // The old function and its data are fetched before they are replaced, or the destructor could
    // not restore them. One capture may live at a time, because the line pointer is shared.
    explicit SLogCapture(std::vector<std::string>* lines)
    {
        SDL_GetLogOutputFunction(&m_pSaved, &m_pSavedData);
        s_pLines = lines;
        SDL_SetLogOutputFunction(Capture, nullptr);
    }
    ~SLogCapture()
    {
        // Logging goes back to the old function before the pointer is cleared, so no later message
        // arrives in the vector.
        SDL_SetLogOutputFunction(m_pSaved, m_pSavedData);
        s_pLines = nullptr;
    }

private:
    SDL_LogOutputFunction m_pSaved = nullptr;
    void* m_pSavedData = nullptr;
};

std::vector<std::string> Starting(const std::vector<std::string>& lines, const char* prefix)
{
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (l.rfind(prefix, 0) == 0)
            out.push_back(l);
    }
    return out;
}

class DrawDatabaseDynamicUpdate : public DesktopDrawTest {
protected:
    // Closes the desktop draw itself and then goes straight to DrawSceneTest's teardown, past that
    // of DesktopDrawTest. The switch is forgotten after the variable is removed, so a later test
    // does not see the traced call number.
    void TearDown() override
    {
        CloseDesktopDraw();
        WaterManagerReplace(nullptr);
        unsetenv("KELVANE_TRACE_LIGHTS");
        EnvSwitchForget();
        DrawSceneTest::TearDown();
    }
    // A light geom at `position` with the identity rotation, registered as in use.
    ZLightDrawEntry* Lamp(const char* name, uint32_t record, const float* position)
    {
        STestLight* lamp = Light(m_pRoot, name);
        lamp->m_pBaseGeom->m_lPrim = record;
        const float rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        SetMatPos(lamp, rows, position);
        return m_pSdl->OnLightNotify(lamp->m_pBaseGeom);
    }
};

TEST_F(DrawDatabaseDynamicUpdate, TheLightTraceLogsEveryLightInUseOnTheNamedCallOnly)
{
    const float at[3] = {100, -20, 35};
    // The arguments are type, near, far, colour and intensity, as the expected lines show: type 0,
    // range 10..500, colour 112233, times 2.50.
    const uint32_t spot = LightPrim(0, 10, 500, 0x00112233, 2.5f);
    SetField(spot, 14, uint16_t(0x8));
    // The outer angle is stored before the inner one, but the trace prints the inner first: cone
    // 0.400..0.800.
    SetField(spot, 44, 0.8f);   // fall-off (outer)
    SetField(spot, 48, 0.4f);   // hot spot (inner)
    ZLightDrawEntry* first = Lamp("Spot", spot, at);
    ZLightDrawEntry* second = Lamp("Bulb", LightPrim(1, 0, 250, 0xff00ff80, 1.0f), at);
    ZLightDrawEntry* third = Lamp("Sky", LightPrim(3, 7, 9, 0x00000001, 0.5f), at);
    ASSERT_TRUE(first && second && third);
    // Geom control words as the scene set them; the axis is the light matrix's first row.
    auto line = [&](const char* head, const ZLightDrawEntry* e, const char* tail) {
        char text[320];
        std::snprintf(text, sizeof text, "%s geom 0x%x %s", head, e->m_pLight->m_lControl, tail);
        return std::string(text);
    };
    // The top colour byte is dropped, so 0xff00ff80 prints as 00ff80. The type 3 light prints
    // range 0..0 although its record says 7 and 9. Identity rotation gives the axis 0 0 1, because
    // the stored matrix begins with the z row.
    const std::vector<std::string> expected = {
        line("light: Spot type 0 control 0x8", first,
             "colour 112233 x 2.50 range 10..500 cone 0.400..0.800 at 100 -20 35 axis 0.00 0.00 1.00"),
        line("light: Bulb type 1 control 0x0", second,
             "colour 00ff80 x 1.00 range 0..250 cone 0.000..0.000 at 100 -20 35 axis 0.00 0.00 1.00"),
        line("light: Sky type 3 control 0x0", third,
             "colour 000001 x 0.50 range 0..0 cone 0.000..0.000 at 100 -20 35 axis 0.00 0.00 1.00"),
    };

    // The call after next is traced, even one that only clears the frame's flag.
    const uint32_t traced = ZOldDrawSDL::DynamicCallCount() + 1;
    setenv("KELVANE_TRACE_LIGHTS", std::to_string(traced).c_str(), 1);
    // The switch value is remembered once read, so it must be forgotten after the variable
    // changes.
    EnvSwitchForget();
    std::vector<std::string> lines;
    {
        SLogCapture capture(&lines);
        m_pSdl->UpdateDynamic();
        EXPECT_TRUE(Starting(lines, "light: ").empty()) << "not the named call";
        // With the flag already set, the next call does no update work, which shows that tracing
        // depends on the call number and not on that work.
        m_pSdl->m_bDynamicUpdated = 1;
        const uint32_t runs = m_pSdl->m_lDynamicUpdates;
        m_pSdl->UpdateDynamic();
        EXPECT_EQ(m_pSdl->m_lDynamicUpdates, runs) << "only the flag was cleared";
        EXPECT_EQ(Starting(lines, "light: "), expected);
        // Empties the vector so that lines from the third call would stand out.
        lines.clear();
        m_pSdl->UpdateDynamic();
    }
    EXPECT_TRUE(Starting(lines, "light: ").empty()) << "one call only";

    // A light left out of use is not traced; an unnamed one shows as <NONAME>.
    char text[320];
    // The intensity is left at its default, which the line shows as x 0.00.
    SLightRecord record;
    record.m_bKind = 2;
    record.m_fNear = 1;
    record.m_fFar = 2;
    record.m_fHotSpot = 0.25f;
    record.m_fFallOff = 0.5f;
    record.m_lColor = 0xAB123456;
    const float position[3] = {1.4f, 2.6f, -3.5f};
    const float matrix[9] = {0.6f, 0.8f, 0, 0, 0, 1, 1, 0, 0};
    // Position is rounded to whole numbers, so 1.4, 2.6 and -3.5 print as 1, 3 and -4. The axis is
    // the first three floats of the matrix, and the null name takes the placeholder.
    DrawLightTraceLine(text, sizeof text, nullptr, record, 0x40, position, matrix);
    EXPECT_STREQ(text, "light: <NONAME> type 2 control 0x0 geom 0x40 colour 123456 x 0.00 range 1..2 cone "
                       "0.250..0.500 at 1 3 -4 axis 0.60 0.80 0.00");
}

struct SFlipWitness {
    const ZOldDrawSDL* m_pDraw;
    uint32_t m_lCalls = 0;
    uint32_t m_lDynamicUpdatesSeen = 0;
    uint8_t m_bFlagSeen = 0;
};

// Calls add up, but the other two fields are overwritten, so they hold what the last callback saw
// while UpdateLight was still running.
void Witness(void* data)
{
    auto* w = static_cast<SFlipWitness*>(data);
    ++w->m_lCalls;
    w->m_lDynamicUpdatesSeen = w->m_pDraw->m_lDynamicUpdates;
    w->m_bFlagSeen = w->m_pDraw->m_bDynamicUpdated;
}

TEST_F(DrawDatabaseDynamicUpdate, FlipCallbacksRunAfterTheFramesDynamicUpdateOnADesktopRenderOnly)
{
    ZRender* saved = m_pSys->m_pRenderList;
    ZRenderSDL desktop;
    SFlipWitness witness{m_pSdl};
    // Queued directly on the desktop render while that is not yet the system's render, so the
    // first UpdateLight has a callback it could wrongly run.
    ASSERT_TRUE(desktop.AddFlipCallBack(Witness, &witness));

    // The system's render is not a desktop render: the relighting runs no callbacks, and none
    // can be queued through it.
    m_pSys->m_pRenderList = m_pRender;
    EXPECT_FALSE(AddRenderFlipCallBack(Witness, &witness));
    m_pSdl->UpdateLight();
    EXPECT_EQ(witness.m_lCalls, 0u);

    m_pSys->m_pRenderList = &desktop;
    EXPECT_TRUE(AddRenderFlipCallBack(Witness, &witness));
    const uint32_t before = m_pSdl->m_lDynamicUpdates;
    m_pSdl->UpdateLight();
    // The desktop render is a local, so the saved list goes back before it is destroyed.
    m_pSys->m_pRenderList = saved;
    EXPECT_EQ(witness.m_lCalls, 2u) << "both queued callbacks, once";
    // The counter is read inside the callback, so before + 1 proves the order and not just that
    // both things happened.
    EXPECT_EQ(witness.m_lDynamicUpdatesSeen, before + 1) << "the frame's dynamic update ran first";
    EXPECT_EQ(witness.m_bFlagSeen, 1) << "and marked itself done for the frame";
}

TEST_F(DrawDatabaseDynamicUpdate, ABonedGeomTakesItsBoundsFromItsBoneModifier)
{
    ZLNKOBJ* body = Link("Body", 2);
    ZGeomDrawEntry* entry = m_pSdl->OnGeomNotify(body->m_pBaseGeom);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->m_pBoneBlock, nullptr);
    ZBoneModifyBase* modifier = LnkObjRenderFind(body)->m_pBoneModifier;
    const float centre[3] = {1, 2, 3}, half[3] = {4, 5, 6};
    std::memcpy(modifier->m_vBoneBoxCentre, centre, sizeof centre);
    std::memcpy(modifier->m_vBoneBoxHalf, half, sizeof half);
    // A set flag would make the next call clear it and skip the bounds, so it is cleared first.
    m_pSdl->m_bDynamicUpdated = 0;
    m_pSdl->UpdateDynamic();
    const auto* box = static_cast<const float*>(entry->BoundingBox());
    // The box holds the centre in floats 0 to 2 and the half size in 4 to 6. Floats 3 and 7 are
    // padding for this check and are not compared.
    EXPECT_EQ(std::vector<float>(box, box + 3), std::vector<float>(centre, centre + 3));
    EXPECT_EQ(std::vector<float>(box + 4, box + 7), std::vector<float>(half, half + 3));
    m_pSdl->Leave(entry);
}

TEST(DrawDatabaseFrame, TheBoneEnvironmentTargetScalesByTheLightScaleUnlessTheLightKeepsItsIntensity)
{
    // Channels 100, 50 and 10 in the packed colour's 7-bit fields.
    const uint32_t colour = (100u << 17) | (50u << 9) | (10u << 1) | 0x01010101u;
    struct SCase {
        float intensity;
        uint8_t scale;
        bool fixed;
        float expected[3];
    } cases[] = {
        {2.0f, 255, false, {200, 100, 20}},
        {2.0f, 51, false, {40, 20, 4}},
        {2.0f, 51, true, {200, 100, 20}},
        {0.0f, 51, true, {0, 0, 0}},
        {-1.0f, 255, false, {-100, -50, -10}},
    };
    for (const SCase& c : cases) {
        float out[3];
        DrawBoneEnvironmentTarget(c.intensity, colour, c.scale, c.fixed, out);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out[k], c.expected[k], 1e-4f) << c.intensity << " " << int(c.scale) << " " << c.fixed;
    }
}

TEST_F(DrawDatabaseDynamicUpdate, AWaterPrimsInstanceStandsOrFallsWithItsPatch)
{
    // A water prim whose data handle names its water record: 300 x 4 segments of a 600 x 40
    // surface, offset (5, 99, -7), wave 0 of length 50 and speed 3.
    const uint32_t data = Prim(0, 196);
    SetField(data, 56, int32_t(300));
    SetField(data, 60, int32_t(4));
    SetField(data, 64, 600.0f);
    SetField(data, 68, 40.0f);
    SetField(data, 72, 5.0f);
    SetField(data, 76, 99.0f);
    SetField(data, 80, -7.0f);
    SetField(data, 88 + 8, 3.0f);
    SetField(data, 88 + 12, 50.0f);
    const uint32_t water = Prim(11, 80);
    SetField(water, 24, data);
    // This data block ends at byte 120, too short for the water record, while the prim naming it
    // is otherwise of the same kind.
    const uint32_t shortData = Prim(0, 120);
    const uint32_t shortRecord = Prim(11, 80);
    SetField(shortRecord, 24, shortData);
    STestGeom* pond = Plain("Pond", water);
    const float rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float at[3] = {10, 20, 30};
    SetMatPos(pond, rows, at);
    pond->m_pBaseGeom->m_lPrim = water;
    ZGeomDrawEntry* entry = m_pSdl->OnGeomNotify(pond->m_pBaseGeom);
    ASSERT_NE(entry, nullptr);
    auto* prim = reinterpret_cast<SPrims*>(g_apPrimHandleToPointerTable[water]);
    ZPrimInstDrawEntry a, b, c;
    a.m_pGeomEntry = b.m_pGeomEntry = c.m_pGeomEntry = entry;

    EXPECT_FALSE(m_pSdl->PrimInstanceCreate(&a, prim, entry)) << "no water manager";
    // An instance is also freed after a failed create, which must leave the link count at 0.
    m_pSdl->PrimInstanceFree(&a);
    EXPECT_EQ(WaterLinkCount(), 0u);

    // Room for two patches, so that a third instance runs into the limit.
    WaterManagerReplace(new ZWaterManager(2));
    ASSERT_TRUE(m_pSdl->PrimInstanceCreate(&a, prim, entry));
    // Starts as true so that the false checked below must have been written by the call.
    bool pc = true;
    const SWaterPatchInst* patch = WaterPatchFor(&a, &pc);
    ASSERT_NE(patch, nullptr);
    EXPECT_FALSE(pc) << "no PC extension without PC data";
    EXPECT_EQ(patch->m_iCellsX, 255) << "segments are clamped";
    EXPECT_EQ(patch->m_iCellsZ, 4);
    // The cell size uses the clamped count, 600 / 255 or about 2.35, so the surface keeps its full
    // width. In z it is 40 / 4 = 10.
    EXPECT_FLOAT_EQ(patch->m_fCellSizeX, 600.0f / 255.0f);
    EXPECT_FLOAT_EQ(patch->m_fCellSizeZ, 10.0f);
    // The geom's position plus the record's offset gives 10 + 5 = 15 in x and 30 - 7 = 23 in z.
    // The height is the geom's own 20, without the 99.
    EXPECT_FLOAT_EQ(patch->m_fOriginX, 15.0f);
    EXPECT_FLOAT_EQ(patch->m_fHeight, 20.0f) << "the record's y offset is not applied";
    EXPECT_FLOAT_EQ(patch->m_fOriginZ, 23.0f);
    EXPECT_FLOAT_EQ(patch->m_afWaveFrequency[0], 2.0f * 3.14159265f / 50.0f);
    EXPECT_FLOAT_EQ(patch->m_afWaveSpeed[0], 3.0f);
    // A length of 0 must not be divided by, so the frequency stays 0.
    EXPECT_FLOAT_EQ(patch->m_afWaveFrequency[1], 0.0f) << "a wave without length stays still";

    // A prim that is not in the geom's chain, or whose water record is too short, gets none.
    EXPECT_FALSE(m_pSdl->PrimInstanceCreate(
        &b, reinterpret_cast<SPrims*>(g_apPrimHandleToPointerTable[shortRecord]), entry));
    m_pSdl->PrimInstanceFree(&b);
    // Now the short prim heads the geom's chain, so this refusal can come only from its short data
    // and not from a missing prim.
    pond->m_pBaseGeom->m_lPrim = shortRecord;
    EXPECT_FALSE(m_pSdl->PrimInstanceCreate(
        &b, reinterpret_cast<SPrims*>(g_apPrimHandleToPointerTable[shortRecord]), entry));
    m_pSdl->PrimInstanceFree(&b);
    pond->m_pBaseGeom->m_lPrim = water;

    ASSERT_TRUE(m_pSdl->PrimInstanceCreate(&b, prim, entry));
    // a and b hold both patches, so c is refused and adds no link.
    EXPECT_FALSE(m_pSdl->PrimInstanceCreate(&c, prim, entry)) << "the manager's two patches are in use";
    m_pSdl->PrimInstanceFree(&c);
    EXPECT_EQ(WaterLinkCount(), 2u);
    EXPECT_EQ(g_pWaterManager->m_iInUse, 2);

    // Freeing a gives its patch back and removes a's link alone; c can then take the free place.
    m_pSdl->PrimInstanceFree(&a);
    EXPECT_EQ(WaterPatchFor(&a, nullptr), nullptr);
    EXPECT_NE(WaterPatchFor(&b, nullptr), nullptr) << "the other link stays";
    EXPECT_EQ(g_pWaterManager->m_iInUse, 1);
    ASSERT_TRUE(m_pSdl->PrimInstanceCreate(&c, prim, entry)) << "the freed patch is taken again";
    m_pSdl->PrimInstanceFree(&b);
    m_pSdl->PrimInstanceFree(&c);
    EXPECT_EQ(g_pWaterManager->m_iInUse, 0);

    // A new manager starts without links.
    ASSERT_TRUE(m_pSdl->PrimInstanceCreate(&a, prim, entry));
    // The replacement comes while a is still linked. The links are dropped with the old manager,
    // and freeing a afterwards has to cope with having none.
    WaterManagerReplace(new ZWaterManager(1));
    EXPECT_EQ(WaterLinkCount(), 0u);
    m_pSdl->PrimInstanceFree(&a);
    m_pSdl->Leave(entry);
}

TEST(ViewWater, TheWaterRunIsTheLeadingWaterEntries)
{
    const SDrawSortEntry entries[] = {{0x0f00000bu, nullptr}, {0x0f00010bu, nullptr}, {0x0f000003u, nullptr},
                                      {0x0f00000bu, nullptr}};
    // The water entries here end in 0x0b. The run stops at the key ending in 0x03, so the fourth
    // entry is not counted although it is water.
    EXPECT_EQ(WaterRunLength(entries, 4), 2u);
    // The count also bounds the run: with a length of 1 the second water entry is not looked at.
    EXPECT_EQ(WaterRunLength(entries, 1), 1u);
    EXPECT_EQ(WaterRunLength(entries + 2, 2), 0u);
    EXPECT_EQ(WaterPcRunLength(entries, 4), 0u) << "console data: drawn in sort order";
}

}  // namespace dbdyntest
