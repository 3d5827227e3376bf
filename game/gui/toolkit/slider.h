// ZSlider: a horizontal value slider. Its knob button is dragged with the mouse or stepped with
// the left and right keys over a track; the position (0 to 1) maps to an integer value in a
// range, shown by optional value texts.
#pragma once

#include "engine/foundation/reftab.h"
#include "game/gui/toolkit/control.h"

class ZSlider : public ZCONTROL {
public:
    static constexpr unsigned kClass = 0x100034;

    using ZCONTROL::ZCONTROL;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void SetState(uint32_t state) override;
    bool OnMouseMove(const float* position) override;
    bool OnKeyPress(uint32_t key) override;
    bool OnStateChanged(uint32_t sender, uint32_t state) override;
    void ClassInit() override;
    void CopyData(const ZGEOM* source) override;

    virtual void SetRange(int minimum, int maximum);
    // The number of values; fewer than two leave no step.
    virtual void SetSteps(int steps);
    virtual int GetValue() const;
    // False, changing nothing, outside the range.
    virtual bool SetValue(int value, bool notify);
    virtual void UpdateSlidePos(float delta);
    virtual void Update(bool notify);
    virtual void SetExtraText(const char* text);
    virtual void AddExtraText(ZGEOM* geom);
    virtual void ClearExtraText() { m_ExtraTexts.Clear(); }

    void SetSliderSize(float width);
    // Sends the value to the owner's subscribers.
    void NotifyChange();
    ZGEOM* Knob() const;

    static void GetWidthProperty(ZSlider& o, int32_t& value) { value = int32_t(o.m_fWidth); }
    static void SetWidthProperty(ZSlider& o, const int32_t& value) { o.m_fWidth = float(value); }

    int32_t m_iMin = 0;
    int32_t m_iMax = 1;
    int32_t m_iSteps = 2;
    int32_t m_iKnobSize = 0;
    float m_fStep = 1.0f;
    float m_fPosition = 0.0f;
    float m_fWidth = 0.0f;
    ZGEOMREF m_rKnob = 0;
    ZGEOMREF m_rTrack = 0;
    REFTAB m_ExtraTexts{4, 0};
    float m_fAnchor = 0.0f;
    bool m_bChangedWhileDragging = false;

    static const RTP::ZPropertyInfo Info;
};
