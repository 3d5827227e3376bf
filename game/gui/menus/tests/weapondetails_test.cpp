// The weapon detail view: the model made from its template under the holder and shown through a
// menu camera, the fit that bounds zooming out, the box that bounds panning, the near plane that
// bounds zooming in, the reset request and the idle turn.
#include "game/gui/menus/tests/menuflowtest.h"

#include "engine/foundation/sysinterface.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "engine/objects/itemstate.h"
#include "engine/objects/zcamera.h"
#include "engine/objects/zitem.h"
#include "engine/render/render.h"
#include "engine/render/renderview.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/gui/desktop/hudlayout.h"
#include "game/gui/hud/guitool.h"
#include "game/gui/menus/weapondetails.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/xmlmenu/menu3dcam.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class WeaponDetailsView : public MenuFlow {
protected:
    void SetUp() override
    {
        MenuFlow::SetUp();
        m_pStage = Group(m_pRoot, "Stage");
        m_pCamera = static_cast<ZCAMERA*>(m_pStage->CreateGeom("DetailCam", ZCAMERA::kClass, false));
        SetGuiSceneGeom("Menu3DCam01", m_pCamera);
        m_pSystem->GetResources()->CreateMenu3DViews(133);
        m_pShelf = Group(m_pRoot, "Shelf");
        m_pHolder = Group(m_pShelf, "Holder");
        SetGuiSceneGeom("WeaponDetails", m_pHolder);
        m_pWeapons = Group(m_pRoot, "Weapons");
        SetGuiSceneGeom("WeaponsGroup", m_pWeapons);
        const char* name = ZTK3ItemTool::GetTK3ItemName(ETK3ItemType(kKind));
        ASSERT_NE(name, nullptr);
        auto* t = static_cast<ZTK3ItemTemplate*>(m_pWeapons->CreateGeom(name, ZTK3ItemTemplate::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->SetItemHands(IH_ONEHANDED);
        ZGEOM* model = t->CreateGeom("Model", kvntest::STestGeom::kClass, false);
        auto* state = static_cast<ZItemState*>(model->AddEvent("ItemState"));
        state->m_States.m_lBits = IS_NORMAL;
        state->Init();
        m_Details.m_afSize[0] = 300.0f;
        m_Details.m_afSize[1] = 200.0f;
    }
    void TearDown() override
    {
        m_Details.ReleaseResources(m_pSystem->GetResources());
        for (const char* name : {"Menu3DCam01", "WeaponDetails", "WeaponsGroup"})
            RemoveGuiSceneGeom(name);
        MenuFlow::TearDown();
        ZItem::NukeIt();
    }
    // Set up on the kind, then given a box of the half size and fitted afresh.
    void Show(const float half[3])
    {
        ZTK3MenuElements::Instance()->m_iDetailWeaponType = kKind;
        const float at[2] = {40.0f, 60.0f};
        m_Details.Setup(at, m_pSystem->GetResources(), nullptr);
        for (int i = 0; i < 3; ++i)
            m_Details.m_afHalf[i] = half[i];
        m_Details.m_bMeasured = true;
        m_Details.Reset();
    }
    float HolderZ()
    {
        float p[3];
        m_pHolder->GetPos(p);
        return p[2];
    }

    static constexpr int kKind = 10;
    ZGROUP* m_pStage = nullptr;
    ZCAMERA* m_pCamera = nullptr;
    ZGROUP* m_pShelf = nullptr;
    ZGROUP* m_pHolder = nullptr;
    ZGROUP* m_pWeapons = nullptr;
    ZWeaponDetails m_Details;
};

TEST_F(WeaponDetailsView, TheModelComesFromItsTemplateAndGoesBackOnRelease)
{
    const float half[3] = {10.0f, 5.0f, 20.0f};
    Show(half);
    ASSERT_NE(m_Details.m_pItem, nullptr);
    EXPECT_EQ(m_Details.m_pItem->ParentGroup(), m_pHolder);
    EXPECT_EQ(m_pHolder->ParentGroup(), m_pStage) << "the holder sits beside the camera";
    EXPECT_TRUE(m_pCamera->IsActive());
    ZRenderViewBase* view = m_pSys->m_pRenderList->FindView(133);
    ASSERT_NE(view, nullptr);
    // 300 wide at the window manager's UI scale, 0.8 on the 512-wide screen.
    const int32_t rect[4] = {40, 60, 280, 260};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(int32_t(view->Viewport()[i]), rect[i]) << i;
    EXPECT_TRUE(m_pCamera->m_lFlags & ZCAMERA::kNoClear) << "ShowViewSpace off";
    // Fitted where the box just fills the view, straight ahead of the camera.
    float want[3];
    ASSERT_TRUE(ZGUITool::FitInFrustum(want, half, m_pCamera, m_Details.m_afSize, 1.0f, true));
    EXPECT_GT(want[2], 0.0f);
    EXPECT_FLOAT_EQ(HolderZ(), want[2]);
    EXPECT_FLOAT_EQ(m_Details.m_afFitted[2], want[2]);

    m_Details.ReleaseResources(m_pSystem->GetResources());
    EXPECT_EQ(m_Details.m_pItem, nullptr);
    EXPECT_EQ(m_pHolder->ParentGroup(), m_pShelf);
    EXPECT_TRUE(Children(m_pHolder).empty()) << "the shown item is gone";
    EXPECT_FALSE(m_pCamera->IsActive());
    EXPECT_NE(m_pSystem->GetResources()->GetMenu3DCam(), nullptr) << "the camera is free again";
}

TEST_F(WeaponDetailsView, AKindWithoutTemplateShowsNothing)
{
    ZTK3MenuElements::Instance()->m_iDetailWeaponType = kKind + 1;
    const float at[2] = {0.0f, 0.0f};
    m_Details.Setup(at, m_pSystem->GetResources(), nullptr);
    EXPECT_EQ(m_Details.m_pItem, nullptr);
    EXPECT_FALSE(m_Details.m_bFitted);
    EXPECT_EQ(m_pHolder->ParentGroup(), m_pShelf);
    m_Details.Step({}, 3.0f);   // nothing to move, nothing to break
}

TEST_F(WeaponDetailsView, ZoomPanAndNearPlaneLimits)
{
    const float half[3] = {10.0f, 5.0f, 20.0f};
    Show(half);
    const float fitted = m_Details.m_afFitted[2];
    ZWeaponDetails::SInput out;
    out.m_bZoomOut = true;
    m_Details.Step(out, 0.02f);
    EXPECT_FLOAT_EQ(HolderZ(), fitted) << "zoom-out stops at the fitted distance";
    ZWeaponDetails::SInput in;
    in.m_bZoomIn = true;
    m_Details.Step(in, 0.02f);
    m_Details.Step(in, 0.02f);
    EXPECT_FLOAT_EQ(HolderZ(), fitted - 4.0f);
    // The wheel zooms too, as the mouse gives it.
    ZWeaponDetails::SInput wheel;
    wheel.m_bMouse = true;
    wheel.m_iWheel = -1;
    m_Details.Step(wheel, 0.02f);
    EXPECT_FLOAT_EQ(HolderZ(), fitted - 2.0f);
    // Zooming in ends where the box's front is 5 beyond the near plane.
    for (int i = 0; i < 500; ++i)
        m_Details.Step(in, 0.02f);
    EXPECT_NEAR(HolderZ(), m_pCamera->m_fNear + 5.0f + half[2], 1e-4f);

    // Pan: 0.2 per unit of stick, never more than the half extent from the fitted place.
    for (int i = 0; i < 200; ++i) {
        ZWeaponDetails::SInput pan;
        pan.m_fPanX = 1.0f;
        pan.m_fPanY = 1.0f;
        m_Details.Step(pan, 0.02f);
    }
    float p[3];
    m_pHolder->GetPos(p);
    EXPECT_NEAR(p[0] - m_Details.m_afFitted[0], half[0], 0.2f + 1e-4f);
    EXPECT_LE(p[0] - m_Details.m_afFitted[0], half[0]);
    EXPECT_NEAR(m_Details.m_afFitted[1] - p[1], half[1], 0.2f + 1e-4f) << "the stick's y pans down";
    EXPECT_LE(m_Details.m_afFitted[1] - p[1], half[1]);
    // The middle button pans with the mouse; the left one does not.
    const float before = p[0];
    ZWeaponDetails::SInput drag;
    drag.m_bMouse = true;
    drag.m_fMouseX = -10.0f;
    drag.m_bLeft = true;
    m_Details.Step(drag, 0.02f);
    m_pHolder->GetPos(p);
    EXPECT_FLOAT_EQ(p[0], before);
    drag.m_bLeft = false;
    drag.m_bMiddle = true;
    m_Details.Step(drag, 0.02f);
    m_pHolder->GetPos(p);
    EXPECT_FLOAT_EQ(p[0], before - 2.0f);

    // A reset request fits afresh and is answered once.
    ZTK3MenuElements::Instance()->m_bResetDetailView = 1;
    m_Details.Step({}, 0.02f);
    EXPECT_EQ(ZTK3MenuElements::Instance()->m_bResetDetailView, 0);
    m_pHolder->GetPos(p);
    EXPECT_FLOAT_EQ(p[2], fitted);
    EXPECT_FLOAT_EQ(p[0], m_Details.m_afFitted[0]);
    EXPECT_EQ(m_Details.m_afAngles[0], 0.0f);
}

TEST_F(WeaponDetailsView, TurnsWrapAndTheIdleModelTurnsAfterTwoSeconds)
{
    const float half[3] = {10.0f, 5.0f, 20.0f};
    Show(half);
    // Setup starts idle, so the model turns in the first frame already.
    m_Details.m_fIdle = m_Details.m_fIdleTime;
    m_Details.Step({}, 0.5f);
    EXPECT_FLOAT_EQ(m_Details.m_afAngles[0], 5.0f);

    // Turning by the stick and by the left-button drag; angles wrap into 0..360.
    ZWeaponDetails::SInput turn;
    turn.m_fRotateX = -10.0f;
    turn.m_fRotateY = 30.0f;
    m_Details.Step(turn, 0.02f);
    EXPECT_FLOAT_EQ(m_Details.m_afAngles[0], 355.0f);
    EXPECT_FLOAT_EQ(m_Details.m_afAngles[1], 30.0f);
    ZWeaponDetails::SInput drag;
    drag.m_bMouse = true;
    drag.m_bLeft = true;
    drag.m_fMouseX = 10.0f;
    drag.m_fMouseY = 5.0f;
    m_Details.Step(drag, 0.02f);
    EXPECT_FLOAT_EQ(m_Details.m_afAngles[0], 5.0f);
    EXPECT_FLOAT_EQ(m_Details.m_afAngles[1], 35.0f);

    // 1.9 s of nothing: still; past 2 s it turns 10 degrees a second and levels out.
    for (int i = 0; i < 19; ++i)
        m_Details.Step({}, 0.1f);
    EXPECT_FLOAT_EQ(m_Details.m_afAngles[0], 5.0f);
    m_Details.Step({}, 0.2f);
    EXPECT_NEAR(m_Details.m_afAngles[0], 7.0f, 1e-4f);
    EXPECT_NEAR(m_Details.m_afAngles[1], 33.0f, 1e-4f);
    for (int i = 0; i < 40; ++i)
        m_Details.Step({}, 0.1f);
    EXPECT_EQ(m_Details.m_afAngles[1], 0.0f) << "level, not past it";
    // Above 180 it levels upwards.
    m_Details.m_afAngles[1] = 350.0f;
    m_Details.Step({}, 0.5f);
    EXPECT_NEAR(m_Details.m_afAngles[1], 355.0f, 1e-4f);
    // Any input stops the idle turn for another two seconds.
    m_Details.Step(turn, 0.02f);
    const float a = m_Details.m_afAngles[0];
    m_Details.Step({}, 1.0f);
    EXPECT_FLOAT_EQ(m_Details.m_afAngles[0], a);

    // The holder shows the angles: turned about y by the first.
    m_Details.m_afAngles[0] = 90.0f;
    m_Details.m_afAngles[1] = 0.0f;
    m_Details.m_fIdle = 0.0f;
    m_Details.Step({}, 0.0f);
    float matrix[9];
    m_pHolder->GetMat(matrix);
    // The x row (elements 6-8) turned into the z axis, up unchanged.
    EXPECT_NEAR(std::fabs(matrix[8]), 1.0f, 1e-5f);
    EXPECT_NEAR(matrix[4], 1.0f, 1e-5f);
}

}  // namespace

namespace {

// A custom weapon's template gives its item to the ground at first; the view keeps it in the
// holder, beside the camera.
TEST_F(WeaponDetailsView, ACustomWeaponStaysInTheHolder)
{
    auto* t = static_cast<ZTK3ItemWeaponCustomTemplate*>(
        m_pWeapons->CreateGeom("Custom_Pistol", ZTK3ItemWeaponCustomTemplate::kClass, false));
    t->m_pBaseGeom->MakeInactive();
    ZTK3MenuElements::Instance()->m_iDetailWeaponType = 2;
    const float at[2] = {0.0f, 0.0f};
    m_Details.Setup(at, m_pSystem->GetResources(), nullptr);
    ASSERT_NE(m_Details.m_pItem, nullptr);
    EXPECT_EQ(m_Details.m_pItem->ParentGroup(), m_pHolder);
    EXPECT_EQ(m_pHolder->ParentGroup(), m_pStage);
}

}  // namespace

namespace {

// With the trace on, a mouse action names its kinds, the angles and the place.
TEST_F(WeaponDetailsView, MouseActionsAreTraced)
{
    const float half[3] = {10.0f, 5.0f, 20.0f};
    Show(half);
    SDL_setenv_unsafe("KELVANE_TRACE_PCMOUSE", "1", 1);
    HudLayoutReset();
    std::vector<std::string> traced;
    {
        kvntest::ScriptLogCapture log;
        ZWeaponDetails::SInput drag;
        drag.m_bMouse = true;
        drag.m_bLeft = true;
        drag.m_fMouseX = 10.0f;
        drag.m_iWheel = 1;
        m_Details.Step(drag, 0.02f);
        m_Details.Step({}, 0.02f);   // no mouse action, no line
        for (const auto& line : log.m_Lines)
            if (line.second.rfind("pc mouse: weapon details", 0) == 0)
                traced.push_back(line.second);
    }
    SDL_unsetenv_unsafe("KELVANE_TRACE_PCMOUSE");
    HudLayoutReset();
    char want[160];
    SDL_snprintf(want, sizeof want, "pc mouse: weapon details rotate zoom  turn 10.0 0.0 pos %.2f %.2f %.2f",
                 double(m_Details.m_afFitted[0]), double(m_Details.m_afFitted[1]), double(m_Details.m_afFitted[2] - 2.0f));
    EXPECT_EQ(traced, (std::vector<std::string>{want}));
}

}  // namespace

namespace {

// A custom weapon shows the upgrades its campaign record has equipped, or the one it is given.
TEST_F(WeaponDetailsView, ACustomWeaponShowsItsEquippedUpgrades)
{
    auto* t = static_cast<ZTK3ItemWeaponCustomTemplate*>(
        m_pWeapons->CreateGeom("Custom_Pistol", ZTK3ItemWeaponCustomTemplate::kClass, false));
    t->m_pBaseGeom->MakeInactive();
    sSuitcaseItem record{};
    record.item_type = 2;
    record.upgrade_mask = (uint64_t(1) << UT_Silencer1) | (uint64_t(1) << UT_DoubleCapMag);
    ASSERT_TRUE(Linking().AddAvailableItem(record, true));
    ZTK3MenuElements::Instance()->m_iDetailWeaponType = 2;
    const float at[2] = {0.0f, 0.0f};
    m_Details.Setup(at, m_pSystem->GetResources(), nullptr);
    ASSERT_NE(m_Details.m_pItem, nullptr);
    auto* weapon = static_cast<ZTK3ItemWeaponCustom*>(m_Details.m_pItem);
    EXPECT_TRUE(weapon->IsUpgradeInList(UT_Silencer1));
    EXPECT_TRUE(weapon->IsUpgradeInList(UT_DoubleCapMag));
    EXPECT_FALSE(weapon->IsUpgradeInList(UT_LaserSight));
    // One upgrade given: that one alone.
    m_Details.AddEquippedUpgrades(ETK3ItemType(2), UT_LaserSight);
    EXPECT_TRUE(weapon->IsUpgradeInList(UT_LaserSight));
    EXPECT_FALSE(weapon->IsUpgradeInList(UT_Silencer1));
}

}  // namespace

namespace {

// The item builds its model in its first frame, so the view measures and fits it then; the idle
// time Setup starts with survives that fit, and the model turns in that very frame.
TEST_F(WeaponDetailsView, AModelMeasuredInItsFirstFrameTurnsAtOnce)
{
    ZTK3MenuElements::Instance()->m_iDetailWeaponType = kKind;
    const float at[2] = {40.0f, 60.0f};
    m_Details.Setup(at, m_pSystem->GetResources(), nullptr);
    ASSERT_NE(m_Details.m_pItem, nullptr);
    ASSERT_FALSE(m_Details.m_bMeasured) << "no box at Setup";
    // The model the item made in its first frame has a box.
    ZGEOM* made = m_Details.m_pItem->GetMain();
    if (!made && m_Details.m_pItem->m_pFirstChild)
        made = m_Details.m_pItem->m_pFirstChild->m_pGeom;
    ASSERT_NE(made, nullptr);
    made->m_pBaseGeom->SetPrim(Kit("strip"));
    m_Details.Step({}, 0.5f);
    ASSERT_TRUE(m_Details.m_bMeasured);
    EXPECT_TRUE(m_Details.m_bFitted);
    EXPECT_FLOAT_EQ(m_Details.m_afAngles[0], 5.0f) << "10 degrees a second from the first frame";
}

// The element lives on between weapons: a model without a box is neither fitted nor bounded by
// the box of the weapon shown before it.
TEST_F(WeaponDetailsView, TheNextWeaponDoesNotInheritTheLastBox)
{
    const float half[3] = {10.0f, 5.0f, 20.0f};
    Show(half);
    ASSERT_TRUE(m_Details.m_bFitted);
    m_Details.ReleaseResources(m_pSystem->GetResources());
    ZTK3MenuElements::Instance()->m_iDetailWeaponType = kKind;
    const float at[2] = {40.0f, 60.0f};
    m_Details.Setup(at, m_pSystem->GetResources(), nullptr);
    ASSERT_NE(m_Details.m_pItem, nullptr);
    EXPECT_FALSE(m_Details.m_bFitted);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_Details.m_afHalf[i], 0.0f) << i;
        EXPECT_EQ(m_Details.m_afFitted[i], 0.0f) << i;
    }
    m_Details.Step({}, 0.1f);
    EXPECT_FALSE(m_Details.m_bFitted) << "still no box, still no fit";
}

}  // namespace
