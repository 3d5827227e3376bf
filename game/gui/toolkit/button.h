// ZBUTTON: the push button (back to normal when let go) and the toggle button (checked and
// unchecked by clicks), with the menu set's click sound.
#pragma once

#include "game/gui/toolkit/control.h"

class ZBUTTON : public ZCONTROL {
public:
    static constexpr unsigned kClass = 0x100033;
    enum _ButtonTypes : int32_t { ZBT_NORMAL, ZBT_CHECKBUTTON };
    enum EInitialState : int32_t { INST_NORMAL, INST_PUSHED };

    using ZCONTROL::ZCONTROL;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void CopyData(const ZGEOM* source) override;
    void Push(bool sound) override;
    void Release() override;
    void MouseEnter(bool sound) override;
    void MouseLeave() override;
    void Click() override;
    bool OnKeyUp(uint32_t key) override;
    bool OnMouseMove(const float*) override { return IsDisabled(); }

    virtual void CheckButton(bool checked) { SetState(checked ? kChecked : kNormal); }
    virtual void SetButtonType(int type) { m_iButtonType = type; }
    virtual bool IsChecked() const { return (m_lState & kChecked) != 0; }

    static void SetInitialState(ZBUTTON& o, const int32_t& value) { o.m_lState = value == INST_PUSHED ? kChecked : kNormal; }

    int32_t m_iButtonType = ZBT_NORMAL;

    static const RTP::ZPropertyInfo Info;
};
