// ZScrollArea: a control whose content is drawn by a camera of its own, with the viewport cut
// to the area, scrolled vertically by a whole number of units and driven by a ZScrollbar.
// The camera is made when the area is first shown; it joins the render module's list and the
// window manager's cameras while the area shows and leaves both when it hides or goes.
#pragma once

#include "game/gui/toolkit/control.h"

class ZCAMERA;
class ZScrollbar;

class ZScrollArea : public ZCONTROL {
public:
    static constexpr unsigned kClass = 0x10003B;

    using ZCONTROL::ZCONTROL;
    ~ZScrollArea() override;

    KVN_GEOM_CLASS_IDENTITY()
    void ClassInit() override;
    void ClassInit2() override;
    void ClassFrameUpdate() override {}
    void Hide(bool hide) override;
    void AttachGeom(ZBaseGeom* record, bool flag) override;
    void CalcRealCenSize(float* centre, float* size) override;
    bool OnScrollbarChange(uint32_t sender, float position) override;

    virtual void PositionUpdate(bool updateScrollbar);
    virtual void CreateCamera();
    virtual void EnableCamera();
    virtual void DisableCamera();
    virtual void DestroyCamera();
    virtual void SetupCamera(ZCAMERA* camera);
    virtual void ShowHideScrollbar();
    // A fractional offset goes up to the next whole unit.
    virtual void ScrollToAbs(float offset, bool updateScrollbar);
    virtual void SetHeight(int height);
    virtual void SetWidth(int width);
    virtual void SetDimensions(const float* size);
    virtual void SetScrollbar(ZScrollbar* scrollbar);
    // Twice the half height of the content's box, rounded down.
    virtual int GetContentHeight();
    virtual void SetCameraPri(unsigned priority);

    ZScrollbar* Scrollbar() const;
    ZCAMERA* Camera() const;

    // The scrollbar and the camera are kept as refs: either may go before the area.
    ZGEOMREF m_rScrollbar = 0;
    ZGEOMREF m_rCamera = 0;
    int32_t m_iCameraPri = 3000;
    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
    float m_fOffset = 0.0f;
    bool m_bCameraEnabled = false;
};
