// ZScrollbar: a bar with a slider button that is dragged along one axis; it reports its
// position between 0 and 1 to its subscribers.
#pragma once

#include "game/gui/toolkit/control.h"

class ZScrollbar : public ZCONTROL {
public:
    static constexpr unsigned kClass = 0x100040;

    using ZCONTROL::ZCONTROL;

    KVN_GEOM_CLASS_IDENTITY()
    void ClassInit2() override;
    bool OnStateChanged(uint32_t sender, uint32_t state) override;
    bool OnMouseMove(const float* position) override;
    ZGEOM* Duplicate(ZGROUP* group, const char* name, bool recursive) override;
    ZGEOM* DuplicateToResource(ZGROUP* group, unsigned resourceId, const char* name, bool recursive) override;

    // Places the slider button at the position (less its half extent) on the axis.
    virtual void Update();
    virtual void UpdateBarPos(float delta);
    virtual void SetBarSize(int size);
    virtual void SetMoveAxis(int axis) { m_iAxis = axis == 0 ? 0 : 1; }
    virtual int GetMoveAxis() const { return m_iAxis; }
    virtual void SetSliderButton(unsigned long ref);
    virtual void SetPosition(float position);
    // The position over the bar size (0 for a bar of size 0).
    virtual float GetPosition() const;

    int32_t m_iAxis = 1;
    ZGEOMREF m_rButton = 0;
    float m_vLastPointer[2] = {};
    float m_fPosition = 0.0f;
    int32_t m_iBarSize = 0;
    int32_t m_iButtonOffset = 0;
    bool m_bDragging = false;

private:
    void CopyBarTo(ZGEOM* copy) const;
};
