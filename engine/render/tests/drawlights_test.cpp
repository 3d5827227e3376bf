// Lights of the draw database: entering and leaving, environment lights, the caster queries of
// the shadow pass, shadow intensities against a numpy model, the lighting of boned objects and
// the geoms carried by bones.
#include "engine/render/tests/drawscenesupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

using namespace kvntest;

namespace {

// A part carried on a holder's bone that places itself: 100 units further along x, noting its
// holder and bone.
class SSelfPlacingPart : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008C3;   // a class number no other test uses
    // The shift is added to the place the matrix already holds, so it comes on top of the holder,
    // bone and local offsets: a part brought to x 11 ends at x 111.
    void CorrectOwnerDrawPartMatrix(ZMatrix* matrix, ZGEOM* holder, int bone) override
    {
        matrix->m_Pos[0] += 100.0f;
        m_pHolder = holder;
        m_iBone = bone;
    }
    // Null and -1 mean the correction has not run yet, so a test can tell from these two fields
    // that it was called and with which arguments.
    ZGEOM* m_pHolder = nullptr;
    int m_iBone = -1;
};

}  // namespace

KVN_GEOM_CLASS_DEFINE(SSelfPlacingPart, SSelfPlacingPart::kClass, "ZSTDOBJ")

namespace {

// Set while the program's statics are initialised, before a test body runs. The test that creates
// the part by its class number asserts it first.
const bool s_bPartRegistered = ZRegisterGeomClass<SSelfPlacingPart>();

// A view that answers fixed figures for the draw ids it is given.
class SFigureView : public ZOldViewBase {
public:
    using ZOldViewBase::ZOldViewBase;
    // An id without figures answers false and leaves both outputs untouched, as a view does that
    // does not hold the geom.
    bool GetViewEntryFigures(uint32_t id, uint8_t* lod, float* distance2) override
    {
        auto it = m_Figures.find(id);
        if (it == m_Figures.end())
            return false;
        *lod = it->second.first;
        *distance2 = it->second.second;
        return true;
    }
    // Keyed by draw id: the level of detail, then the squared distance. A geom 1000 units away is
    // entered as 1000 * 1000.
    std::map<uint32_t, std::pair<uint8_t, float>> m_Figures;
};

// A draw database that makes figure views, which is why the views its CreateView returns can be
// cast to SFigureView.
class SFigureDraw : public SCountingDraw {
public:
    ZRenderViewBase* NewView(ZRender* render, uint32_t index, uint32_t id) override
    {
        return new SFigureView(render, this, index, id);
    }
};

class DrawLights : public DrawSceneTest {
protected:
    // Hangs a kind-1 light from the scene root with a near range of 0, so its strength falls off
    // over the whole far range: 100 units away with a far range of 1000 leaves 0.9.
    STestLight* OmniLight(const char* name, const float* pos, float farRange, uint32_t colour, float mult = 1)
    {
        STestLight* l = Light(m_pRoot, name);
        l->m_pBaseGeom->m_lPrim = LightPrim(1, 0, farRange, colour, mult);
        l->m_pBaseGeom->SetPos(pos);
        return l;
    }
    // The lighting slots start 32 bytes into the bone block and take four floats each. Slot 1
    // starts at byte 48, and index 3 of a slot is its fourth float.
    static const float* Slot(ZGeomDrawEntry* e, int slot)
    {
        return reinterpret_cast<const float*>(e->m_pBoneBlock + 32 + 16 * slot);
    }
};

TEST_F(DrawLights, ALightNotifiedTwiceEntersOnceAndServesAsEnvironment)
{
    ZROOM* room = Room(m_pRoot, "R");
    auto* env = static_cast<ZENVIRONMENT*>(room->CreateGeom("Env", ZENVIRONMENT::m_OldClassInfo.m_lKey, false));
    env->m_pBaseGeom->m_lPrim = LightPrim(3, 0, 0);
    room->SetEnvironmentLight(env->GetRef());
    ASSERT_EQ(room->GetEnvironmentLight(), env->m_pBaseGeom);

    ZLightDrawEntry* l = m_pDraw->OnLightNotify(env->m_pBaseGeom);
    ASSERT_NE(l, nullptr);
    // A second notify must find the existing entry through the light; a new one would leave the
    // list with two lights and split the use count between them.
    EXPECT_EQ(m_pDraw->OnLightNotify(env->m_pBaseGeom), l);
    EXPECT_EQ(m_pDraw->m_VisibleLights.Count(), 1);

    STestGeom* a = Object(room, "A");
    STestGeom* b = Object(room, "B");
    for (STestGeom* g : {a, b})
        g->m_pBaseGeom->m_lPrim = Prim(0);
    // Both objects stand in the room whose environment light was set above, so each new entry
    // takes that light and adds one use to it, 2 in the end.
    ZGeomDrawEntry* ea = m_pDraw->OnGeomNotify(a->m_pBaseGeom);
    ZGeomDrawEntry* eb = m_pDraw->OnGeomNotify(b->m_pBaseGeom);
    EXPECT_EQ(ea->Environment(), l);
    EXPECT_EQ(eb->Environment(), l);
    EXPECT_EQ(l->m_nUsers, 2);

    // The light leaves: its entry stays until released and its users keep counting.
    m_pDraw->LightLeave(l);
    NextFrame();
    // One frame after leaving, the entry is still there, so the notify revives it. Its count stays
    // at 2 because the two geom entries never let go of it.
    EXPECT_EQ(m_pDraw->OnLightNotify(env->m_pBaseGeom), l);
    EXPECT_EQ(l->m_nUsers, 2);
    EXPECT_TRUE(l->InUse());

    // A geom's entry gives its use back when it is freed.
    m_pDraw->GeomLeave(ea);
    // An entry is released once it has been left for 8 frames, so nine frames are enough to free
    // the entry of A. B never left and keeps the one remaining use.
    for (int i = 0; i < 9; ++i)
        NextFrame();
    EXPECT_EQ(l->m_nUsers, 1);
}

// Covers the conditions of the caster and receiver checks one at a time: the shadow flag, the
// distance, the disabled flag and the registration.
TEST_F(DrawLights, CastersAreValidUpTo1000UnitsAndReceiversWhileEnabled)
{
    ZLNKOBJ* link = Link("L", 4);
    ZGeomDrawEntry* e = m_pDraw->OnGeomNotify(link->m_pBaseGeom);
    ASSERT_NE(e, nullptr);
    // For an object with bones the caster check reads the camera distance from its bone modifier,
    // so the test can set it directly without a view.
    ZBoneModifyBase* modifier = LnkObjRender(link)->m_pBoneModifier;
    ZBaseGeom* r = link->m_pBaseGeom;
    EXPECT_FALSE(m_pDraw->ValidateCaster(link)) << "does not cast shadows";
    r->m_lControl |= ZBaseGeom::kControlCastShadow;
    struct Case {
        float distance;
        bool valid;
    };
    // The limit is inclusive: 1000 passes and 1000.001, which a float still tells apart from 1000,
    // fails.
    for (const Case& c : {Case{0.0f, true}, Case{1000.0f, true}, Case{1000.001f, false}, Case{5000.0f, false}}) {
        modifier->m_fCameraDistance = c.distance;
        EXPECT_EQ(m_pDraw->ValidateCaster(link), c.valid) << c.distance;
    }
    // The loop left the distance at 5000. It goes back into range so that the refusal below comes
    // from the disabled flag alone.
    modifier->m_fCameraDistance = 10;
    r->m_lControl |= ZBaseGeom::kControlDisabled;
    EXPECT_FALSE(m_pDraw->ValidateCaster(link));
    EXPECT_FALSE(m_pDraw->ValidateReceiver(link));
    r->m_lControl &= ~ZBaseGeom::kControlDisabled;
    EXPECT_TRUE(m_pDraw->ValidateReceiver(link));

    // Without bones the nearest view decides; no view holds it: 1e19, not valid.
    STestGeom* g = Plain("G", Prim(0));
    g->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlCastShadow;
    m_pDraw->OnGeomNotify(g->m_pBaseGeom);
    EXPECT_FLOAT_EQ(m_pDraw->GetNearestVisibleDistance(g->m_pBaseGeom->m_nDrawId), 1e19f);
    EXPECT_EQ(m_pDraw->GetShadowLODLevel(g->m_pBaseGeom->m_nDrawId), 0);
    // The shadow flag is set, so the refusal comes from the distance: 1e19 is far beyond the limit
    // of 1000.
    EXPECT_FALSE(m_pDraw->ValidateCaster(g));
    STestGeom* unregistered = Plain("U", Prim(0));
    EXPECT_FALSE(m_pDraw->ValidateCaster(unregistered));
    // The geom is enabled and receivers need no shadow flag, so what fails here is that it was
    // never notified and has no entry.
    EXPECT_FALSE(m_pDraw->ValidateReceiver(unregistered));
}

TEST_F(DrawLights, NearestDistanceAndLevelOfDetailComeFromTheViews)
{
    // A draw database whose views answer figures.
    m_pDraw->End();
    // The renderer must let go of the old database before it is deleted. Both pointers then take
    // the new one, because the code below works through m_pDraw.
    m_pRender->m_pDrawBase = nullptr;
    delete m_pDraw;
    auto* draw = new SFigureDraw();
    m_pRender->m_pDrawBase = m_pDraw = draw;
    m_pDraw->Init();
    auto* v1 = static_cast<SFigureView*>(m_pDraw->CreateView(m_pRender, 1, 0));
    auto* v2 = static_cast<SFigureView*>(m_pDraw->CreateView(m_pRender, 2, 0));
    m_pDraw->Flush();
    STestGeom* g = Plain("G", Prim(0));
    g->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlCastShadow;
    m_pDraw->OnGeomNotify(g->m_pBaseGeom);
    const uint32_t id = g->m_pBaseGeom->m_nDrawId;
    // The smaller distance is in the first view and the lower level in the second, so the expected
    // 1000 and 2 show that the two figures are picked separately over the views. The stored
    // distances are squares; the answer is the root.
    v1->m_Figures[id] = {3, 1000.0f * 1000.0f};
    v2->m_Figures[id] = {2, 1200.0f * 1200.0f};
    EXPECT_FLOAT_EQ(m_pDraw->GetNearestVisibleDistance(id), 1000.0f);
    EXPECT_EQ(m_pDraw->GetShadowLODLevel(id), 2);
    EXPECT_TRUE(m_pDraw->ValidateCaster(g));
    // Now the nearest view is at 1001 and the other still at 1200, so the geom is one unit outside
    // the caster limit.
    v1->m_Figures[id] = {3, 1001.0f * 1001.0f};
    EXPECT_FALSE(m_pDraw->ValidateCaster(g));
}

TEST_F(DrawLights, ShadowIntensityMatchesANumpyModel)
{
    SProcessOptions options;
    // The fixed seed makes the script produce the same 60 cases in each run, and the lines option
    // gives plain numbers that a stream can read.
    options.input = R"({"seed": 31, "count": 60, "lines": true})";
    SProcessResult r = RunPython({FixturePath("rendershadow.py"), "intensity"}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    int cases = 0;
    int lit = 0;
    // One case is 24 numbers: the light's kind, two ranges, five further prim fields, nine matrix
    // values, the light's position, the caster's position and, at index 23, the expected
    // intensity.
    double v[24];
    while (true) {
        for (double& x : v)
            lines >> x;
        // The read past the last case fails the stream and ends the loop before a half-filled row
        // is used. Output that stops early or cannot be parsed ends it too, which the count of 60
        // below catches.
        if (!lines)
            break;
        const std::string name = "L" + std::to_string(cases);
        STestLight* light = Light(m_pRoot, name.c_str());
        const uint32_t prim = LightPrim(uint8_t(v[0]), float(v[1]), float(v[2]));
        // The script's values go straight to their byte offsets in the prim record, so these
        // offsets and the order of the script's columns have to change together.
        SetField(prim, 44, float(v[3]));
        SetField(prim, 48, float(v[4]));
        SetField(prim, 52, float(v[5]));
        SetField(prim, 56, float(v[6]));
        SetField(prim, 64, float(v[7]));
        light->m_pBaseGeom->m_lPrim = prim;
        float rows[9];
        for (int k = 0; k < 9; ++k)
            rows[k] = float(v[8 + k]);
        const float lightPos[3] = {float(v[17]), float(v[18]), float(v[19])};
        SetMatPos(light, rows, lightPos);
        STestGeom* caster = Object(m_pRoot, ("C" + std::to_string(cases)).c_str());
        const float casterPos[3] = {float(v[20]), float(v[21]), float(v[22])};
        caster->m_pBaseGeom->SetPos(casterPos);
        const float got = m_pDraw->CalculateShadowIntensity(light->m_pBaseGeom, caster->m_pBaseGeom);
        EXPECT_NEAR(got, v[23], 2e-3) << "case " << cases << " kind " << v[0];
        // Counts the cases whose expected value is clearly above zero. Without this an intensity
        // of 0 throughout could pass on cases that all lie in the dark.
        lit += v[23] > 0.01 ? 1 : 0;
        ++cases;
    }
    EXPECT_EQ(cases, 60);
    EXPECT_GE(lit, 15) << "enough cases lie in light";

    // Environment lights give 0.25; a light at the caster's own place is guarded.
    STestLight* env = Light(m_pRoot, "Env");
    env->m_pBaseGeom->m_lPrim = LightPrim(3, 0, 0);
    STestGeom* c = Object(m_pRoot, "C");
    EXPECT_FLOAT_EQ(m_pDraw->CalculateShadowIntensity(env->m_pBaseGeom, c->m_pBaseGeom), 0.25f);
    STestLight* omni = Light(m_pRoot, "Omni");
    // Both ranges are 100, so their difference is zero, as is the distance between light and
    // caster. The result must still be a finite number.
    omni->m_pBaseGeom->m_lPrim = LightPrim(1, 100, 100);
    EXPECT_TRUE(std::isfinite(m_pDraw->CalculateShadowIntensity(omni->m_pBaseGeom, c->m_pBaseGeom)));
    const uint32_t equal = LightPrim(0, 0, 500);
    // The fields at 52 and 56 get the same value, so a fade computed between them has zero width;
    // the intensity of a caster below the light must stay finite.
    SetField(equal, 52, 0.5f);
    SetField(equal, 56, 0.5f);
    STestLight* spot = Light(m_pRoot, "Spot");
    spot->m_pBaseGeom->m_lPrim = equal;
    const float below[3] = {0, -100, 50};
    c->m_pBaseGeom->SetPos(below);
    EXPECT_TRUE(std::isfinite(m_pDraw->CalculateShadowIntensity(spot->m_pBaseGeom, c->m_pBaseGeom)));
}

TEST_F(DrawLights, BonedLightingIsUnsmoothedFirstThenMovesAFifthOfTheWay)
{
    ZLNKOBJ* link = Link("Body", 4);
    ZGeomDrawEntry* e = m_pDraw->OnGeomNotify(link->m_pBaseGeom);
    ASSERT_NE(e, nullptr);
    const float at[3] = {100, 0, 0};
    // Channels 127, 64, 32.
    STestLight* light = OmniLight("Omni", at, 1000, (127u << 17) | (64u << 9) | (32u << 1));
    Reach(light, link);
    m_pDraw->OnLightNotify(light->m_pBaseGeom);
    int32_t marker;
    // The fourth float of slot 0 holds an integer mark, so its bits are copied out. Read as a
    // float, -1 would be a NaN and compare equal to nothing.
    std::memcpy(&marker, Slot(e, 0) + 3, 4);
    EXPECT_EQ(marker, -1) << "not lit yet";

    m_pDraw->CalcBoneLightSources(e);
    const float strength = 0.9f;   // (1000 - 100) / 1000
    // The body stands at the origin and the light at x 100, so slot 0 holds the unit direction
    // towards the light, (1, 0, 0). Slot 1 holds the colour times the strength: 114.3, 57.6 and
    // 28.8.
    EXPECT_NEAR(Slot(e, 0)[0], 1.0f, 1e-6);
    EXPECT_NEAR(Slot(e, 1)[0], 127 * strength, 1e-3);
    EXPECT_NEAR(Slot(e, 1)[1], 64 * strength, 1e-3);
    EXPECT_NEAR(Slot(e, 1)[2], 32 * strength, 1e-3);
    EXPECT_NEAR(Slot(e, 3)[0], 0.0f, 1e-6) << "no second light";
    std::memcpy(&marker, Slot(e, 0) + 3, 4);
    EXPECT_EQ(marker, 0);
    EXPECT_EQ(Slot(e, 6)[3], 64.0f);
    EXPECT_NEAR(Slot(e, 4)[1], 1.0f, 1e-6) << "no environment: straight up";

    // The light moves above the body and gets dimmer: 20 % of the way.
    const float above[3] = {0, 500, 0};
    light->m_pBaseGeom->SetPos(above);
    m_pDraw->CalcBoneLightSources(e);
    // The direction goes a fifth of the way from (1, 0, 0) to (0, 1, 0) and is not brought back to
    // unit length. The first channel goes from 114.3 towards 63.5 and reaches 104.14.
    EXPECT_NEAR(Slot(e, 0)[0], 0.8f, 1e-5);
    EXPECT_NEAR(Slot(e, 0)[1], 0.2f, 1e-5);
    EXPECT_NEAR(Slot(e, 1)[0], 127 * 0.9f + (127 * 0.5f - 127 * 0.9f) * 0.2f, 1e-3);

    // Bit 0 of the high-quality-light byte switches the smoothing off.
    LnkObjRender(link)->m_bHighQualityLights = 2 | 1;
    light->m_pBaseGeom->SetPos(at);
    m_pDraw->CalcBoneLightSources(e);
    // With smoothing still on, the direction would have come back only to 0.8 + 0.2 * 0.2 = 0.84;
    // the full 1 shows that the new value was taken whole.
    EXPECT_NEAR(Slot(e, 0)[0], 1.0f, 1e-6);
    EXPECT_NEAR(Slot(e, 1)[0], 127 * strength, 1e-3);

    // The light received by a controlled body: (max of the sums + ambient) / 381.
    LnkObjRender(link)->m_pBoneModifier->m_bMode = 1;
    m_pDraw->CalcBoneLightSources(e);
    // The channels add up to 223, times 0.9 is 200.7, and divided by 381, three channels of 127,
    // gives about 0.527. The ambient part adds nothing here.
    EXPECT_NEAR(LnkObjRender(link)->m_fLightReceived, (127 + 64 + 32) * strength / 381.0f, 1e-4);
}

TEST_F(DrawLights, AttachedGeomsFollowTheirBoneAndDeletedOnesDropOut)
{
    ZLNKOBJ* link = Link("Body", 4);
    const float at[3] = {10, 0, 0};
    link->m_pBaseGeom->SetPos(at);
    ZGeomDrawEntry* e = m_pDraw->OnGeomNotify(link->m_pBaseGeom);
    ASSERT_NE(e, nullptr);
    STestGeom* gone = Plain("Gone", Prim(0));
    STestGeom* held = Plain("Held", Prim(0));
    ZGeomDrawEntry* eh = m_pDraw->OnGeomNotify(held->m_pBaseGeom);
    ZBoneModifyBase* modifier = LnkObjRender(link)->m_pBoneModifier;
    // The identity in the engine's storage order: the rows run from the last axis to the first, so
    // the ones stand at indices 2, 4 and 6.
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const float offset[3] = {0, 5, 0};
    ASSERT_TRUE(modifier->AddAttachment(gone->GetRef(), 0, identity, offset));
    ASSERT_TRUE(modifier->AddAttachment(held->GetRef(), 1, identity, offset));
    // Deleted after it was attached, so the modifier is left with a reference that no longer
    // resolves. It was attached first, so dropping it has to move the other one down to index 0.
    gone->Delete();

    m_pDraw->UpdateMovingMatrices();
    ASSERT_EQ(modifier->m_iAttachments, 1);
    EXPECT_EQ(modifier->m_aAttachments[0].m_rGeom, held->GetRef());
    // The body's place (10, 0, 0) plus the offset (0, 5, 0); bone 1 adds nothing because it rests
    // at the body's origin.
    EXPECT_FLOAT_EQ(eh->m_Pos[0], 10);
    EXPECT_FLOAT_EQ(eh->m_Pos[1], 5);
    EXPECT_FLOAT_EQ(eh->m_Pos[2], 0);
}

TEST_F(DrawLights, TheSecondBoneSetPlacesTheMatrixEntriesOfAttachedGeoms)
{
    ASSERT_TRUE(s_bPartRegistered);
    g_pGameData = &m_GameData;
    ZLNKOBJ* link = Link("Player", 4);
    // The link must be known as the player before its notify, because that is when its bone block
    // is laid out with or without a second set.
    m_GameData.m_apPlayers[0] = reinterpret_cast<ZPlayer*>(link);
    const float at[3] = {10, 0, 0};
    link->m_pBaseGeom->SetPos(at);
    ZGeomDrawEntry* e = m_pDraw->OnGeomNotify(link->m_pBaseGeom);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->Bones2(), nullptr) << "the player has a second bone set";
    // Bone 1 rests at the origin in the first set and 20 units up in the second.
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    auto* second = static_cast<ZBone*>(e->Bones2());
    std::memcpy(second[1].m_Mat, identity, sizeof identity);
    // Only the second set moves, so a position taken from the wrong set shows up as a difference
    // of 20 in y.
    second[1].m_Pos[1] = 20.0f;

    // A group holding a part that places itself, and a plain geom; the view has given both
    // matrix entries.
    ZGROUP* group = Group(m_pRoot, "Held");
    auto* part = static_cast<SSelfPlacingPart*>(group->CreateGeom("Part", SSelfPlacingPart::kClass, false));
    ASSERT_NE(part, nullptr);
    part->m_pBaseGeom->m_lPrim = Prim(0);
    const float local[3] = {1, 0, 0};
    part->m_pBaseGeom->SetPos(local);
    STestGeom* plain = Plain("Plain", Prim(0));
    ZGeomDrawEntry* ep = m_pDraw->OnGeomNotify(part->m_pBaseGeom);
    ZGeomDrawEntry* eq = m_pDraw->OnGeomNotify(plain->m_pBaseGeom);
    ASSERT_TRUE(ep && eq);
    // No view runs in this test, so the matrix entries are taken from the pool by hand and must be
    // handed back at the end.
    ep->m_pMatrixEntry = m_pDraw->m_pMatrices->AddEntry();
    eq->m_pMatrixEntry = m_pDraw->m_pMatrices->AddEntry();
    ZBoneModifyBase* modifier = LnkObjRender(link)->m_pBoneModifier;
    const float offset[3] = {0, 5, 0};
    // The group is what is attached; its part has to be reached through it and keeps its local x
    // of 1 on top of the bone's place.
    ASSERT_TRUE(modifier->AddAttachment(group->GetRef(), 1, identity, offset));
    ASSERT_TRUE(modifier->AddAttachment(plain->GetRef(), 1, identity, offset));

    m_pDraw->UpdateMovingMatrices();
    struct Case {
        const char* what;
        const float* pos;
        float x, y;
    };
    // The entry's own position comes from the first bone set and its matrix entry from the second:
    // y is 5 in one and 20 + 5 in the other.
    const Case cases[] = {
        {"part", ep->m_Pos, 111, 5},                      // 10 + 1, then its own 100
        {"part, second set", ep->m_pMatrixEntry->m_Pos, 111, 25},
        {"plain", eq->m_Pos, 10, 5},
        {"plain, second set", eq->m_pMatrixEntry->m_Pos, 10, 25},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.pos[0], c.x) << c.what;
        EXPECT_FLOAT_EQ(c.pos[1], c.y) << c.what;
        EXPECT_FLOAT_EQ(c.pos[2], 0) << c.what;
    }
    EXPECT_EQ(ep->m_pMatrixEntry->m_Mat[6], 1.0f);
    // The correction receives the object that owns the bone, not the group between them.
    EXPECT_EQ(part->m_pHolder, link);
    EXPECT_EQ(part->m_iBone, 1);
    m_pDraw->m_pMatrices->RemoveEntry(ep->m_pMatrixEntry);
    m_pDraw->m_pMatrices->RemoveEntry(eq->m_pMatrixEntry);
    // The geom entries outlive this step, so they must not keep pointing at matrix entries that
    // went back to the pool.
    ep->m_pMatrixEntry = eq->m_pMatrixEntry = nullptr;
}

}  // namespace
