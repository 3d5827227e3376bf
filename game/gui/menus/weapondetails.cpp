// The weapon detail view: the model, its fit to the camera, and turning, panning and zooming it.
#include "game/gui/menus/weapondetails.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zcamera.h"
#include "engine/objects/zitem.h"
#include "engine/scene/zgroup.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/weaponupgradeutils.h"
#include "game/gui/desktop/hudlayout.h"
#include "game/gui/desktop/menuinput.h"
#include "game/gui/desktop/menumouseframe.h"
#include "game/gui/hud/guitool.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/xmlmenu/menu3dcam.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuframetime.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "host/input/actionmanager.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>

#include <cmath>

namespace {

// Shows one weapon or item in front of a menu camera and lets the player turn, pan and zoom it.
// Setup finds the holder, makes the item from its template, hangs the holder on the camera and
// fits it to the view. After that Update gathers one frame's input and Step turns it into angles
// and a position, which Place writes to the holder. The model's box, found by Measure, drives the
// fit, the pan limits and the near-plane check; while it is missing, Step keeps asking for it.
// ReleaseResources undoes Setup and deletes the item.
constexpr float kDetailsRadians = 0.01745329f;

Action::ZHandle& DetailsHandle(int which)
{
    // The handles are built once, on the first call. Their order is what ReadInput relies on: pan
    // 0 and 1, rotate 2 and 3, zoom 4 and 5.
    static Action::ZHandle s_aHandles[6] = {
        Action::ZHandle("WeaponDetailsPanX"),    Action::ZHandle("WeaponDetailsPanY"),
        Action::ZHandle("WeaponDetailsRotateX"), Action::ZHandle("WeaponDetailsRotateY"),
        Action::ZHandle("WeaponDetailsZoomIn"),  Action::ZHandle("WeaponDetailsZoomOut")};
    return s_aHandles[which];
}

ZGROUP* DetailsGroup(const char* name)
{
    ZGEOM* found = GuiSceneGeom(name);
    // The type is checked before the cast, so a geom of that name that is not a group counts as
    // not found.
    return found && found->IsA<ZGROUP>() ? static_cast<ZGROUP*>(found) : nullptr;
}

bool DetailsMouseAdditions()
{
    const SSettingsSDL* settings = Settings();
    // Without a system interface no gamepad counts as active, and the setting alone decides.
    return settings && settings->m_bPcMouse && !(g_pSysInterface && g_pSysInterface->m_bGamepadActive);
}

}  // namespace

void ZWeaponDetails::readParams(const char** attributes, ZMenuElements* elements)
{
    IGUIElement::readParams(attributes, elements);
    ReadFloat(m_afSize[0], attributes, "W");
    ReadFloat(m_afSize[1], attributes, "H");
    ReadFloat(m_fIdleTime, attributes, "IdleTime");
    ReadBool(m_bShowViewSpace, attributes, "ShowViewSpace");
}

ZItemTemplate* ZWeaponDetails::GetItemTemplate(ETK3ItemType kind)
{
    const char* name = ZTK3ItemTool::GetTK3ItemName(kind);
    if (!name || !*name)
        return nullptr;
    // The groups are searched in this order and the first template with the name wins.
    for (const char* group : {"WeaponsGroup", "ItemsGroup", "EquipmentsGroup"})
        if (ZItemTemplate* found = ZTK3ItemTemplate::FindInGroup(DetailsGroup(group), name))
            return found;
    return nullptr;
}

ZItem* ZWeaponDetails::GetItem(ETK3ItemType kind)
{
    ZItemTemplate* from = GetItemTemplate(kind);
    // The holder is needed as the new item's parent, so Setup has to look it up before calling
    // this.
    if (!from || !m_pHolder)
        return nullptr;
    return from->CreateItem(m_pHolder, 'ITEM', false, false);
}

ZGUIElementLink ZWeaponDetails::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    m_pResources = resources;
    // The element outlives the weapons it shows: nothing of the last one's box is kept.
    for (float* box : {m_afCentre, m_afHalf, m_afExtents, m_afFitted, m_afPos})
        box[0] = box[1] = box[2] = 0.0f;
    m_bMeasured = false;
    m_pCam = resources ? resources->GetMenu3DCam() : nullptr;
    if (m_pCam) {
        float group[3] = {};
        if (parent)
            parent->GetPos(group);
        // The element's position is relative to its window group, while the viewport is given the
        // sum of both.
        const float at[2] = {position[0] + group[0], position[1] + group[1]};
        m_pCam->SetViewPort(at, m_afSize);
        m_pCam->ClearBackground(m_bShowViewSpace);
    }
    m_pHolder = DetailsGroup("WeaponDetails");
    // The parent is noted before the holder is attached to the camera's parent below;
    // ReleaseResources needs it to put the holder back.
    m_pHolderParent = m_pHolder ? static_cast<ZGROUP*>(m_pHolder->ParentGroup()) : nullptr;
    ZTK3MenuElements* store = ZTK3MenuElements::Instance();
    m_eKind = ETK3ItemType(store ? store->m_iDetailWeaponType : 0);
    m_pItem = GetItem(m_eKind);
    // A game template makes its item where it likes; the view shows it in the holder.
    if (m_pItem && m_pItem->ParentGroup() != m_pHolder)
        m_pHolder->AttachGeom(m_pItem, false);
    if (!m_pItem)
        SDL_Log("menu: weapon details: no template for item kind %d", int(m_eKind));
    m_bMeasured = false;
    if (m_pItem) {
        Measure();
        if (m_pCam)
            m_pCam->AttachGeomToCamParent(m_pHolder);
    }
    // Reset also zeroes the idle time, which is why the idle time is set after it.
    Reset();
    AddEquippedUpgrades(m_eKind, UT_Dummy);
    if (ZXMLGUISystem* gui = GameGUISystem()) {
        gui->AddRecieveAllInput(this);
        m_bAllInput = true;
    }
    // Starting at the full idle time lets the model turn by itself from the first Step, without
    // waiting.
    m_fIdle = m_fIdleTime;
    // The first mouse position after Setup is only stored, so an old one cannot make the model
    // jump.
    m_bHaveMouse = false;
    return ZGUIElementLink();
}

// Takes the box from the item's own geom or, failing that, from a child, and shifts the item so
// that the box's centre lies on the holder's origin. Turning the holder then turns the model about
// its middle. Half extents of zero on all three axes mean there is no box yet.
bool ZWeaponDetails::Measure()
{
    float centre[3], half[3];
    ZGUITool::GetCenSize(m_pItem, centre, half);
    // An item whose main geom is itself has its mesh in a child: the first child with a box.
    for (ZBaseGeom* r = m_pItem->m_pFirstChild; r && half[0] == 0.0f && half[1] == 0.0f && half[2] == 0.0f;
         r = r->Next())
        if (r->m_pGeom)
            ZGUITool::GetCenSize(r->m_pGeom, centre, half);
    // Nothing is changed on failure, so Step can simply try again in the next frame.
    if (half[0] == 0.0f && half[1] == 0.0f && half[2] == 0.0f)
        return false;
    float holderAt[3] = {};
    m_pHolder->GetRootPoint(holderAt);
    for (int i = 0; i < 3; ++i) {
        // The centre is made relative to the holder. With the holder at x 100 and the box centre
        // at 103, the offset is 3 and the item goes to -3.
        m_afCentre[i] = centre[i] - holderAt[i];
        m_afHalf[i] = std::fabs(half[i]);
    }
    const float back[3] = {-m_afCentre[0], -m_afCentre[1], -m_afCentre[2]};
    m_pItem->SetPos(back);
    m_bMeasured = true;
    return true;
}

void ZWeaponDetails::Reset()
{
    m_afAngles[0] = m_afAngles[1] = 0.0f;
    m_fIdle = 0.0f;
    float unturned[9];
    mreset(unturned);
    // The extents are worked on as a copy, so the measured half extents stay intact for the
    // near-plane check and the next Reset.
    for (int i = 0; i < 3; ++i)
        m_afExtents[i] = m_afHalf[i];
    TransformBox(unturned, m_afExtents);
    for (float& e : m_afExtents)
        e = std::fabs(e);
    // Stays false when there is no item, no box or no successful fit. The position then keeps its
    // earlier value, and Place still applies it.
    m_bFitted = false;
    if (!m_pItem || !m_pHolder)
        return;
    float fit[3];
    // A model without a box yet is not fitted: it is fitted once it is measured.
    if (m_bMeasured && ZGUITool::FitInFrustum(fit, m_afExtents, m_pCam ? m_pCam->GetCamera() : nullptr, m_afSize, 1.0f, true)) {
        // The fitted place is kept apart from the current one: panning is limited around it, and
        // zooming out stops at it.
        for (int i = 0; i < 3; ++i)
            m_afFitted[i] = m_afPos[i] = fit[i];
        m_bFitted = true;
    }
    Place();
}

void ZWeaponDetails::AddEquippedUpgrades(ETK3ItemType kind, int upgrade)
{
    // Both tests are needed: the kind says whether upgrades apply, and the type check makes the
    // cast below valid.
    if (!ZTK3ItemTool::IsCustomWeapon(kind) || !m_pItem || !m_pItem->IsA<ZTK3ItemWeaponCustom>())
        return;
    auto* weapon = static_cast<ZTK3ItemWeaponCustom*>(m_pItem);
    // Old parts are removed first, so repeated calls replace the set and do not pile up.
    weapon->ClearUpgrades();
    if (upgrade != UT_Dummy) {
        weapon->AddUpgrade(EUpgradeType(upgrade));
    } else if (ZTK3GameData* game = MenuGameData()) {
        if (ZWeaponUpgradeUtils* utils = game->m_pWeaponUpgradeUtils) {
            EUpgradeType next = UT_Dummy;
            // Only the first call restarts the search; later ones continue from the part found
            // last. The parts are gathered here and applied together after the loop.
            for (bool restart = true; utils->GetNextEnabledUpgrade(kind, next, restart); restart = false)
                weapon->AddUpgrade(next);
        }
    }
    weapon->ApplyUpgrades(false);
}

void ZWeaponDetails::CollideWithCamNearPlane(float* position, const float* matrix)
{
    ZCAMERA* camera = m_pCam ? m_pCam->GetCamera() : nullptr;
    if (!camera)
        return;
    float cameraAt[3];
    camera->GetPos(cameraAt);
    const float nearest = camera->m_fNear + kNearMargin;
    float closest = INFINITY;
    for (int corner = 0; corner < 8; ++corner) {
        // The three low bits of the counter choose the signs, which gives all eight corners: 5 is
        // binary 101, so +x, -y, +z.
        const float c[3] = {corner & 1 ? m_afHalf[0] : -m_afHalf[0], corner & 2 ? m_afHalf[1] : -m_afHalf[1],
                            corner & 4 ? m_afHalf[2] : -m_afHalf[2]};
        float turned[3];
        vmmul(turned, c, matrix);
        // Only the distance along z counts, measured from the camera to the nearest turned corner.
        closest = std::fmin(closest, position[2] + turned[2] - cameraAt[2]);
    }
    // The model is pushed back by exactly what is lacking. With a near plane at 1 the limit is 6,
    // so a nearest corner at 4 moves the position by 2.
    if (closest < nearest)
        position[2] += nearest - closest;
}

void ZWeaponDetails::Place()
{
    if (!m_pHolder)
        return;
    float about[2][9];
    const float yAxis[3] = {0.0f, 1.0f, 0.0f};
    const float xAxis[3] = {1.0f, 0.0f, 0.0f};
    LoadRotationAxisAngle(about[0], yAxis, m_afAngles[0] * kDetailsRadians);
    LoadRotationAxisAngle(about[1], xAxis, m_afAngles[1] * kDetailsRadians);
    float matrix[9];
    // Rotations do not commute, so swapping the two factors would change how the model tilts once
    // it has been turned.
    mmmul(matrix, about[1], about[0]);
    // This edits m_afPos itself, so a zoom step that comes too close is taken back for good and
    // does not build up while the button is held.
    CollideWithCamNearPlane(m_afPos, matrix);
    m_pHolder->SetMatPos(matrix, m_afPos);
}

ZWeaponDetails::SInput ZWeaponDetails::ReadInput()
{
    SInput in;
    in.m_fPanX = DetailsHandle(0).Analog();
    in.m_fPanY = DetailsHandle(1).Analog();
    in.m_fRotateX = DetailsHandle(2).Analog();
    in.m_fRotateY = DetailsHandle(3).Analog();
    in.m_bZoomIn = DetailsHandle(4).Digital();
    in.m_bZoomOut = DetailsHandle(5).Digital();
    // Each menu-mouse frame is used once. If Step runs more often than the mouse is read, the same
    // motion and wheel click would otherwise be applied again. The early return leaves m_bMouse
    // false, and Step then ignores the mouse fields.
    if (!DetailsMouseAdditions() || !MenuMouseWanted() || MenuMouseFrameCount() == m_lMouseFrame)
        return in;
    m_lMouseFrame = MenuMouseFrameCount();
    in.m_bMouse = true;
    float x = 0.0f, y = 0.0f;
    if (MenuMousePosition(&x, &y)) {
        // Motion is the difference from the last stored position, so it stays 0 until there is
        // one. Going from 400 to 412 gives 12.
        if (m_bHaveMouse) {
            in.m_fMouseX = x - m_afMouse[0];
            in.m_fMouseY = y - m_afMouse[1];
        }
        m_afMouse[0] = x;
        m_afMouse[1] = y;
        m_bHaveMouse = true;
    }
    in.m_bLeft = MenuMouseLeftHeld();
    in.m_bMiddle = MenuMouseMiddleHeld();
    in.m_iWheel = MenuMouseWheel();
    return in;
}

void ZWeaponDetails::Update(bool)
{
    Step(ReadInput(), MenuFrameTime());
}

void ZWeaponDetails::Step(const SInput& in, float seconds)
{
    // An item builds its model from the template in its first frame: it is measured and fitted
    // once the model is there.
    // The fit does not restart the idle time: a model that idles from Setup turns at once.
    if (m_pItem && !m_bMeasured && Measure()) {
        const float idle = m_fIdle;
        Reset();
        m_fIdle = idle;
    }
    m_fIdle += seconds;
    const float mouseX = in.m_bMouse ? in.m_fMouseX : 0.0f;
    const float mouseY = in.m_bMouse ? in.m_fMouseY : 0.0f;
    const bool left = in.m_bMouse && in.m_bLeft;
    const bool middle = in.m_bMouse && in.m_bMiddle;
    const int wheel = in.m_bMouse ? in.m_iWheel : 0;

    // Mouse motion counts directly as degrees: 12 to the right with the left button held adds 12
    // to the angle about y.
    const float turnX = in.m_fRotateX + (left ? mouseX : 0.0f);
    const float turnY = in.m_fRotateY + (left ? mouseY : 0.0f);
    m_afAngles[0] += turnX;
    m_afAngles[1] += turnY;

    const float panX = (in.m_fPanX + (middle ? mouseX : 0.0f)) * kPanScale;
    // Vertical motion is negated: a motion of 10 on both axes pans by 2 in x and by -2 in y.
    const float panY = (in.m_fPanY + (middle ? mouseY : 0.0f)) * -kPanScale;
    // Panning keeps the model's centre within its turned box around the fitted place.
    if (std::fabs(m_afPos[0] + panX - m_afFitted[0]) <= m_afExtents[0])
        m_afPos[0] += panX;
    // Each axis is tested alone, so the model can still slide along one when the other is at its
    // limit. A step that would pass the limit is dropped whole: with an extent of 10 and an offset
    // of 9, a pan of 2 leaves it at 9.
    if (std::fabs(m_afPos[1] + panY - m_afFitted[1]) <= m_afExtents[1])
        m_afPos[1] += panY;

    const bool zoomIn = in.m_bZoomIn || wheel > 0;
    const bool zoomOut = in.m_bZoomOut || wheel < 0;
    // There is no lower limit here; the near-plane check in Place stops the model.
    if (zoomIn)
        m_afPos[2] -= kZoomStep;
    // Zooming out works only while the model is nearer than its fitted place: from z 40 with a
    // fitted z of 44 it takes two steps and stops.
    if (zoomOut && m_afPos[2] < m_afFitted[2])
        m_afPos[2] += kZoomStep;
    // Input restarts the idle wait even when the pan was refused or the zoom had no room left.
    if (turnX != 0.0f || turnY != 0.0f || panX != 0.0f || panY != 0.0f || zoomIn || zoomOut)
        m_fIdle = 0.0f;

    // Angles are brought back by one turn, so -30 becomes 330 and 370 becomes 10. The idle motion
    // below depends on this when it compares the tilt with 180. Exactly 360 is left as it is.
    for (float& angle : m_afAngles) {
        if (angle < 0.0f)
            angle += 360.0f;
        else if (angle > 360.0f)
            angle -= 360.0f;
    }
    const bool rotating = left && (mouseX != 0.0f || mouseY != 0.0f);
    const bool panning = middle && (mouseX != 0.0f || mouseY != 0.0f);
    if ((rotating || panning || wheel != 0) && PcMouseTrace())
        SDL_Log("pc mouse: weapon details %s%s%s turn %.1f %.1f pos %.2f %.2f %.2f", rotating ? "rotate " : "",
                panning ? "pan " : "", wheel != 0 ? "zoom " : "", double(m_afAngles[0]), double(m_afAngles[1]),
                double(m_afPos[0]), double(m_afPos[1]), double(m_afPos[2]));

    // The holder is placed before the idle turn is added, so that turn shows in the next Step.
    Place();

    ZTK3MenuElements* store = ZTK3MenuElements::Instance();
    // The flag is a one-time request from elsewhere in the menus and is cleared once served. Reset
    // places the holder again itself.
    if (store && store->m_bResetDetailView) {
        Reset();
        store->m_bResetDetailView = 0;
    }

    if (m_fIdle > m_fIdleTime) {
        // With the default idle time of 2, the next Step's seconds pass the limit again, so the
        // turning goes on until some input zeroes the time. At 10 degrees per second a full turn
        // takes 36 seconds.
        m_fIdle = 2.0f;
        m_afAngles[0] += kIdleTurn * seconds;
        // The tilt goes back to upright the shorter way: 300 rises to 360 in 6 seconds, 100 falls
        // to 0 in 10. The clamps stop it from overshooting.
        if (m_afAngles[1] > 180.0f)
            m_afAngles[1] = std::fmin(360.0f, m_afAngles[1] + kIdleTurn * seconds);
        else
            m_afAngles[1] = std::fmax(0.0f, m_afAngles[1] - kIdleTurn * seconds);
    }
}

void ZWeaponDetails::ReleaseResources(ZResourceManager* resources)
{
    // The manager passed in takes precedence; with null, the one kept from Setup is used to
    // release the camera.
    if (resources)
        m_pResources = resources;
    // The holder is handed back to its old parent while the camera is still held, because the
    // camera does the detaching and is released further down.
    if (m_pCam && m_pCam->GetAttached())
        m_pCam->DetachGeom(m_pHolderParent);
    if (m_pItem)
        ZGEOM::Delete(m_pItem);
    // The view deletes the item it made, and clearing the pointer keeps a second call from
    // deleting it twice.
    m_pItem = nullptr;
    if (m_pResources && m_pCam)
        m_pResources->ReleaseMenu3DCam(m_pCam);
    m_pCam = nullptr;
    // Unregisters only if Setup registered, so the two calls stay paired.
    if (m_bAllInput)
        if (ZXMLGUISystem* gui = GameGUISystem())
            gui->RemoveRecieveAllInput(this);
    m_bAllInput = false;
    m_pResources = nullptr;
}
