// ZTK3Control and ZTK3Button: the game's text button. The control colours its texts by state
// with the game's graphics handler's colours, shows the handler's shared selection frame sized
// to the control, and has its own mouse hit test in the HUD camera's projection.
#pragma once

#include "game/gui/hud/hudclassids.h"
#include "game/gui/toolkit/button.h"

#include <cstdint>

class ZCAMERA;
class ZWINOBJ;
struct SMouseColi;

class ZTK3Control {
public:
    virtual ~ZTK3Control() = default;
    virtual ZCONTROL* GetBaseControl() = 0;
    // The geom the selection-frame ref of the window manager's graphics handler names.
    virtual ZGEOM* GetSelectionFrame();
    virtual uint32_t GetStateColor(uint32_t state);

    // Stores the three and sizes and places the selection frame.
    void SetDimensions(uint32_t width, uint32_t height, int border);
    void TK3CopyData(const ZTK3Control* source);
    // Hides the selection frame, colours the texts by state and shows the other children by the
    // control's state rule.
    void TK3UpdateStateGraphics(uint32_t state);
    // The first child that is a window object, or null.
    ZWINOBJ* GetSubObject();
    void CalcPosScale(const ZCAMERA* camera, const float* matrix, const float* pos, float* outPos, float* outScale,
                      float* outMatrix);
    void GetTK3MouseColi(SMouseColi* hit, const float* pos, const float* matrix);

    uint32_t m_lWidth = 0;
    uint32_t m_lHeight = 0;
    int32_t m_iBorder = 0;

protected:
    void PlaceSelectionFrame();
    float UIScale();
};

class ZTK3Button : public ZBUTTON, public ZTK3Control {
public:
    using ZBUTTON::ZBUTTON;
    static constexpr unsigned kClass = HudClassIds::kTK3Button;
    // The states the button shows: normal, pushed, focused, disabled and 0x80.
    static constexpr uint32_t kStates = 0xAB;

    KVN_GEOM_CLASS_IDENTITY()
    void ClassInit() override;
    void ClassInit2() override;
    void CopyData(const ZGEOM* source) override;
    void GetMouseColi(SMouseColi* coli, const float* position, const float* matrix) override;
    void UpdateStateGraphics(uint32_t state) override;
    ZCONTROL* GetBaseControl() override { return this; }
};
