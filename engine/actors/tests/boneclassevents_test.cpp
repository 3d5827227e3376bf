// Events on bodies and the debug link objects: the start animation placed at its marker (or in
// place without one), the start poses taken from markers that are consumed, the copies' grid of
// six columns, the bounded search for a stationary animation, and the cast object's level of
// detail masks and first frame.
#include "engine/actors/boneclassevents.h"
#include "engine/actors/debuglinkobject.h"
#include "engine/actors/tests/ikbodytestsupport.h"
#include "engine/actors/tests/playertestsupport.h"

#include "engine/foundation/reftab.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/primlight.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"

#include <cmath>
#include <string>
#include <vector>

namespace boneclasseventstest {

// The event created by name with its properties set before it initialises.
template <class T, class F>
T* AttachEvent(ZGEOM* geom, const char* name, F setup)
{
    const int status = ZEventBase::m_DefaultStatus;
    ZEventBase::m_DefaultStatus = 0;
    ZEventBase* event = geom->AddEvent(name);
    ZEventBase::m_DefaultStatus = status;
    auto* typed = dynamic_cast<T*>(event);
    if (!typed)
        return nullptr;
    setup(*typed);
    return static_cast<T*>(ZEventBase::DoInit(typed));
}

// A turn of `angle` about the up axis (engine rows z, y, x).
void TurnY(float* m, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    const float x[3] = {c, 0.0f, -s}, y[3] = {0.0f, 1.0f, 0.0f}, z[3] = {s, 0.0f, c};
    for (int k = 0; k < 3; ++k) {
        m[6 + k] = x[k];
        m[3 + k] = y[k];
        m[k] = z[k];
    }
}

class DebugBodies : public kvntest::IkBodyTest {
protected:
    void SetUp() override
    {
        IkBodyTest::SetUp();
        Chain(3, 3);
        ZSpeedTestLnkObj::StaticReset();
        m_pSys->m_fDeltaFrameTime = 0.04f;
    }
    void TearDown() override
    {
        DeleteScene();
        ZSpeedTestLnkObj::StaticReset();
        IkBodyTest::TearDown();
    }
    // A marker under its own group at `at`, turned by `angle`.
    ZGEOM* Marker(const char* name, const float* at, float angle)
    {
        ZGROUP* group = Group(m_pRoot, (std::string(name) + "_group").c_str());
        float m[9];
        TurnY(m, angle);
        group->SetMatPos(m, at);
        return group->CreateGeom(name, kvntest::STestGeom::kClass, false);
    }
    void Loop(ZLNKOBJ* body, std::vector<std::pair<std::string, int>> names)
    {
        kvntest::SAnimEntry loop;
        loop.m_iFrames = 30;
        kvntest::SAnimEntry upper;
        upper.m_iFrames = 30;
        m_Db.Build({loop, upper});
        m_Names.Install(body, std::move(names));
    }
    static Animation::ActiveAnimation* Playing(ZLNKOBJ* body, const Animation::Header* header)
    {
        for (auto& layer : body->m_AnimModel.m_aLayers)
            if (layer.header == header && (layer.Mode & 7) != 0)
                return &layer;
        return nullptr;
    }

    kvntest::SAnimDatabase m_Db;
    kvntest::SAnimNames m_Names;
};

// At its marker: the body's group takes the marker's world transform, the variation loops at
// the given speed, and the event is gone. Without a marker the body stays and still loops.
TEST_F(DebugBodies, StartAnimationPlacesAtTheMarkerAndLoops)
{
    ZLNKOBJ* body = Make<kvntest::STestLink>(3, "dancer");
    ASSERT_NE(body, nullptr);
    Loop(body, {{"/Idle/Dance", 0}});
    const float at[3] = {120.0f, 5.0f, -40.0f};
    ZGEOM* marker = Marker("spot", at, 0.5f);
    ZEventBase* event = AttachEvent<ZStartAnim>(body, "ZLNKOBJ_StartAnim", [&](ZStartAnim& e) {
        e.m_rStartMarker = marker->GetRef();
        e.m_AnimName = "/Idle/Dance";
        e.m_bVariationName = true;
        e.m_fSpeed = 0.5f;
    });
    EXPECT_EQ(event, nullptr);   // removed itself at initialisation
    float m[9], p[3], want[9], wantPos[3];
    body->ParentGroup()->m_pBaseGeom->GetRootTM(m, p);
    marker->m_pBaseGeom->GetRootTM(want, wantPos);
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(m[k], want[k], 1e-5f) << k;
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(p[k], at[k], 1e-4f) << k;
    Animation::ActiveAnimation* layer = Playing(body, m_Db.At(0));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->Mode & 7, ZLNKOBJ::kModeLoop);
    EXPECT_FLOAT_EQ(layer->DFrame, 0.5f * 25.0f);

    // The short name, no marker: the second body stays where it is and loops too.
    ZLNKOBJ* other = Make<kvntest::STestLink>(3, "stayer");
    ASSERT_NE(other, nullptr);
    m_Names.Install(other, {{"/Idle/Dance", 0}});
    const float home[3] = {-300.0f, 0.0f, 10.0f};
    other->ParentGroup()->SetPos(home);
    AttachEvent<ZStartAnim>(other, "StartAnim", [](ZStartAnim& e) {
        e.m_AnimName = "/Idle/Dance";
        e.m_bVariationName = true;
    });
    other->ParentGroup()->GetPos(p);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(p[k], home[k]);
    EXPECT_NE(Playing(other, m_Db.At(0)), nullptr);

    // A plain animation name means nothing to a plain link object: nothing plays.
    ZLNKOBJ* third = Make<kvntest::STestLink>(3, "idler");
    ASSERT_NE(third, nullptr);
    AttachEvent<ZStartAnim>(third, "StartAnim", [](ZStartAnim& e) { e.m_AnimName = "/Idle/Dance"; });
    EXPECT_FALSE(third->HasRunningAnim());
}

class StartPoses : public kvntest::PlayerTest {};

// Markers that exist become poses (their world matrix and position) and are deleted; a ref whose
// geom is gone is skipped, and so are the host and its group. Ending clears the poses.
TEST_F(StartPoses, MarkersBecomePosesAndAreConsumed)
{
    kvntest::STestPlayer* player = Player("hero");
    ASSERT_NE(player, nullptr);
    auto* toggle = static_cast<ZToggleStart*>(player->AddEvent("ZPlayer_ToggleStart"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_NE(dynamic_cast<ZToggleStart*>(player->AddEvent("ToggleStart")), nullptr);

    std::vector<ZGEOM*> markers;
    const float spots[3][3] = {{10.0f, 0.0f, 20.0f}, {-50.0f, 3.0f, 7.0f}, {0.0f, 0.0f, 900.0f}};
    for (int i = 0; i < 3; ++i) {
        ZGROUP* group = Group(m_pRoot, ("pose_group" + std::to_string(i)).c_str());
        float m[9];
        TurnY(m, 0.3f * float(i + 1));
        group->SetMatPos(m, spots[i]);
        markers.push_back(group->CreateGeom(("pose" + std::to_string(i)).c_str(), kvntest::STestGeom::kClass, false));
    }
    float want[2][12];
    markers[0]->m_pBaseGeom->GetRootTM(want[0], want[0] + 9);
    markers[2]->m_pBaseGeom->GetRootTM(want[1], want[1] + 9);
    const unsigned long refs[3] = {markers[0]->GetRef(), markers[1]->GetRef(), markers[2]->GetRef()};
    markers[1]->Delete();
    REFTAB32 table;
    for (unsigned long ref : refs)
        table.Add(ref);
    // The player and its group are never taken for markers.
    table.Add(player->GetRef());
    table.Add(player->ParentGroup()->GetRef());
    toggle->SetStartPoses(table);
    ASSERT_EQ(ZGEOM::RefToPtr(player->GetRef()), player);
    ASSERT_EQ(toggle->PoseCount(), 2);
    for (int i = 0; i < 2; ++i) {
        float m[9], p[3];
        ASSERT_TRUE(toggle->GetPose(i, m, p));
        for (int k = 0; k < 9; ++k)
            EXPECT_FLOAT_EQ(m[k], want[i][k]) << i << ' ' << k;
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(p[k], want[i][9 + k]) << i << ' ' << k;
    }
    for (unsigned long ref : refs)
        EXPECT_EQ(ZGEOM::RefToPtr(ref), nullptr);
    EXPECT_FALSE(toggle->GetPose(2, want[0], want[0] + 9));

    toggle->End();
    EXPECT_EQ(toggle->PoseCount(), 0);
}

// Copies go to a grid of six columns 200 apart along the group's x and z axes: the seventh to
// the second row. Each is a new group beside the original holding a link object of the same
// name with the asked mesh variant; the copies array grows past its first eight slots.
TEST_F(DebugBodies, CopiesFillAGridOfSixColumns)
{
    auto* main = Make<ZSpeedTestLnkObj>(3, "runner");
    ASSERT_NE(main, nullptr);
    float m[9];
    TurnY(m, 0.25f);
    const float origin[3] = {1000.0f, 0.0f, 500.0f};
    main->ParentGroup()->SetMatPos(m, origin);
    EXPECT_EQ(main->m_iCopies, 1);
    EXPECT_EQ(main->m_ppCopies[0], main);
    std::vector<ZSpeedTestLnkObj*> copies;
    for (int i = 0; i < 9; ++i) {
        ZSpeedTestLnkObj* copy = main->SpawnCopy(i + 2, false);
        ASSERT_NE(copy, nullptr) << i;
        copies.push_back(copy);
    }
    EXPECT_EQ(ZSpeedTestLnkObj::m_lCopyCount, 9);
    EXPECT_EQ(main->m_iCopies, 10);
    EXPECT_EQ(main->m_iCapacity, 16);
    for (int i = 0; i < 9; ++i) {
        ZSpeedTestLnkObj* copy = copies[size_t(i)];
        EXPECT_EQ(main->m_ppCopies[i + 1], copy);
        EXPECT_STREQ(copy->GetName(), "runner");
        EXPECT_NE(copy->ParentGroup(), main->ParentGroup());
        EXPECT_EQ(copy->m_MeshVariant, i + 2);
        EXPECT_NE(copy->ParentGroup()->m_pBaseGeom->GetControl() & ZBaseGeom::kControlDynamic, 0u);
        const float across = float(i % 6) * 200.0f, down = float(i / 6) * 200.0f;
        float p[3], cm[9];
        copy->ParentGroup()->m_pBaseGeom->GetRootTM(cm, p);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p[k], origin[k] + across * m[6 + k] + down * m[k], 1e-3f) << i << ' ' << k;
    }
    // The seventh copy opens the second row.
    float p6[3], p0[3], unused[9];
    copies[6]->ParentGroup()->m_pBaseGeom->GetRootTM(unused, p6);
    copies[0]->ParentGroup()->m_pBaseGeom->GetRootTM(unused, p0);
    EXPECT_NEAR(p6[0] - p0[0], 200.0f * m[0], 1e-3f);
    EXPECT_NEAR(p6[2] - p0[2], 200.0f * m[2], 1e-3f);

    // The main object and the count start over with an engine run.
    ZSpeedTestLnkObj::m_pMainMan = main;
    ZSpeedTestLnkObj::StaticReset();
    EXPECT_EQ(ZSpeedTestLnkObj::m_pMainMan, nullptr);
    EXPECT_EQ(ZSpeedTestLnkObj::m_lCopyCount, 0);
}

// An animated copy takes the test variation when there is one; otherwise a random stationary
// template. With only upper-body or moving templates the search gives up after its bounded
// number of draws and the copy stands still.
TEST_F(DebugBodies, SpawnedCopiesPickStationaryAnimationsAndGiveUp)
{
    auto* main = Make<ZSpeedTestLnkObj>(3, "walker");
    ASSERT_NE(main, nullptr);
    kvntest::SAnimEntry still, moving;
    still.m_iFrames = moving.m_iFrames = 20;
    m_Db.Build({still, moving});
    // The second one travels 10 over its length, the first 9.9.
    m_Db.At(1)->m_vTravel[0] = 6.0f;
    m_Db.At(1)->m_vTravel[2] = 8.0f;
    m_Db.At(0)->m_vTravel[2] = 9.9f;

    m_Names.Install(main, {{"/Special_moves/Test", 1}});
    ZSpeedTestLnkObj* first = main->SpawnCopy(1, true);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(Playing(first, m_Db.At(1)), nullptr);

    m_Names.Install(main, {{"UB_Wave", 0}, {"Walk", 1}, {"Stand", 0}});
    ZSpeedTestLnkObj* second = main->SpawnCopy(1, true);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(Playing(second, m_Db.At(0)), nullptr);
    EXPECT_EQ(Playing(second, m_Db.At(1)), nullptr);

    m_Names.Install(main, {{"UB_Wave", 0}, {"Walk", 1}});
    ZSpeedTestLnkObj* third = main->SpawnCopy(1, true);
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(third->HasRunningAnim());
}

// The cast object's detail masks, its first frame, and the main object forgotten with it.
TEST_F(DebugBodies, CastObjectMasksAndOmniLights)
{
    auto* cast = Make<ZCastLnkObj>(3, "cast");
    ASSERT_NE(cast, nullptr);
    const unsigned masks[5] = {0x00, 0x01, 0x40, 0x80, 0x00};
    for (int lod = 0; lod < 5; ++lod) {
        ZCastLnkObj::m_lDisplayLOD = lod;
        EXPECT_EQ(cast->GetLODMaskOverride(), masks[lod]) << lod;
    }
    ZCastLnkObj::m_lDisplayLOD = 0;

    // The first frame spawns a copy per further mesh variant (the test model has none) and
    // composes the label; with a main object there already it lights nothing.
    ZSpeedTestLnkObj::m_pMainMan = cast;
    EXPECT_TRUE(cast->m_bSpawnPending);
    cast->ClassFrameUpdate();
    EXPECT_FALSE(cast->m_bSpawnPending);
    EXPECT_EQ(cast->m_MeshVariant, 1);
    EXPECT_EQ(cast->m_iCopies, 1);
    EXPECT_EQ(cast->m_lLabelColour, 0x808080u);
    EXPECT_EQ(std::string(cast->m_acLabel).rfind("cast_group 0 ", 0), 0u) << cast->m_acLabel;
    EXPECT_EQ(m_pRoot->FindGeom("Light"), nullptr);
    // A deleted main object is forgotten.
    cast->ParentGroup()->Delete();
    EXPECT_EQ(ZSpeedTestLnkObj::m_pMainMan, nullptr);
}

// A model with mesh variants 1 to 3 of which 2 is not available, one sub-prim, and light prims
// whose kind and omni settings it notes.
class SVariantPrims : public kvntest::SBonedPrims {
public:
    int GetNumVariants(uint32_t prim) override { return prim == 3 ? 3 : 0; }
    bool IsVariantAvailable(uint32_t prim, int variant) override { return prim == 3 && variant != 2; }
    int CountSubPrims(uint32_t prim) override { return prim == 3 ? 1 : 0; }
    uint32_t CreateUserLight(int kind) override
    {
        m_LightKinds.push_back(kind);
        return 1000u + uint32_t(m_LightKinds.size());
    }
    void ModifyOmniLight(uint32_t prim, const SPrimLightOmni& in) override { m_Omnis.push_back({prim, in}); }

    std::vector<int> m_LightKinds;
    std::vector<std::pair<uint32_t, SPrimLightOmni>> m_Omnis;
};

class CastBodies : public DebugBodies {
protected:
    void SetUp() override
    {
        DebugBodies::SetUp();
        auto* prims = new SVariantPrims;
        prims->m_Prims = m_pPrims->m_Prims;
        delete m_pPrims;
        m_pPrims = prims;
        m_Render.m_pPrimControl = prims;
        m_pVariants = prims;
    }
    SVariantPrims* m_pVariants = nullptr;
};

// The first frame spawns one animated copy per further available variant, right on the cast
// object (not in the copies' grid), with its own variant kept through its frames; then two white
// omni lights "Light" under the root light the scene and the cast object becomes the main one.
// Later frames spawn and light nothing more.
TEST_F(CastBodies, FirstFrameSpawnsEachVariantAndLightsTheScene)
{
    auto* cast = Make<ZCastLnkObj>(3, "cast");
    ASSERT_NE(cast, nullptr);
    Loop(cast, {{"Stand", 0}});
    float turn[9];
    TurnY(turn, 0.7f);
    const float at[3] = {300.0f, 0.0f, 50.0f};
    cast->ParentGroup()->SetMatPos(turn, at);
    ZSpeedTestLnkObj::m_lCopyCount = 4;   // a grid place would lie 800 along the group's x axis

    cast->ClassFrameUpdate();
    ASSERT_EQ(cast->m_iCopies, 2) << "variant 3 only: 2 is not available";
    ZSpeedTestLnkObj* copy = cast->m_ppCopies[1];
    ASSERT_NE(copy, cast);
    ASSERT_TRUE(copy->IsA<ZCastLnkObj>());
    EXPECT_FALSE(static_cast<ZCastLnkObj*>(copy)->m_bSpawnPending);
    EXPECT_EQ(copy->m_MeshVariant, 3);
    EXPECT_TRUE(copy->HasRunningAnim());
    float m[9], p[3], cm[9], cp[3];
    cast->m_pBaseGeom->GetRootTM(m, p);
    copy->ParentGroup()->m_pBaseGeom->GetRootTM(cm, cp);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(cp[k], p[k], 1e-3f) << k;
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(cm[k], m[k], 1e-5f) << k;
    EXPECT_STREQ(cast->m_acLabel, "cast_group 5 1");
    EXPECT_EQ(ZSpeedTestLnkObj::m_pMainMan, cast);

    ASSERT_EQ(m_pVariants->m_LightKinds, (std::vector<int>{LIGHT_OMNI, LIGHT_OMNI}));
    ASSERT_EQ(m_pVariants->m_Omnis.size(), 2u);
    const float places[2][3] = {{0.0f, 200.0f, -500.0f}, {0.0f, 200.0f, 500.0f}};
    const ZBaseGeom* after = nullptr;
    for (int i = 0; i < 2; ++i) {
        const auto& [prim, omni] = m_pVariants->m_Omnis[size_t(i)];
        EXPECT_EQ(prim, 1001u + uint32_t(i));
        EXPECT_EQ(omni.m_lColor, 0xFFFFFFu);
        EXPECT_EQ(omni.m_fMultiplier, 1.0f);
        EXPECT_EQ(omni.m_fNear, 3000.0f);
        EXPECT_EQ(omni.m_fFar, 3500.0f);
        ZGEOM* light = m_pRoot->FindGeom("Light", after);
        ASSERT_NE(light, nullptr) << i;
        after = light->m_pBaseGeom;
        EXPECT_EQ(light->m_pBaseGeom->GetPrim(), prim);
        EXPECT_EQ(light->m_pBaseGeom->GetControl() & 0x2008080u, 0x2008080u);
        EXPECT_TRUE(light->m_pBaseGeom->IsDynamic());
        float lm[9], lp[3], identity[9];
        light->m_pBaseGeom->GetRootTM(lm, lp);
        mreset(identity);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(lp[k], places[i][k], 1e-3f) << i << ' ' << k;
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(lm[k], identity[k], 1e-6f) << i << ' ' << k;
    }
    EXPECT_EQ(m_pRoot->FindGeom("Light", after), nullptr);

    // The copy keeps its variant; neither object spawns or lights anything again.
    copy->ClassFrameUpdate();
    cast->ClassFrameUpdate();
    EXPECT_EQ(copy->m_MeshVariant, 3);
    EXPECT_EQ(cast->m_iCopies, 2);
    EXPECT_EQ(static_cast<ZCastLnkObj*>(copy)->m_iCopies, 1);
    EXPECT_EQ(m_pVariants->m_LightKinds.size(), 2u);
}

}  // namespace boneclasseventstest
