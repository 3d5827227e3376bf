// Gathering a geom's light set from its light list in a draw database with real light geoms,
// and the geom light-set cache across mesh-cache generations.
#include "host/gpu/gpulighting.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/tests/archivetestsupport.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/tests/drawscenesupport.h"
#include "host/disc.h"
#include "host/gpu/meshcache.h"
#include "host/settings.h"
#include "host/tests/hosttestsupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace kvntest;

namespace {

// Builds lights the way the scene does: a light record, a light geom that uses it, and an entry in
// the lit object's light list.
class GpuLightGather : public DrawSceneTest {
protected:
    // An omni light reaching `object`, colour 0x00RRGGBB, intensity `intensity`.
    STestLight* Omni(ZGEOM* object, const char* name, uint32_t colour, float intensity)
    {
        STestLight* l = Light(m_pRoot, name);
        const uint32_t h = LightPrim(1, 0, 1000, colour, intensity);
        SetField(h, 44, 1.0f);   // base attenuation
        l->m_pBaseGeom->m_lPrim = h;
        Reach(l, object);
        // Comes last, so the draw database is told of the light once its record and reach are set.
        m_pDraw->OnLightNotify(l->m_pBaseGeom);
        return l;
    }
    // The colour words of the set's lights, in order.
    static std::vector<uint32_t> Colours(const SLightSetSDL& set)
    {
        // Turns the float channels, held as 0 to 255, back into 0x00RRGGBB, so a whole set can be
        // compared with the colours given to Omni.
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < set.m_lCount; ++i) {
            const float* c = set.m_aLights[i].m_vByteColour;
            out.push_back((uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | uint32_t(c[2]));
        }
        return out;
    }
};

TEST_F(GpuLightGather, FifteenEligibleLightsGiveTheFirstTwelve)
{
    STestGeom* box = Plain("Box", Prim(0));
    ZGeomDrawEntry* e = m_pDraw->OnGeomNotify(box->m_pBaseGeom);
    ASSERT_NE(e, nullptr);
    std::map<std::string, uint32_t> colours;
    for (uint32_t i = 0; i < 15; ++i) {
        const std::string name = "L" + std::to_string(i);
        // Each light gets its own colour, from 0x100 for L0 to 0x10E for L14, so the colour tells
        // which light was gathered.
        colours[name] = 0x000100 + i;
        Omni(box, name.c_str(), colours[name], 1.0f);
    }
    // The order the light list gives.
    unsigned count = 0;
    // The expected order is read from the list itself and not assumed to be the order of creation.
    ZBaseGeom** members = m_pLights->UnfoldList(&count, box->m_pBaseGeom->ListId());
    ASSERT_EQ(count, 15u);
    std::vector<uint32_t> expected;
    for (unsigned i = 0; i < 12; ++i)
        expected.push_back(colours.at(members[i]->m_pName));
    SLightSetSDL set{};
    // A starting value other than 0 shows that the gather adds one to the serial rather than
    // setting it.
    set.m_lSerial = 7;
    LightsGather(m_pDraw, e, &set);
    EXPECT_EQ(set.m_lSerial, 8u);
    EXPECT_EQ(set.m_lCount, 12u);
    EXPECT_EQ(Colours(set), expected);
    EXPECT_EQ(set.m_aLights[0].m_bType, eLightOmni);
    EXPECT_FLOAT_EQ(set.m_aLights[0].m_fBase, 1.0f);
    // The range from 0 to 1000 given in Omni makes the slope -1 / 1000, so with base 1 a distance
    // of 250 gives 0.75.
    EXPECT_FLOAT_EQ(set.m_aLights[0].m_fFalloff, -1.0f / 1000.0f);
}

TEST_F(GpuLightGather, SkippedLightsAndNegativeIntensity)
{
    STestGeom* box = Plain("Box", Prim(0));
    ZGeomDrawEntry* e = m_pDraw->OnGeomNotify(box->m_pBaseGeom);
    ASSERT_NE(e, nullptr);
    STestLight* negative = Omni(box, "Dark", 0x101010, -1.0f);
    Omni(box, "Black", 0x000000, 1.0f);      // colour 0
    Omni(box, "Off", 0x202020, 0.0f);        // intensity 0
    STestLight* disabled = Omni(box, "Disabled", 0x303030, 1.0f);
    // Set after the light was announced, so the gather must respect a control word that changed
    // later.
    disabled->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlDisabled;
    Omni(box, "Lit", 0x404040, 1.0f);
    SLightSetSDL set{};
    LightsGather(m_pDraw, e, &set);
    // Five lights reach the box and one is left: the others fall out for negative intensity, black
    // colour, zero intensity and the disabled bit.
    EXPECT_EQ(Colours(set), std::vector<uint32_t>{0x404040});
    // The negative light is read only under PC lighting (a darkening light).
    ZLightDrawEntry* entry = static_cast<ZLightDrawEntry*>(m_pDraw->GetDrawIdEntry(negative->m_pBaseGeom->m_nDrawId));
    ASSERT_NE(entry, nullptr);
    SLightSetEntrySDL light{};
    // The fourth argument is what admits negative intensity; the record and the matrices are the
    // same in both calls.
    EXPECT_FALSE(LightsReadRecord(negative->m_pBaseGeom->m_lPrim, entry->m_Mat, entry->m_Pos, false, &light));
    EXPECT_TRUE(LightsReadRecord(negative->m_pBaseGeom->m_lPrim, entry->m_Mat, entry->m_Pos, true, &light));
    EXPECT_EQ(light.m_fIntensity, -1.0f);
    // A record shorter than its sub-type's size is no light.
    g_alPrimHandleToSizeTable[negative->m_pBaseGeom->m_lPrim] = 60;
    // The same call succeeded just before, so the shortened size alone makes it fail.
    EXPECT_FALSE(LightsReadRecord(negative->m_pBaseGeom->m_lPrim, entry->m_Mat, entry->m_Pos, true, &light));
}

TEST_F(GpuLightGather, TheSetCacheBelongsToOneMeshGeneration)
{
    STestGeom* box = Plain("Box", Prim(0));
    ZGeomDrawEntry* e = m_pDraw->OnGeomNotify(box->m_pBaseGeom);
    ASSERT_NE(e, nullptr);
    // The cache is global, so entries of earlier tests are dropped before anything is counted.
    LightsCacheClear();
    EXPECT_EQ(LightsForGeom(e), nullptr);
    SLightSetSDL* set = LightsStoreForGeom(e);
    ASSERT_NE(set, nullptr);
    // The set returned by the store call is the cached one itself: the count written here is read
    // back through LightsForGeom.
    set->m_lCount = 3;
    ASSERT_NE(LightsForGeom(e), nullptr);
    EXPECT_EQ(LightsForGeom(e)->m_lCount, 3u);
    LightsForgetGeom(e);
    EXPECT_EQ(LightsForGeom(e), nullptr);
    LightsStoreForGeom(e)->m_lCount = 4;
    // Clearing the meshes starts a new generation, which makes the set stored with count 4 stale
    // without touching it.
    MeshCacheClear(nullptr);
    EXPECT_EQ(LightsForGeom(e), nullptr);    // another generation
    // A stale entry is emptied when it is stored again, so the old count of 4 does not come back.
    EXPECT_EQ(LightsStoreForGeom(e)->m_lCount, 0u);   // cleared before storing
    // The stale entry was reused for the same geom, not joined by a second one.
    EXPECT_EQ(LightsCacheCount(), 1u);
    // Entries are looked up by draw entry, so none should outlive this fixture's geoms.
    LightsCacheClear();
}

TEST_F(GpuLightGather, PcLightingAddsColourBAndAllowsDarkeningUnlessConsoleRulesAreAsked)
{
    // Environment record: type 1, colour B (10, 20, 30) at 40, colour A (100, 100, 100) at 52,
    // intensity 2; its direction is the light entry's first matrix row.
    STestLight* env = Light(m_pRoot, "Env");
    const uint32_t h = LightPrim(3, 0, 0, 0x00FFFFFF, 2.0f);
    SetField(h, 36, uint32_t(1));
    const float colours[6] = {10, 20, 30, 100, 100, 100};
    // The first three floats go to offsets 40, 44 and 48 and the last three to 52, 56 and 60.
    for (int k = 0; k < 6; ++k)
        SetField(h, uint32_t(k < 3 ? 40 + 4 * k : 52 + 4 * (k - 3)), colours[k]);
    env->m_pBaseGeom->m_lPrim = h;
    ZLightDrawEntry light;
    light.m_pLight = env->m_pBaseGeom;
    // Element 1 is the y part of the first row, so the direction read back below must have -1
    // there.
    light.m_Mat[1] = -1.0f;
    ZGeomDrawEntry geom;
    geom.SetEnvironment(&light);
    // A spot of intensity -1 (a darkening light) for the static set-up's clamp.
    SLightSetSDL spot{};
    spot.m_lCount = 1;
    spot.m_aLights[0].m_bType = eLightSpot;
    // Byte 0 is 0x60 = 96, which intensity -1 turns into -96.
    spot.m_aLights[0].m_lSpotWord = 0x00405060;
    spot.m_aLights[0].m_fIntensity = -1.0f;
    ZMatrix identity{};
    mreset(identity.m_Mat);

    struct SCase {
        const char* name;
        bool pcData;
        const char* consoleRules;   // the switch's value, null unset
        float a0;
        float spotRed;
    };
    // Colour A is 100 * 2 = 200 under console rules. PC lighting adds colour B first, so (100 +
    // 10) * 2 = 220. The spot's -96 is kept there and clamped to 0 otherwise. The first row has
    // the PC lighting setting on as well, so the setting alone is not enough without PC data.
    const SCase cases[] = {
        {"console data", false, nullptr, 200.0f, 0.0f},
        {"PC data", true, nullptr, 220.0f, -96.0f},
        {"PC data, console environment", true, "1", 200.0f, 0.0f},
        {"PC data, switch 0", true, "0", 220.0f, -96.0f},
    };
    // Keeps the test's settings and the unpacked install in a place of their own.
    hosttest::SettingsSandbox sandbox;
    const std::string install = sandbox.root() + "install";
    ASSERT_TRUE(ZipFixture({"install", install}));
    Settings()->m_lPcLighting = 1;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.pcData)
            ASSERT_TRUE(DiscOpen(install.c_str()));
        if (c.consoleRules)
            setenv("KELVANE_PS2_ENVIRONMENT", c.consoleRules, 1);
        else
            unsetenv("KELVANE_PS2_ENVIRONMENT");
        // The switch value is remembered after its first use, so without this a row would run with
        // the value of the row before.
        EnvSwitchForget();
        SLightSetSDL set{};
        LightsEnvironment(&geom, &set);
        EXPECT_EQ(set.m_bEnvironment, 1);
        EXPECT_EQ(set.m_bEnvironmentType, 1);
        EXPECT_FLOAT_EQ(set.m_vEnvironmentDirection[1], -1.0f);
        EXPECT_FLOAT_EQ(set.m_vColourA[0], c.a0);
        // Colour B is scaled by the intensity in every row, 30 * 2 = 60, whichever rules apply to
        // colour A.
        EXPECT_FLOAT_EQ(set.m_vColourB[2], 60.0f);
        SStaticLightingSDL lit;
        LightsStaticSetup(&spot, &identity, &lit);
        ASSERT_EQ(lit.m_lCount, 1u);
        EXPECT_FLOAT_EQ(lit.m_aLights[0].m_vColour[0], c.spotRed);   // byte 0 of the colour word
        // The rows decide for themselves whether PC data is open, so none may inherit it from the
        // row before.
        DiscClose();
    }
    // The environment and the remembered switch outlive this test, so both are put back, along
    // with the lighting setting.
    unsetenv("KELVANE_PS2_ENVIRONMENT");
    EnvSwitchForget();
    Settings()->m_lPcLighting = 0;
}

}  // namespace
