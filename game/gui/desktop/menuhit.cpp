/*
 * Finds the window object under a screen point by testing the manager's cameras in turn. CameraHit
 * undoes the menu scale, checks the viewport and turns the point into a start position for a walk
 * down the group tree. That walk is the toolkit's own GetMouseColi while the hidden-object list is
 * empty, else PortGroupMouseColi, which can also admit hidden pieces. The result travels back in
 * the SMouseColi record shared by the whole walk.
 */
#include "game/gui/desktop/menuhit.h"

#include "game/gui/desktop/hudlayout.h"
#include "game/gui/desktop/menuhiddencoli.h"
#include "game/gui/hud/tk3button.h"
#include "game/gui/toolkit/control.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/winobj.h"
#include "game/gui/xmlmenu/guielement.h"
#include "game/gui/xmlmenu/menuelements.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/cameraspace.h"
#include "engine/scene/gamedata.h"

namespace {

// The orientation the walk starts from. Its ones stand on the anti-diagonal, so it exchanges the
// first and third components.
constexpr float kIdentityMat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};

ZGEOM* HitCameraGeom(unsigned long ref) { return ref ? ZGEOM::RefToPtr(ref) : nullptr; }

// The element of a control group whose hidden pieces take hits.
bool AdmitsHidden(ZWINGROUP* group)
{
    if (!group->IsA<ZCONTROL>())
        return false;
    // The low 16 bits of a control id are the element's index; -1 means no id and must be refused
    // before masking, which would turn it into index 65535.
    const int id = static_cast<ZCONTROL*>(group)->GetControlId();
    if (id == -1)
        return false;
    ZMenuElements* elements = g_pGameData ? g_pGameData->m_pMenuElements : nullptr;
    const int index = id & 0xFFFF;
    if (!elements || index >= elements->Count() || elements->KindAt(index) != ZMenuElements::GUIBASE_Element)
        return false;
    const auto* element = dynamic_cast<const IGUIElement*>(elements->GetGUIElement(index));
    return element && PortElementMouseColiOnHidden(element);
}

// One camera's hit: 0 when the point lies outside its viewport or it has nothing to test.
unsigned long CameraHit(ZWINDOWS* windows, ZCAMERA* camera, const float pos[2], float w, float h,
                        PortMouseHitScaleFn scale)
{
    float vp[4];
    camera->GetViewport(vp);
    float x = pos[0], y = pos[1];
    float sx, sy;
    if (scale && scale(camera, &sx, &sy) && sx != 0.0f && sy != 0.0f) {
        // Undoes a scale about the screen centre: with w = 512 and sx = 0.5, x = 384 becomes 256 +
        // 128 / 0.5 = 512. Zero scales were skipped above because of this division.
        x = w / 2.0f + (x - w / 2.0f) / sx;
        y = h / 2.0f + (y - h / 2.0f) / sy;
    }
    // The viewport's vertical origin is at the bottom while y grows downwards: vp[1] = 0 and vp[3]
    // = 0.5 on 448 lines accept y from 224 to 448. Points on the edges count as inside.
    if (!(vp[0] * w <= x && x <= (vp[0] + vp[2]) * w && (1.0f - vp[1] - vp[3]) * h <= y &&
          y <= (1.0f - vp[1]) * h))
        return 0;
    // A camera with no root of its own answers the scene root.
    ZGEOM* root = camera->GetCameraRoot();
    const bool ownRoot = root && root != SceneRoot();
    // A mouse capture replaces the camera's root as the start, so objects outside the captured
    // group cannot be hit.
    ZGEOM* start = windows->m_pMouseCapture ? windows->m_pMouseCapture : root;
    if (!start || !start->IsA<ZWINGROUP>())
        return 0;
    // The camera's place seen from the start group's parent, turned round, then moved by the
    // point: the start group adds its own place again in the walk. A camera without a root of
    // its own takes its own place alone.
    float p[3], rootPos[3] = {0, 0, 0}, local[3] = {0, 0, 0};
    camera->GetWorldPosition(p);
    if (ownRoot) {
        start->GetWorldPosition(rootPos);
        start->GetPos(local);
    }
    // On one axis, with the camera at 10, the start group at 4 and its local place 3, p is -9; the
    // walk adds the 3 back and gets -6, the negated distance.
    for (int i = 0; i < 3; ++i)
        p[i] = -(p[i] - rootPos[i] + local[i]);
    // The offset is taken from the middle of the viewport's size: at full width 512, x = 256
    // shifts nothing and x = 300 shifts by -44.
    p[0] -= x - vp[2] * w / 2.0f;
    p[1] -= y - vp[3] * h / 2.0f;
    ZCameraSpace space;
    space = *camera;
    SMouseColi coli;
    coli.m_pCamera = camera;
    coli.m_pSpace = &space;
    auto* group = static_cast<ZWINGROUP*>(start);
    if (PortAnyMouseColiOnHidden())
        PortGroupMouseColi(group, &coli, p, kIdentityMat);
    else
        group->GetMouseColi(&coli, p, kIdentityMat);
    return coli.m_rHit;
}

}  // namespace

void PortGroupMouseColi(ZWINGROUP* group, SMouseColi* coli, const float pos[3], const float mat[9])
{
    if (!group || !coli)
        return;
    // A button runs its own hit test, so its children are not walked here.
    if (group->IsA<ZTK3Button>()) {
        group->GetMouseColi(coli, pos, mat);
        return;
    }
    const bool admitHidden = AdmitsHidden(group);
    float own[3], groupMat[9];
    group->GetPos(own);
    group->GetMat(groupMat);
    // The group's place is added before its matrix is applied; the children then receive position
    // and matrix in the group's own frame.
    float p[3] = {pos[0] + own[0], pos[1] + own[1], pos[2] + own[2]};
    vmmul(p, groupMat);
    float m[9];
    mmmul(m, mat, groupMat);
    for (ZBaseGeom* r = group->m_pFirstChild; r; r = r->Next()) {
        ZGEOM* child = r->m_pGeom;
        if (!child || (r->m_lControl & ZBaseGeom::kControlInactive))
            continue;
        // Admission covers the group's direct children. A hidden subgroup let through here decides
        // anew, by its own control id, about its hidden pieces.
        if ((r->m_lControl & ZBaseGeom::kControlHidden) && !admitHidden)
            continue;
        if (child->IsA<ZWINGROUP>()) {
            if (!(child->m_GeomControl & ZWINGROUP::kSkipHitTest))
                PortGroupMouseColi(static_cast<ZWINGROUP*>(child), coli, p, m);
        } else if (child->IsA<ZWINOBJ>()) {
            static_cast<ZWINOBJ*>(child)->GetMouseColi(coli, p, m);
        }
    }
}

unsigned long PortMouseHitScaled(ZWINDOWS* windows, const float pos[2], PortMouseHitScaleFn scale)
{
    if (!windows || !pos)
        return 0;
    const float w = g_pSysInterface ? float(g_pSysInterface->m_alScreenSize[0]) : 512.0f;
    const float h = g_pSysInterface ? float(g_pSysInterface->m_alScreenSize[1]) : 448.0f;
    // From the last camera to the first: an earlier camera's hit replaces a later one's.
    unsigned long hit = 0;
    for (REF* e = windows->m_Cameras.LastEntry(); e; e = windows->m_Cameras.GetPrevRefPtr(e)) {
        ZGEOM* geom = HitCameraGeom(e[0]);
        if (!geom || !geom->IsA<ZCAMERA>())
            continue;
        if (const unsigned long found = CameraHit(windows, static_cast<ZCAMERA*>(geom), pos, w, h, scale))
            hit = found;
    }
    return hit;
}

unsigned long PortMouseHit(ZWINDOWS* windows, const float pos[2])
{
    return PortMouseHitScaled(windows, pos, PortPcMenuCameraScale);
}
