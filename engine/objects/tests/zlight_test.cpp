// Lights on the kit's light prims through the desktop prim store: sorted exclude lists, copy on
// write of a shared prim, the changed flag of multipliers and colours, enabling, spot bounds,
// gate lights driving their clones, environments with their colour pairs and mission names.
#include "engine/foundation/reftab.h"
#include "engine/objects/zgatelight.h"
#include "engine/objects/zlightkinds.h"
#include "engine/render/primlight.h"
#include "engine/render/tests/primtestsupport.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test runs on a fresh scene with its own prim store behind the global render module, loaded
// with the kit's sample prims. Lights are made through Make and then driven by their setters. The
// results are read back from the store's records, so a test sees what the prim holds and not only
// what the light object remembers.
class LightObject : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        g_lPrimToFreeCount = 0;
        m_pModule = new ZRenderBaseDll();
        m_pModule->m_pPrimControl = m_pStore = new ZPrimControlSDL();
        g_pRenderDll = m_pModule;
        const std::string& file = kvntest::KitSamplePrims().data;
        // The block is longer than the file by kPrimRunTimeArea, and the trailing () zeroes it, so
        // the tail beyond the copied data starts as zeros. Compacting returns the bytes in use,
        // and the install size is that count plus the same area, not the raw file size.
        auto* block = new unsigned char[file.size() + kPrimRunTimeArea]();
        std::memcpy(block, file.data(), file.size());
        const unsigned used = m_pModule->CompactPrimBuffer(block, unsigned(file.size()));
        ASSERT_TRUE(m_pModule->InstallPrimBuffer(block, used + kPrimRunTimeArea));
    }
    void TearDown() override
    {
        // The scene goes first, while g_pRenderDll still points at a live module that the lights'
        // prims can be reached through. The global is cleared before the module is deleted so that
        // it does not dangle.
        GeomTest::TearDown();
        g_pRenderDll = nullptr;
        delete m_pModule;
        g_lPrimToFreeCount = 0;
    }
    // T must be the class that m_OldClassInfo names, because the result of CreateGeom is cast
    // without a check. A prim of 0 skips SetPrim, and without a group the light goes under the
    // root. ClassInit is not called here; tests that need it call it after setting their fields.
    template <class T>
    T* Make(const char* name, uint32_t prim = 0, ZGROUP* group = nullptr)
    {
        auto* light = static_cast<T*>((group ? group : m_pRoot)->CreateGeom(name, T::m_OldClassInfo.m_lKey, false));
        if (prim)
            light->SetPrim(prim);
        return light;
    }
    // Every call gives the same prim number, so lights made with it share one record until a
    // setter gives a light its own copy.
    uint32_t KitLight() { return kvntest::KitSamplePrims().names.at("light"); }
    // A run-time environment record of the given colours.
    uint32_t EnvPrim(uint32_t first, uint32_t second, uint32_t word7 = 0)
    {
        // Colours and words are copied in at byte offsets: the first colour at 16, word 7 at 28 (7
        // * 4) and the second colour at 32. memcpy avoids writing through a misaligned or wrongly
        // typed pointer.
        unsigned char record[64] = {};
        record[2] = 12;
        record[12] = LIGHT_ENVIRONMENT2;
        std::memcpy(record + 16, &first, 4);
        const float one = 1.0f;
        std::memcpy(record + 20, &one, 4);
        std::memcpy(record + 28, &word7, 4);
        std::memcpy(record + 32, &second, 4);
        record[36] = 1;
        return m_pStore->AddPrimDataUnique(record, sizeof(record), true);
    }

    ZRenderBaseDll* m_pModule = nullptr;
    ZPrimControlSDL* m_pStore = nullptr;
};

TEST_F(LightObject, ExcludeListsAreSortedAndSearched)
{
    auto* light = Make<ZOMNILIGHT>("Lamp");
    REFTAB32 refs;
    // The refs go in unsorted on purpose, so the order 3, 5, 7 read back below must come from
    // SetExcludeList.
    for (REF ref : {7u, 3u, 5u})
        refs.Add(ref);
    light->SetExcludeList(refs);
    ASSERT_EQ(light->ExcludeCount(), 3u);
    EXPECT_EQ(std::vector<uint32_t>(light->ExcludeRefs(), light->ExcludeRefs() + 3), (std::vector<uint32_t>{3, 5, 7}));
    EXPECT_TRUE(light->IsGeomExcluded(5));
    EXPECT_FALSE(light->IsGeomExcluded(4));
    // A single added ref has to land in its sorted place: 3, 5, 7 becomes 3, 4, 5, 7, which puts 4
    // at index 1.
    light->ExcludeGeom(4);
    EXPECT_TRUE(light->IsGeomExcluded(4));
    EXPECT_EQ(light->ExcludeRefs()[1], 4u);
}

TEST_F(LightObject, SettersCopyASharedPrimOnceAndMarkOnlyRealChanges)
{
    const uint32_t shared = KitLight();
    SPrimLightOmni before;
    ASSERT_TRUE(m_pStore->GetOmniLightData(shared, before));
    ASSERT_FALSE(m_pStore->IsPrimUnique(shared));
    auto* light = Make<ZOMNILIGHT>("Lamp", shared);

    // Writing back the value already held separates two effects: the light still gets its own
    // prim, but the changed flag stays clear.
    light->SetMultiplier(before.m_fMultiplier);
    const uint32_t own = light->m_pBaseGeom->GetPrim();
    EXPECT_NE(own, shared) << "a shared prim is copied before the record is read";
    EXPECT_TRUE(m_pStore->IsPrimUnique(own));
    EXPECT_EQ(light->m_lLightFlags, 0u) << "an unchanged multiplier leaves the flags";

    light->SetMultiplier(2.5f);
    EXPECT_EQ(light->m_pBaseGeom->GetPrim(), own) << "a unique prim is not copied again";
    EXPECT_TRUE(light->m_lLightFlags & ZLIGHT::kLightChanged);
    SPrimLightOmni after;
    ASSERT_TRUE(m_pStore->GetOmniLightData(own, after));
    EXPECT_EQ(after.m_fMultiplier, 2.5f);
    SPrimLightOmni kit;
    ASSERT_TRUE(m_pStore->GetOmniLightData(shared, kit));
    EXPECT_EQ(kit.m_fMultiplier, before.m_fMultiplier) << "the shared prim keeps its record";

    // The multiplier above has set the changed flag. It is cleared here so that the zero checks
    // after the colour and the far range speak for those setters alone.
    light->m_lLightFlags = 0;
    light->SetDiffuseColor(0x00123456);
    ASSERT_TRUE(m_pStore->GetOmniLightData(own, after));
    EXPECT_EQ(after.m_lColor, 0x00123456u);
    EXPECT_EQ(light->m_lLightFlags, 0u) << "the omni colour setter leaves the changed flag alone";
    light->SetFarRange(55.0f);
    EXPECT_EQ(light->GetFarRange(), 55.0f);
    EXPECT_EQ(light->m_lLightFlags, 0u);

    auto* spot = Make<ZSPOTLIGHT>("Spot", m_pStore->CreateUserLight(LIGHT_SPOT));
    spot->SetDiffuseColor(0x00010203);
    EXPECT_TRUE(spot->m_lLightFlags & ZLIGHT::kLightChanged) << "the spot colour setter marks the change";
}

TEST_F(LightObject, DisableThenEnableLeavesTheLightEnabledAndChanged)
{
    auto* light = Make<ZOMNILIGHT>("Lamp", KitLight());
    light->Disable();
    EXPECT_EQ(light->m_lLightFlags, ZLIGHT::kLightDisabled | ZLIGHT::kLightChanged);
    EXPECT_TRUE(light->m_pBaseGeom->GetControl() & ZBaseGeom::kControlDisabled);
    // Only the changed flag is cleared and the disabled one stays, so the exact comparison after
    // Enable shows both that it removes the disabled flag and that it marks the change itself.
    light->m_lLightFlags &= ~uint32_t(ZLIGHT::kLightChanged);
    light->Enable();
    EXPECT_EQ(light->m_lLightFlags, ZLIGHT::kLightChanged);
    EXPECT_FALSE(light->m_pBaseGeom->GetControl() & ZBaseGeom::kControlDisabled);
}

TEST_F(LightObject, ConeBoundsComeFromFarRangeAndFallOff)
{
    struct {
        float far, fallOff, half;
    } cases[] = {{100.0f, 0.0f, 0.0f}, {100.0f, 0.5f, 0.0f}};
    for (auto& c : cases) {
        auto* spot = Make<ZSPOTLIGHT>("Spot", m_pStore->CreateUserLight(LIGHT_SPOT));
        SPrimLightSpot record;
        ASSERT_TRUE(m_pStore->GetSpotLightData(spot->m_pBaseGeom->GetPrim(), record));
        record.m_fFar = c.far;
        record.m_fFallOff = c.fallOff;
        // The record is written straight to the store, past the light's own setters, so the bounds
        // are recalculated by hand before they are read.
        m_pStore->ModifySpotLight(spot->m_pBaseGeom->GetPrim(), record);
        spot->CalcCenSize();
        float centre[3];
        float size[3];
        spot->GetCen(centre);
        spot->GetSize(size);
        // cos * far * tan is far * sin(fallOff). For far 100 and fall-off 0.5 that gives about
        // 47.94 as half width, and the radius is sqrt(2 * 47.94² + 50²) + 1, about 85.24. With
        // fall-off 0 the width vanishes and the radius is 51. The cone runs from the light along
        // z, so its centre and half depth are both half the far range.
        const float w = std::cos(c.fallOff) * c.far * std::tan(c.fallOff);
        EXPECT_FLOAT_EQ(centre[2], 50.0f);
        EXPECT_NEAR(size[0], w, 1e-3f);
        EXPECT_NEAR(size[1], w, 1e-3f);
        EXPECT_FLOAT_EQ(size[2], 50.0f);
        EXPECT_NEAR(spot->m_pBaseGeom->GetRadius(), std::sqrt(2 * w * w + 2500.0f) + 1.0f, 1e-3f);
    }
    auto* user = Make<ZUSERLIGHT>("User", m_pStore->CreateUserLight(LIGHT_OMNI));
    // A user light's box reaches the range in all three axes: sqrt(3 * 10²) + 1 is about 18.32.
    user->m_fRange = 10.0f;
    user->CalcCenSize();
    EXPECT_NEAR(user->m_pBaseGeom->GetRadius(), std::sqrt(300.0f) + 1.0f, 1e-4f);
}

TEST_F(LightObject, GateLightsDriveEveryCloneThatStillResolves)
{
    auto* gate = Make<ZGateLightOmni>("Gate", KitLight());
    auto* a = Make<ZOMNILIGHT>("CloneA", KitLight());
    auto* b = Make<ZOMNILIGHT>("CloneB", KitLight());
    gate->m_Clones.Add(a->GetRef());
    gate->m_Clones.Add(b->GetRef());
    // The clone tables hold only refs. ClassInit2 resolves them and writes the gate light's ref
    // into each clone, so the tables must be filled before it.
    gate->ClassInit2();
    EXPECT_EQ(a->m_rGateLight, gate->GetRef());
    EXPECT_EQ(b->m_rGateLight, gate->GetRef());

    gate->Disable();
    for (ZLIGHT* l : {static_cast<ZLIGHT*>(gate), static_cast<ZLIGHT*>(a), static_cast<ZLIGHT*>(b)})
        EXPECT_TRUE(l->m_lLightFlags & ZLIGHT::kLightDisabled) << l->GetName();
    gate->Activate(false);

    gate->SetMultiplier(3.0f);
    SPrimLightOmni record;
    // The value is read from the clone's own prim. Since setters copy a shared prim, a change to
    // the gate light's copy alone would not show up here.
    ASSERT_TRUE(m_pStore->GetOmniLightData(a->m_pBaseGeom->GetPrim(), record));
    EXPECT_EQ(record.m_fMultiplier, 3.0f);
    gate->m_lLightFlags = 0;
    gate->SetMultiplier(3.0f);
    EXPECT_EQ(gate->m_lLightFlags, 0u) << "the same multiplier leaves the gate light's own flag";

    // The gate light's table keeps the ref of the deleted clone. Enable has to pass over it and
    // still reach CloneA, and the copy below still counts two entries.
    b->Delete();
    gate->Enable();
    EXPECT_FALSE(a->m_lLightFlags & ZLIGHT::kLightDisabled);
    EXPECT_FALSE(gate->m_lLightFlags & ZLIGHT::kLightDisabled);

    auto* copy = Make<ZGateLightOmni>("Copy");
    auto* plain = Make<ZOMNILIGHT>("Plain");
    copy->CopyData(gate);
    EXPECT_EQ(copy->m_Clones.Count(), 2);
    // This second copy also empties the table filled by the first. The copy then owns no clones
    // when it is deleted, so CloneA lives on for the check that follows.
    copy->CopyData(plain);
    EXPECT_EQ(copy->m_Clones.Count(), 0) << "from another class the tables stay empty";
    copy->Delete();

    const unsigned long aRef = a->GetRef();
    gate->Delete();
    EXPECT_EQ(ZGEOM::RefToPtr(aRef), nullptr) << "the clones go with their gate light";
}

// Clone tables come from the scene: gate lights that list each other would pass every call round
// for ever and delete each other twice.
TEST_F(LightObject, GateLightsListingEachOtherAreCut)
{
    auto* a = Make<ZGateLightOmni>("GateA", KitLight());
    auto* b = Make<ZGateLightSpot>("GateB", KitLight());
    auto* plain = Make<ZOMNILIGHT>("Plain", KitLight());
    // GateA drives GateB and Plain, and GateB drives GateA. GateA's ClassInit2 runs first, finds
    // that GateB leads back to it and drops that entry. GateB's then meets no loop, which is why a
    // single line is logged for the two calls.
    a->m_Clones.Add(b->GetRef());
    a->m_Clones.Add(plain->GetRef());
    b->m_Clones.Add(a->GetRef());
    {
        kvntest::ScriptLogCapture log;
        a->ClassInit2();
        b->ClassInit2();
        ASSERT_EQ(log.m_Lines.size(), 1u);
        EXPECT_NE(log.m_Lines[0].second.find("GateB"), std::string::npos) << log.m_Lines[0].second;
    }
    EXPECT_FALSE(a->m_Clones.Exists(b->GetRef())) << "the clone that leads back is not a clone";
    EXPECT_TRUE(a->m_Clones.Exists(plain->GetRef()));
    EXPECT_EQ(a->m_rGateLight, b->GetRef()) << "B still drives A";
    // The call starts at GateB, passes to GateA and from there to Plain, so the links that remain
    // still carry it to all three.
    b->Disable();
    for (ZLIGHT* l : {static_cast<ZLIGHT*>(a), static_cast<ZLIGHT*>(b), static_cast<ZLIGHT*>(plain)})
        EXPECT_TRUE(l->m_lLightFlags & ZLIGHT::kLightDisabled) << l->GetName();

    // A loop that class init 2 has not seen yet: calls and deletion still end.
    auto* c = Make<ZGateLightOmni>("GateC", KitLight());
    auto* d = Make<ZGateLightOmni>("GateD", KitLight());
    c->m_Clones.Add(d->GetRef());
    d->m_Clones.Add(c->GetRef());
    {
        kvntest::ScriptLogCapture log;
        c->Disable();
        EXPECT_EQ(log.m_Lines.size(), 1u) << "one line where the loop is cut";
    }
    EXPECT_TRUE(d->m_lLightFlags & ZLIGHT::kLightDisabled);
    EXPECT_TRUE(c->m_lLightFlags & ZLIGHT::kLightDisabled);
    // The ref is taken while GateD exists, as the pointer must not be used once GateC's deletion
    // has taken it along.
    const unsigned long dRef = d->GetRef();
    c->Delete();
    EXPECT_EQ(ZGEOM::RefToPtr(dRef), nullptr) << "deleted once, with its gate light";
}

TEST_F(LightObject, EnvironmentsKeepTheirSwitchesAndColourPairs)
{
    auto* env = Make<ZENVIRONMENT>("Env", EnvPrim(0x00102030, 0x00405060));
    EXPECT_TRUE(env->GetAmbientEnable());
    EXPECT_TRUE(env->GetFogEnable());
    EXPECT_FALSE(env->_GetCharacterLight());
    EXPECT_FALSE(env->_GetCharacterShadow());
    EXPECT_EQ(env->m_pCharacterShadow, env);
    // Only the first "on" colour is given. ClassInit fills the other three from the prim's record:
    // the first "off" colour from its first colour, and both second colours from its second.
    env->m_OnColor1 = 0x00AAAAAA;
    env->ClassInit();
    EXPECT_EQ(env->m_OffColor1, 0x00102030u);
    EXPECT_EQ(env->m_OffColor2, 0x00405060u);
    EXPECT_EQ(env->m_OnColor2, 0x00405060u);
    // The "off" pair was just filled from the record, so writing it back leaves the colours as
    // they were. The "on" pair differs in its first colour, and that is what the next toggle
    // shows.
    env->ToggleColor(false);
    SPrimLightEnvironment record;
    ASSERT_TRUE(m_pStore->GetEnvironmentLightData(env->m_pBaseGeom->GetPrim(), record));
    EXPECT_EQ(record.m_lColor, 0x00102030u) << "no visible change";
    EXPECT_EQ(record.m_lColor2, 0x00405060u);
    env->ToggleColor(true);
    ASSERT_TRUE(m_pStore->GetEnvironmentLightData(env->m_pBaseGeom->GetPrim(), record));
    EXPECT_EQ(record.m_lColor, 0x00AAAAAAu);

    auto* given = Make<ZENVIRONMENT>("Given", EnvPrim(1, 2));
    given->m_OnColor1 = 5;
    given->m_OffColor1 = 6;
    given->ClassInit();
    EXPECT_EQ(given->m_OnColor2, 0u) << "both first colours given: nothing is filled in";
}

TEST_F(LightObject, CharacterEnvironmentsAreFoundInTheGroupAndTheMissionsCopyWord7)
{
    // The missions' copy is a rule of PC lighting: switched on here.
    const int32_t pcLighting = Settings()->m_lPcLighting;
    Settings()->m_lPcLighting = 1;
    struct {
        const char* scene;
        bool copied;
    } cases[] = {{"Scenes\\M04\\m04_main.gms", true}, {"M04_MAIN_B", false}};
    for (auto& c : cases) {
        m_pDb->m_SceneName = c.scene;
        ZGROUP* group = static_cast<ZGROUP*>(m_pRoot->CreateGeom("G", ZGROUP::m_OldClassInfo.m_lKey, false));
        auto* env = Make<ZENVIRONMENT>("G_env", EnvPrim(1, 2, 0x77), group);
        auto* shadow = Make<ZENVIRONMENT>("G_env_character", EnvPrim(1, 2, 0), group);
        // The switch is set before env's ClassInit, which does the search. No environment here is
        // switched on as the character light, so m_pCharacterLight falls back to env itself.
        shadow->_SetCharacterShadow(true);
        env->ClassInit();
        EXPECT_EQ(env->m_pCharacterShadow, shadow) << c.scene;
        EXPECT_EQ(env->m_pCharacterLight, env) << c.scene;
        uint32_t word7 = 0;
        // Word 7 lies at byte 28 of the block. The shadow environment starts with 0 and env with
        // 0x77, so 0x77 here can only have come from env.
        std::memcpy(&word7, PrimBlock(shadow->m_pBaseGeom->GetPrim()) + 28, 4);
        EXPECT_EQ(word7, c.copied ? 0x77u : 0u) << c.scene;
        group->Delete();
    }
    // The settings outlive the test, so the old value is put back. The loop uses only EXPECT
    // checks, which do not return early, and so this line is reached after a failed one too.
    Settings()->m_lPcLighting = pcLighting;
}

// The path is cut at slashes, backslashes and colons: "a/b\c:M00_MAIN.x" leaves M00_MAIN.x, then
// M00_MAIN without its extension. The whole remaining name must match, so M04_MAIN_B and M04_MAI
// are refused. The number counts too: M01 passes where M02 does not.
TEST(LightMissionNames, LastPartWithoutExtensionInAnyCase)
{
    struct {
        const char* name;
        bool on;
    } cases[] = {{"m04_main", true},        {"a/b\\c:M00_MAIN.x", true}, {"Scenes/m05_main.gms.zip", false},
                 {"M01_Main.gms", true},     {"M04_MAIN_B", false},       {"M02_MAIN", false},
                 {"", false},                {"M04_MAI", false}};
    for (auto& c : cases)
        EXPECT_EQ(EnvMissionFixUpScene(c.name), c.on) << c.name;
}

}  // namespace
