// The overlay camera: its distances (the scope's ease-in and the kick-back on firing), its
// groups found on activation, the shutter, the digits, the borders, its saved state and the
// highlight group's turn.
#include "game/player/cameras/tests/tk3cameratestsupport.h"

#include "engine/foundation/packed.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zgroup.h"
#include "engine/render/render.h"
#include "engine/render/renderview.h"
#include "fuzz/scenefuzzsupport.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/cameras/tk3camera1stperson.h"
#include "game/player/cameras/tk3cameraclass.h"
#include "tests/support/testrender.h"
#include "game/player/cameras/tk3overlaycamera.h"
#include "game/player/cameras/tk3scopenumberdisplay.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3weaponscope.h"
#include "game/player/tk3movementcontrol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace kvntest {

// A shutter group whose animation answers the frames it is given (floats, as the position
// animation answers), one per question; -1 after.
class SOverlayShutter : public ZGROUP {
public:
    using ZGROUP::ZGROUP;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x201181;  // a class number no other test uses
    int ClassCommand(unsigned short id, void* data) override
    {
        if (id == ZTK3OverlayCameraClass::m_msgActivate.Id())
            ++m_nStarts;
        if (id == ZTK3OverlayCameraClass::m_msgGetMatPosFrameNr.Id() && data) {
            const float frame = m_nAsked < int(m_Frames.size()) ? m_Frames[size_t(m_nAsked)] : -1.0f;
            std::memcpy(data, &frame, sizeof frame);
            ++m_nAsked;
        }
        return 0;
    }
    std::vector<float> m_Frames;
    int m_nAsked = 0;
    int m_nStarts = 0;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SOverlayShutter, kvntest::SOverlayShutter::kClass, "ZGROUP")

namespace {

using OC = ZTK3OverlayCameraClass;
using kvntest::SOverlayShutter;
using kvntest::STestGeom;

const bool s_bOverlayShutterRegistered = ZRegisterGeomClass<SOverlayShutter>();

void SetDigitSize(ZGEOM* digit)
{
    const float half[3] = {4.0f, 6.0f, 1.0f};
    digit->m_pBaseGeom->SetSize(half);
}

class OverlayCamera : public kvntest::TK3CameraTest {
protected:
    void SetUp() override
    {
        TK3CameraTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pOverlay = static_cast<OC*>(m_pRoot->CreateGeom("Overlay", OC::kClass, false));
        ASSERT_NE(m_pOverlay, nullptr);
        m_pOverlay->ClassInit();
    }
    void TearDown() override
    {
        if (CSharedCom* store = g_pEngineData->GetSceneCom())
            store->SetVal("USECENTER", 0u, eCOMTypeLong);
        TK3CameraTest::TearDown();
    }
    // An overlay group as level data makes one: the shutter, the distance display with three
    // digits, the highlight and the three border groups.
    ZGROUP* MakeOverlayGroup(const char* name)
    {
        auto* group = Group(m_pRoot, name);
        m_pShutter = static_cast<SOverlayShutter*>(group->CreateGeom("shutter", SOverlayShutter::kClass, false));
        m_pDistance = static_cast<ZTK3ScopeNumberDisplay*>(group->CreateGeom("DISTANCE", ZTK3ScopeNumberDisplay::kClass, false));
        for (const char* digit : {"Counter_1", "Counter_10", "Counter_100"}) {
            ZGEOM* d = m_pDistance->CreateGeom(digit, STestGeom::kClass, false);
            SetDigitSize(d);
        }
        m_pDistance->ClassInit();
        Group(group, "Hilights_01");
        for (const char* border : {"Border_Seperator", "Border_TopLeft", "Border_BottomRight"})
            group->CreateGeom(border, STestGeom::kClass, false);
        return group;
    }
    void Step(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            m_pSys->m_fDeltaFrameTime = 0.01f;
            m_pOverlay->ClassFrameUpdate();
        }
    }
    OC* m_pOverlay = nullptr;
    SOverlayShutter* m_pShutter = nullptr;
    ZTK3ScopeNumberDisplay* m_pDistance = nullptr;
};

TEST_F(OverlayCamera, TheScopeEasesInUnlessCentredAndAShotKicksItBack)
{
    OC& overlay = *m_pOverlay;
    overlay.StartDistances(OC::eSniper, false);
    EXPECT_FLOAT_EQ(overlay.CameraDistance(), -495.0f);
    for (int i = 0; i < 10; ++i)
        overlay.StepOffsets(0.01f);
    EXPECT_NEAR(overlay.m_fEaseIn, 10.0f, 1e-4f) << "100 a second";
    for (int i = 0; i < 30; ++i)
        overlay.StepOffsets(0.01f);
    EXPECT_FLOAT_EQ(overlay.m_fEaseIn, 25.0f);
    EXPECT_FALSE(overlay.m_bEaseInRunning);

    overlay.StartDistances(OC::eSniper, true);
    EXPECT_FLOAT_EQ(overlay.m_fEaseIn, 25.0f) << "\"USECENTER\": no ease-in";
    EXPECT_FALSE(overlay.m_bEaseInRunning);

    overlay.BumpDistanceToOverlay(25.0f);
    EXPECT_FLOAT_EQ(overlay.CameraDistance(), -495.0f + 25.0f + 25.0f);
    overlay.StepOffsets(0.01f);
    EXPECT_NEAR(overlay.m_fKickBack, 9.0f, 1e-4f) << "1600 a second";
    overlay.StepOffsets(0.01f);
    EXPECT_FLOAT_EQ(overlay.m_fKickBack, 0.0f);
    overlay.BumpDistanceToOverlay(0.0f);
    EXPECT_FLOAT_EQ(overlay.m_fKickBack, 200.0f);

    overlay.StartDistances(OC::eKeyhole, false);
    EXPECT_FLOAT_EQ(overlay.m_fEaseIn, 0.0f);
    EXPECT_FLOAT_EQ(overlay.m_fKickBack, 0.0f);
}

// Activation finds the group's parts by their names, hides the two corner borders and puts the
// camera before the group; each frame moves it in by the ease-in and the kick-back and shows
// the distance under the crosshair (nothing there here: 999.9). Deactivation lets it all go.
TEST_F(OverlayCamera, ActivatingFindsTheGroupsPartsAndTheFrameStandsTheCameraBeforeIt)
{
    ZGROUP* sniper = MakeOverlayGroup("SniperOverlay");
    m_pOverlay->m_rSniper = sniper->GetRef();
    m_pOverlay->ActivateOverlay(OC::eSniper, nullptr);
    EXPECT_EQ(m_pOverlay->CurrentGroup(), sniper);
    EXPECT_EQ(m_pOverlay->m_rCameraRoot.m_rRef, sniper->GetRef()) << "the overlay is the camera's scene";
    EXPECT_EQ(m_pOverlay->m_rShutter.m_rRef, m_pShutter->GetRef());
    EXPECT_EQ(m_pOverlay->DistanceDisplay(), m_pDistance);
    EXPECT_EQ(m_pOverlay->ZoomDisplay(), nullptr) << "the zoom shows on binoculars only";
    EXPECT_EQ(m_pOverlay->AlwaysDrawCount(), 1u);
    EXPECT_EQ(m_pOverlay->AlwaysDrawGeom(0), m_pDistance);
    EXPECT_NE(m_pOverlay->m_rHighlight.m_rRef, 0u);
    EXPECT_NE(m_pOverlay->m_rSeparator.m_rRef, 0u);
    for (ZGEOMREF corner : {m_pOverlay->m_rTopLeft, m_pOverlay->m_rBottomRight}) {
        ZGEOM* g = ZGEOM::RefToPtr(corner);
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(g->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden);
    }
    EXPECT_TRUE(m_pOverlay->m_bEaseInRunning) << "a scope not centred eases in";

    Step(10);
    float mat[9], pos[3];
    m_pOverlay->GetRootTM(mat, pos);
    EXPECT_NEAR(pos[2], -495.0f + 10.0f, 1e-3f) << "0.1 s of ease-in at 100 a second";
    EXPECT_NEAR(mat[2], 1.0f, 1e-5f) << "looking along +z";
    float gm[9], gp[3];
    sniper->GetRootTM(gm, gp);
    EXPECT_NEAR(gp[0] * gp[0] + gp[1] * gp[1] + gp[2] * gp[2], 0.0f, 1e-6f) << "the group at the origin";
    EXPECT_FLOAT_EQ(m_pDistance->LastNumber(), ZTK3ScopeNumberDisplay::kNothingSelected);
    for (int place = 0; place < 3; ++place)
        EXPECT_EQ(m_pDistance->Digits().Digit(place), 9) << place;

    m_pOverlay->DeactivateOverlay(nullptr);
    EXPECT_EQ(m_pOverlay->CurrentGroup(), nullptr);
    EXPECT_EQ(m_pOverlay->DistanceDisplay(), nullptr);
    EXPECT_EQ(m_pOverlay->AlwaysDrawCount(), 0u);
    Step(1);  // nothing to do without a group
    m_pOverlay->GetRootTM(mat, pos);
    EXPECT_NEAR(pos[2], -495.0f + 10.0f, 1e-3f);

    // A level without the group: the mode works, nothing is drawn.
    m_pOverlay->ActivateOverlay(OC::eKeyhole, nullptr);
    EXPECT_EQ(m_pOverlay->CurrentGroup(), nullptr);
    EXPECT_EQ(m_pOverlay->m_rShutter.m_rRef, 0u);
    Step(1);
}

// The zoom shutter counts while its animation is at frame 5 or later, up to 2 (the scope takes
// its new field of view at 1), and ends at the first negative frame. The frames are floats: read
// as whole numbers their bits counted from frame 0.1 on.
TEST_F(OverlayCamera, TheShutterCountsFromItsFifthFrameAndEndsOnANegativeOne)
{
    ASSERT_NE(OC::m_msgActivate.Id(), 0);
    ASSERT_NE(OC::m_msgGetMatPosFrameNr.Id(), 0);
    ASSERT_NE(OC::m_msgActivate.Id(), OC::m_msgGetMatPosFrameNr.Id());
    ZGROUP* binoculars = MakeOverlayGroup("BinocularOverlay");
    m_pOverlay->m_rBinoculars = binoculars->GetRef();
    m_pOverlay->ActivateOverlay(OC::eBinoculars, nullptr);
    m_pShutter->m_Frames = {0.0f, 3.0f, 4.75f, 5.0f, 6.0f, 9.0f, -1.0f};
    m_pOverlay->StartZoomShutter();
    EXPECT_EQ(m_pShutter->m_nStarts, 1) << "\"Activate\" starts its animation";
    EXPECT_TRUE(m_pOverlay->m_bShutterRunning);
    std::vector<int> counters;
    for (int i = 0; i < 7; ++i) {
        Step(1);
        counters.push_back(m_pOverlay->m_iShutterCounter);
    }
    EXPECT_EQ(counters, (std::vector<int>{0, 0, 0, 1, 2, 2, 2}));
    EXPECT_FALSE(m_pOverlay->m_bShutterRunning) << "frame -1 ends it";
    Step(1);
    EXPECT_EQ(m_pShutter->m_nAsked, 7) << "not asked once it ended";

    // A shutter deleted under the overlay ends the run rather than being asked.
    m_pOverlay->StartZoomShutter();
    m_pShutter->m_Frames = {6, 6, 6, 6, 6, 6, 6, 6, 6};
    m_pShutter->m_nAsked = 0;
    m_pShutter->Delete();
    m_pShutter = nullptr;
    Step(1);
    EXPECT_FALSE(m_pOverlay->m_bShutterRunning);
}

// With a shutter in the scope's overlay a zoom step closes the shutter first: the level moves
// at once, the view keeps its field of view until the shutter's count reaches 1, no further step
// is taken while it runs, and the next one waits for it to end.
TEST_F(OverlayCamera, TheScopesZoomStepWaitsForTheShutter)
{
    // The weapon's scope overlay is the group with the shutter (its descriptor allows two steps).
    ZTK3ItemWeapon* gun = ScopedGun(2);
    auto* weaponScope = dynamic_cast<ZTK3WeaponScope*>(gun->GetItemTemplate()->FindEvent("ZTK3WeaponScope"));
    ASSERT_NE(weaponScope, nullptr);
    ZGROUP* sniper = MakeOverlayGroup("SniperOverlay");
    auto* descriptor = static_cast<ZTK3ScopeDescriptor*>(sniper->AddEvent("ZTK3ScopeDescriptor"));
    descriptor->m_fViewport2 = descriptor->m_fViewport3 = 1.0f;
    descriptor->m_lValue = 2;
    weaponScope->m_rScopeOverlay = sniper->GetRef();
    At(10240);
    m_pCam->PushCameraMode(ZTK3Camera::eScope);
    ZTK3CameraScope* scope = m_pCam->m_pCameraScope;
    ASSERT_EQ(m_pCam->GetCameraMode(), ZTK3Camera::eScope);
    ASSERT_EQ(m_pOverlay->m_rShutter.m_rRef, m_pShutter->GetRef());
    const float wide = m_pEye->GetFOV();
    // Two runs of the shutter's animation, one after the other.
    m_pShutter->m_Frames = {0, 3, 5, 6, 9, -1, 0, 3, 5, 6, -1};
    std::vector<int> levels, counters;
    std::vector<float> fovs;
    for (int i = 0; i < 10; ++i) {
        At(10240 + 34 * (i + 1));
        for (uint8_t& a : m_pHero->m_aCameraActions)
            a = 0;
        m_pHero->m_aCameraActions[ZTK3InputControl::kCameraZoomIn] = 1;  // held all along
        m_pCam->FrameUpdate();
        Step(1);
        levels.push_back(scope->m_iZoomLevel);
        counters.push_back(m_pOverlay->m_iShutterCounter);
        fovs.push_back(m_pEye->GetFOV());
    }
    EXPECT_EQ(m_pShutter->m_nStarts, 2) << "one run, then the next once it ended";
    EXPECT_EQ(levels, (std::vector<int>{1, 1, 1, 1, 1, 1, 2, 2, 2, 2}));
    EXPECT_EQ(counters, (std::vector<int>{0, 0, 1, 2, 2, 2, 0, 0, 1, 2}));
    for (int i = 0; i < 10; ++i) {
        // 30 degrees behind the closed shutter, 10 from the count of 1, 5 from the second's.
        const float expected = i < 3 ? wide : i < 9 ? wide / 3.0f : wide / 6.0f;
        EXPECT_NEAR(fovs[size_t(i)], expected, 1e-3f) << "frame " << i;
    }
    m_pCam->PopCameraMode(ZTK3Camera::eScope);
}

// The binoculars' "ZOOM" digits are kept and drawn only while the campaign's suitcase record of
// the binoculars carries the zoom upgrade (bit 1); otherwise they are switched off.
TEST_F(OverlayCamera, TheZoomDigitsShowOnlyWithTheBinocularsZoomUpgrade)
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ASSERT_NE(game, nullptr);
    ZGROUP* binoculars = MakeOverlayGroup("BinocularOverlay");
    auto* zoom = static_cast<ZTK3ScopeNumberDisplay*>(binoculars->CreateGeom("ZOOM", ZTK3ScopeNumberDisplay::kClass, false));
    for (const char* digit : {"Counter_1", "Counter_10"})
        SetDigitSize(zoom->CreateGeom(digit, STestGeom::kClass, false));
    zoom->ClassInit();
    m_pOverlay->m_rBinoculars = binoculars->GetRef();
    const auto inactive = [&] { return (zoom->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive) != 0; };

    const struct {
        bool inSuitcase;
        uint64_t mask;
        bool shown;
    } cases[] = {{false, 0, false}, {true, 0, false}, {true, 1, false}, {true, 2, true}, {true, 3, true}};
    for (const auto& c : cases) {
        game->m_LevelLinking.ClearSuitcase();
        game->m_LevelLinking.RemoveAvailableItem(Equip_Binoculars_01);
        if (c.inSuitcase) {
            sSuitcaseItem record{};
            record.item_type = Equip_Binoculars_01;
            record.num_ammo = 1;
            record.upgrade_mask = c.mask;
            ASSERT_TRUE(game->m_LevelLinking.AddAvailableItem(record, true));
            ASSERT_TRUE(game->m_LevelLinking.PutItemInSuitcase(Equip_Binoculars_01));
        }
        zoom->MakeActive();
        m_pOverlay->ActivateOverlay(OC::eBinoculars, nullptr);
        bool drawn = false;
        for (unsigned i = 0; i < m_pOverlay->AlwaysDrawCount(); ++i)
            drawn |= m_pOverlay->AlwaysDrawGeom(i) == zoom;
        EXPECT_EQ(m_pOverlay->ZoomDisplay() == zoom, c.shown) << c.inSuitcase << " " << c.mask;
        EXPECT_EQ(drawn, c.shown) << c.inSuitcase << " " << c.mask;
        EXPECT_EQ(inactive(), !c.shown) << c.inSuitcase << " " << c.mask;
        EXPECT_EQ(m_pOverlay->DistanceDisplay(), m_pDistance) << "the distance shows either way";
        m_pOverlay->DeactivateOverlay(nullptr);
    }
    game->m_LevelLinking.ClearSuitcase();
    game->m_LevelLinking.RemoveAvailableItem(Equip_Binoculars_01);
}

// The digit geoms are found by their names and turned off; their sprites lie where the geoms
// do, and a number sets each sprite's band of the digit texture.
TEST_F(OverlayCamera, TheNumberDisplaysDigitGeomsBecomeSprites)
{
    auto* display = static_cast<ZTK3ScopeNumberDisplay*>(m_pRoot->CreateGeom("DISTANCE", ZTK3ScopeNumberDisplay::kClass, false));
    display->m_pBaseGeom->SetCen(0.0f, 0.0f, 0.0f);
    std::vector<ZGEOM*> digits;
    const char* names[] = {"Counter_100", "Counter_10", "Counter_1", "Counter_10000000000", "Label"};
    for (int i = 0; i < 5; ++i) {
        ZGEOM* d = display->CreateGeom(names[i], STestGeom::kClass, false);
        float m[9];
        mreset(m);
        const float p[3] = {float(10 * (2 - i)), 5.0f, 0.0f};
        d->SetMatPos(m, p);
        SetDigitSize(d);
        digits.push_back(d);
    }
    display->ClassInit();
    EXPECT_EQ(display->Digits().Places(), 3);
    EXPECT_EQ(display->DigitGeom(0), digits[2]->GetRef());
    EXPECT_EQ(display->DigitGeom(2), digits[0]->GetRef());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(digits[size_t(i)]->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive) << names[i];
    EXPECT_FALSE(digits[4]->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive) << "not a digit";
    const ZTK3ScopeNumberDisplay::SSprite& units = display->Sprite(1);
    EXPECT_NEAR(units.m_vCorner[0], 10.0f - 4.0f, 1e-4f);
    EXPECT_NEAR(units.m_vCorner[1], 5.0f - 6.0f, 1e-4f);
    EXPECT_FLOAT_EQ(units.m_fWidth, 8.0f);
    EXPECT_FLOAT_EQ(units.m_fHeight, 12.0f);
    EXPECT_FLOAT_EQ(units.m_fV0, 0.02f);
    EXPECT_FLOAT_EQ(units.m_fV1, 0.98f);
    display->SetNumber(12.34f);
    EXPECT_FLOAT_EQ(display->Sprite(0).m_fU0, 0.3f);
    EXPECT_FLOAT_EQ(display->Sprite(1).m_fU0, 0.2f);
    EXPECT_FLOAT_EQ(display->Sprite(2).m_fU0, 0.1f);
    EXPECT_FLOAT_EQ(display->Sprite(2).m_fU1, 0.2f);
}

// The inset's border: the top-left corner is shown and hidden only on a change, and the
// separator stands at the inset's inner edge on the side the inset comes from.
TEST_F(OverlayCamera, TheBorderFollowsTheInsetsSide)
{
    ZGROUP* frame = MakeOverlayGroup("EventOverlay");
    m_pOverlay->m_rEventCameraOverlay = frame->GetRef();
    m_pOverlay->ActivateOverlay(OC::eEventCameraOverlay, nullptr);
    ZGEOM* topLeft = ZGEOM::RefToPtr(m_pOverlay->m_rTopLeft);
    ZGEOM* separator = ZGEOM::RefToPtr(m_pOverlay->m_rSeparator);
    ASSERT_NE(topLeft, nullptr);
    ASSERT_NE(separator, nullptr);
    m_pOverlay->HideTopLeftBorder(false);
    EXPECT_FALSE(topLeft->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden);
    m_pOverlay->HideTopLeftBorder(true);
    EXPECT_TRUE(topLeft->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden);

    struct SCase {
        int side;
        float rect[4];
        int axis;
        float at;
    };
    for (const SCase& c : {SCase{OC::eLeft, {853.0f, 0.0f, 1280.0f, 720.0f}, 0, 853.0f},
                           SCase{OC::eTop, {0.0f, 480.0f, 1280.0f, 720.0f}, 1, 480.0f}}) {
        m_pOverlay->SetBorderSide(c.side);
        m_pOverlay->SetViewSize(c.rect[0], c.rect[1], c.rect[2], c.rect[3]);
        EXPECT_FLOAT_EQ(separator->m_pBaseGeom->m_Pos[c.axis], c.at) << c.side;
        EXPECT_EQ(m_pOverlay->m_alViewRect[2], 1280u);
    }
    m_pOverlay->SetViewSize(NAN, -5.0f, 1e9f, 720.0f);
    EXPECT_EQ(m_pOverlay->m_alViewRect[0], 0u);
    EXPECT_EQ(m_pOverlay->m_alViewRect[1], 0u);
    EXPECT_EQ(m_pOverlay->m_alViewRect[2], 16384u);
}

// The saved state comes back as written; values no overlay ever has are bounded on the way in.
TEST_F(OverlayCamera, TheSavedStateComesBackAndOutsideValuesAreBounded)
{
    ZGROUP* sniper = MakeOverlayGroup("SniperOverlay");
    m_pOverlay->m_rSniper = sniper->GetRef();
    m_pOverlay->ActivateOverlay(OC::eSniper, nullptr);
    Step(5);
    m_pOverlay->BumpDistanceToOverlay(25.0f);
    m_pOverlay->SetBorderSide(OC::eLeft);
    m_pOverlay->SetViewSize(853.0f, 0.0f, 1280.0f, 720.0f);
    m_pOverlay->StartZoomShutter();
    auto save = [&](OC* from) {
        kvnfuzz::SStringOut out;
        {
            ZPackedOutput stream(out, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME, false);
            from->LoadSave(stream, true);
            stream.End();
        }
        return out.m_Data;
    };
    auto load = [&](OC* into, const std::string& bytes) {
        kvnfuzz::SBytesIn source(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        into->LoadSave(stream, false);
    };
    const std::string saved = save(m_pOverlay);
    auto* copy = static_cast<OC*>(m_pRoot->CreateGeom("OverlayCopy", OC::kClass, false));
    load(copy, saved);
    EXPECT_EQ(copy->m_rCurrentGroup.m_rRef, sniper->GetRef());
    EXPECT_EQ(copy->m_eCurrentType, OC::eSniper);
    EXPECT_FLOAT_EQ(copy->m_fEaseIn, m_pOverlay->m_fEaseIn);
    EXPECT_FLOAT_EQ(copy->m_fKickBack, 25.0f);
    EXPECT_FLOAT_EQ(copy->m_fDistance, -495.0f);
    EXPECT_EQ(copy->m_eBorderType, OC::eLeft);
    EXPECT_EQ(copy->m_alViewRect[0], 853u);
    EXPECT_TRUE(copy->m_bShutterRunning);
    EXPECT_EQ(copy->m_rDistanceDisplay.m_rRef, m_pDistance->GetRef());

    // Outside values.
    m_pOverlay->m_eCurrentType = 77;
    m_pOverlay->m_fEaseIn = NAN;
    m_pOverlay->m_fKickBack = -3.0f;
    m_pOverlay->m_fDistance = 1e30f;
    m_pOverlay->m_eBorderType = 9;
    m_pOverlay->m_iShutterCounter = 400;
    m_pOverlay->m_alViewRect[3] = 900000u;
    m_pOverlay->m_mCamera[4] = INFINITY;
    load(copy, save(m_pOverlay));
    EXPECT_EQ(copy->m_eCurrentType, OC::eNone);
    EXPECT_EQ(copy->CurrentGroup(), nullptr) << "no group for a kind that is none";
    EXPECT_FLOAT_EQ(copy->m_fEaseIn, 0.0f);
    EXPECT_FLOAT_EQ(copy->m_fKickBack, 0.0f);
    EXPECT_FLOAT_EQ(copy->m_fDistance, -495.0f);
    EXPECT_EQ(copy->m_eBorderType, OC::eTop);
    EXPECT_EQ(copy->m_iShutterCounter, 2);
    EXPECT_EQ(copy->m_alViewRect[3], 0u);
    EXPECT_FLOAT_EQ(copy->m_mCamera[4], 1.0f);
}

// The controller shows the keyhole and closet overlays with their modes and lets them go when
// the modes end; in them the overlay camera stands on a sphere round the group by the
// observation view's turn, looking at the group's origin. Firing kicks the scope's overlay back.
TEST_F(OverlayCamera, TheObservationModesShowTheirOverlaysTurningWithTheView)
{
    ZGROUP* keyhole = MakeOverlayGroup("KeyholeOverlay");
    ZGROUP* closet = Group(m_pRoot, "ClosetOverlay");
    m_pOverlay->m_rKeyhole = keyhole->GetRef();
    m_pOverlay->m_rCloset = closet->GetRef();
    ASSERT_EQ(OC::Instance(), m_pOverlay);
    struct SCase {
        int mode;
        ZGROUP* group;
    };
    for (const SCase& c : {SCase{ZTK3Camera::eKeyhole, keyhole}, SCase{ZTK3Camera::eCloset, closet}}) {
        SCOPED_TRACE(c.mode);
        m_pCam->PushCameraMode(c.mode);
        ASSERT_EQ(m_pCam->GetCameraMode(), c.mode);
        EXPECT_EQ(m_pOverlay->CurrentGroup(), c.group);
        ZTK3CameraObservation* view = m_pCam->m_pCameraObservation;
        ASSERT_NE(view, nullptr);
        view->m_fAngleYaw = 0.15f;
        view->m_fAnglePitch = -0.1f;
        Step(1);
        float mat[9], pos[3];
        m_pOverlay->GetRootTM(mat, pos);
        const float r = std::sqrt(pos[0] * pos[0] + pos[1] * pos[1] + pos[2] * pos[2]);
        EXPECT_NEAR(r, 495.0f, 0.01f) << "on the sphere";
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(pos[i] + mat[i] * r, 0.0f, 0.01f) << "looking at the group's origin, axis " << i;
        float straight[3];
        view->CameraCalcRotVector(straight, 0.15f, -0.1f, 0.0f);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(mat[i], straight[i], 1e-4f) << "the view's own direction, axis " << i;
        m_pCam->PopCameraMode(c.mode);
        EXPECT_EQ(m_pOverlay->CurrentGroup(), nullptr) << "gone with the mode";
    }
    m_pOverlay->StartDistances(OC::eSniper, true);
    m_pCam->BumpOverlayFire();
    EXPECT_FLOAT_EQ(m_pOverlay->m_fKickBack, 25.0f);
}

// The keyhole's view turns at most 10 degrees in any direction; the closet's 20 of yaw and 25 of
// pitch: a turn past them stops there on both sides.
TEST_F(OverlayCamera, TheKeyholeTurnsTenDegreesAndTheClosetTwentyAcrossAndTwentyFiveUpAndDown)
{
    const float deg = 3.14159265f / 180.0f;
    const struct {
        int mode;
        float yaw, pitch;
    } cases[] = {{ZTK3Camera::eKeyhole, 10.0f, 10.0f}, {ZTK3Camera::eCloset, 20.0f, 25.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        m_pCam->PushCameraMode(c.mode);
        ASSERT_EQ(m_pCam->GetCameraMode(), c.mode);
        ZTK3CameraObservation* view = m_pCam->m_pCameraObservation;
        ASSERT_NE(view, nullptr);
        for (const float sign : {1.0f, -1.0f}) {
            view->m_fAngleYaw = sign * 1.0f;
            view->m_fAnglePitch = -sign * 1.0f;
            view->UpdateInput();
            EXPECT_NEAR(view->m_fAngleYaw, sign * c.yaw * deg, 1e-5f);
            EXPECT_NEAR(view->m_fAnglePitch, -sign * c.pitch * deg, 1e-5f);
            view->m_fAngleYaw = sign * (c.yaw - 1.0f) * deg;
            view->m_fAnglePitch = sign * (c.pitch - 1.0f) * deg;
            view->UpdateInput();
            EXPECT_NEAR(view->m_fAngleYaw, sign * (c.yaw - 1.0f) * deg, 1e-5f) << "inside: kept";
            EXPECT_NEAR(view->m_fAnglePitch, sign * (c.pitch - 1.0f) * deg, 1e-5f) << "inside: kept";
        }
        m_pCam->PopCameraMode(c.mode);
    }
}

// The highlight group's turn: its z axis is the direction (-x.x * y.y, x.z / y.y, 0) of the
// camera's axes, with no z part. A camera looking straight down has y.y = 0, which the division
// cannot take: the group keeps its last matrix rather than turning to nonsense.
TEST_F(OverlayCamera, TheRotateGroupFollowsTheCameraAndKeepsItsLastMatrixWhenItLooksStraightDown)
{
    const float a = 0.3f, b = 0.4f;  // yaw about y, then pitch about x
    const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    // A camera turned by a and pitched by b; the engine's rows z, y, x.
    const float c[9] = {sa * cb, -sb, ca * cb, sa * sb, cb, ca * sb, ca, 0.0f, -sa};
    float out[9] = {};
    ASSERT_TRUE(OverlayRotateMatrix(c, out));
    float d[3] = {-c[6] * c[4], c[8] / c[4], 0.0f};
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1]);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(out[i], d[i] / len, 1e-5f) << i;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            float dot = 0.0f;
            for (int j = 0; j < 3; ++j)
                dot += out[3 * r + j] * out[3 * k + j];
            EXPECT_NEAR(dot, r == k ? 1.0f : 0.0f, 1e-5f) << r << k;
        }

    // Looking straight down: z = (0, -1, 0), y = (0, 0, 1), y.y = 0.
    const float down[9] = {0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f};
    float kept[9];
    std::copy(out, out + 9, kept);
    EXPECT_FALSE(OverlayRotateMatrix(down, out));
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(out[i], kept[i]) << i;
        EXPECT_TRUE(std::isfinite(out[i])) << i;
    }
}

}  // namespace

// The centred scope renders through a second game camera: the main camera's views include one
// on layer 50 holding it (whole viewport, switched off until the scope comes up). Without such a
// camera, or given a geom that is no game camera, there is no layer 50.
TEST_F(OverlayCamera, TheScopesOwnCameraWaitsOnLayerFifty)
{
    kvntest::TestRender render;
    render.SetSize(640, 480);
    render.Attach();
    struct SDetach {
        ZSysInterface* system;
        ~SDetach() { system->m_pRenderList = nullptr; }
    } detach{m_pSys};
    auto* main = static_cast<ZTK3CameraClass*>(m_pRoot->CreateGeom("Camera", ZTK3CameraClass::kClass, false));
    auto* scope = static_cast<ZTK3CameraClass*>(m_pRoot->CreateGeom("ScopeCamera", ZTK3CameraClass::kClass, false));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(scope, nullptr);
    main->m_pController = m_pCam;
    m_pCam->SetScopeCameraClassGeom(Object(m_pRoot, "NoCamera"));
    EXPECT_EQ(m_pCam->ScopeCameraClassGeom(), nullptr);
    main->InitializeView();
    ASSERT_NE(render.FindView(ZTK3CameraClass::kMainView), nullptr);
    EXPECT_EQ(render.FindView(ZTK3CameraClass::kScopeView), nullptr);

    scope->ActivateCam();
    scope->SetViewport(0.25f, 0.25f, 0.5f, 0.5f);
    m_pCam->SetScopeCameraClassGeom(scope);
    ASSERT_EQ(m_pCam->ScopeCameraClassGeom(), scope);
    main->InitializeView();
    ZRenderViewBase* layer = render.FindView(ZTK3CameraClass::kScopeView);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(CameraClassViewHas(layer, scope));
    EXPECT_FALSE(CameraClassViewHas(layer, main));
    EXPECT_FALSE(scope->IsActive()) << "off until the scope is up";
    float share[4];
    scope->GetViewport(share);
    EXPECT_EQ(std::vector<float>(share, share + 4), std::vector<float>({0.0f, 0.0f, 1.0f, 1.0f}));
    main->InitializeView();
    EXPECT_EQ(render.FindView(ZTK3CameraClass::kScopeView), layer) << "made once";
}
