// ZWeaponDetails: the 3-D view of the weapon the briefing's weapon list has in focus. The item is
// made afresh from its template under the holder geom, with the upgrades the campaign fitted, and
// shown through a menu 3-D camera at the distance where it just fits the view. The pad's sticks,
// the mouse (left button turns, middle pans, wheel zooms) and the zoom buttons turn, move and zoom
// it; left alone for "IdleTime" seconds it turns slowly by itself.
#pragma once

#include "game/gui/xmlmenu/guielement.h"
#include "game/player/items/tk3itemtype.h"

#include <cstdint>

class ZGROUP;
class ZItem;
class ZItemTemplate;
class ZMenu3DCam;

class ZWeaponDetails : public IGUIElement {
public:
    // One frame's input: the handles' values and the menu mouse.
    struct SInput {
        float m_fRotateX = 0.0f;
        float m_fRotateY = 0.0f;
        float m_fPanX = 0.0f;
        float m_fPanY = 0.0f;
        bool m_bZoomIn = false;
        bool m_bZoomOut = false;
        bool m_bMouse = false;   // a new menu-mouse frame with the mouse additions on
        float m_fMouseX = 0.0f;  // motion since the last menu-mouse frame
        float m_fMouseY = 0.0f;
        bool m_bLeft = false;
        bool m_bMiddle = false;
        int m_iWheel = 0;   // +1 up, -1 down
    };
    static constexpr float kPanScale = 0.2f;
    static constexpr float kZoomStep = 2.0f;
    static constexpr float kNearMargin = 5.0f;
    static constexpr float kIdleTurn = 10.0f;   // degrees per second

    // W, H, IdleTime, ShowViewSpace.
    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void Update(bool selected) override;
    void ReleaseResources(ZResourceManager* resources) override;

    // Unturned, idle time 0, the holder where the model just fits the view.
    void Reset();
    // The template of the kind in the weapons, items or equipment group; null when none has it.
    ZItemTemplate* GetItemTemplate(ETK3ItemType kind);
    // A new item of the kind in the holder; null without template or holder.
    ZItem* GetItem(ETK3ItemType kind);
    // Custom weapons only: the upgrade alone, or with UT_Dummy every upgrade the campaign fitted.
    void AddEquippedUpgrades(ETK3ItemType kind, int upgrade);
    // Moves the position back along z until no corner of the model's box, turned by the matrix,
    // comes nearer than the camera's near plane plus 5.
    void CollideWithCamNearPlane(float* position, const float* matrix);
    // Steps 1 to 9 of a frame on the given input.
    void Step(const SInput& input, float seconds);

    float m_afSize[2] = {0.0f, 0.0f};
    float m_fIdleTime = 2.0f;
    bool m_bShowViewSpace = false;

    ZMenu3DCam* m_pCam = nullptr;
    ZGROUP* m_pHolder = nullptr;
    ZGROUP* m_pHolderParent = nullptr;   // where the holder goes back to
    ZItem* m_pItem = nullptr;
    ETK3ItemType m_eKind = NoType;
    float m_afCentre[3] = {};
    float m_afHalf[3] = {};
    float m_afExtents[3] = {};   // the half extents as last reset, turned
    float m_afFitted[3] = {};    // the holder's place when fitted; its z is the farthest z
    float m_afPos[3] = {};
    float m_afAngles[2] = {};    // about y, about x, in degrees
    float m_fIdle = 0.0f;
    bool m_bFitted = false;
    bool m_bMeasured = false;   // the model's box is known

private:
    // The item's centre and half extents from its model, the item placed round the holder's
    // origin; false while the model has no box yet.
    bool Measure();
    SInput ReadInput();
    void Place();

    ZResourceManager* m_pResources = nullptr;
    bool m_bAllInput = false;
    bool m_bHaveMouse = false;
    float m_afMouse[2] = {};
    uint32_t m_lMouseFrame = 0;
};
