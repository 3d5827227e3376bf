// ZCONTROL: the base of every GUI control, a window group that can take the window manager's
// focus. Its child sprites and text lines are shown by the control's state (their type byte is
// the set of states they belong to, bit 0x80 every state), it knows its four neighbours for
// the direction keys, and it reports clicks and state changes to its owner group.
#pragma once

#include "engine/scene/zgeomref.h"
#include "game/gui/toolkit/wingroup.h"

#include <cstdint>

class ZCONTROL : public ZWINGROUP {
public:
    static constexpr unsigned kClass = 0x80100032;
    // The classes whose focused pieces pulse: buttons and sliders.
    static constexpr unsigned kButtonClass = 0x100033;
    static constexpr unsigned kScrollbarClass = 0x100040;
    // States (one bit each).
    enum : uint32_t { kNormal = 0x1, kPushed = 0x2, kHover = 0x4, kFocused = 0x8, kChecked = 0x10, kDisabled = 0x20 };
    // Flag bits.
    enum : uint32_t { kFlagVisible = 0x1, kFlagDisabled = 0x2 };
    // Focus moves (0 any).
    enum EFocusMove : int { FOCUS_Any, FOCUS_Left, FOCUS_Right, FOCUS_Up, FOCUS_Down };
    // The colour of a state without one of its own in the state-colour mode.
    static constexpr uint32_t kOtherStateColour = 0xFFFF9988;

    using ZWINGROUP::ZWINGROUP;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int WndMessage(ZWMEVENT* event) override;
    void Hide(bool hide) override;
    void HideRecursive(bool hide) override;
    void CopyData(const ZGEOM* source) override;
    void ClassInit() override;
    void ClassInit2() override;

    virtual void Enable();
    virtual void Disable();
    virtual bool NotifyControl() const { return m_bNotify; }
    virtual void SetNotifyControl(bool on) { m_bNotify = on; }
    virtual void SetOwner(ZWINGROUP* owner) { m_rOwner = owner ? owner->GetRef() : 0; }
    virtual void SetState(uint32_t state);
    virtual uint32_t GetState() const { return m_lState; }
    virtual void UpdateStateGraphics(uint32_t state);
    virtual void SetAvailibleStates(uint32_t states) { m_lAvailableStates = states; }
    virtual void MouseLeave() {}
    virtual void MouseEnter(bool sound);
    virtual void Push(bool sound);
    virtual void Release();
    virtual void Click();
    virtual void SetControlId(int id) { m_iControlId = id; }
    virtual int GetControlId() const { return m_iControlId; }
    virtual void GrabFocus();
    // The control a move leads to past disabled ones (move 0: the first of down, right, up,
    // left); null when none. A ring of disabled controls ends after one round.
    virtual ZCONTROL* GetNextFocus(int move);
    virtual void SetNextFocus(ZCONTROL* control, int move);
    virtual bool OnCommand(uint32_t) { return false; }
    virtual bool OnMouseMove(const float*) { return false; }
    virtual bool OnKeyUp(uint32_t) { return false; }
    virtual bool OnKeyDown(uint32_t key);
    virtual bool OnKeyPress(uint32_t key);
    virtual bool OnKeyRepeat(uint32_t) { return false; }
    virtual bool OnFocusReceived(uint32_t sender);
    virtual bool OnFocusLost(uint32_t sender);
    virtual bool OnClick(const float* position, ZGEOM* sender);
    virtual bool OnSliderChange(uint32_t, uint32_t) { return false; }
    virtual bool OnScrollbarChange(uint32_t, float) { return false; }
    virtual bool OnFocusChanged(uint32_t, uint32_t) { return false; }
    virtual bool OnStateChanged(uint32_t, uint32_t) { return false; }

    // The owner group, or null.
    ZWINGROUP* Owner() const;
    // The colour of a state in the state-colour mode.
    uint32_t StateColour(uint32_t state) const;
    bool IsDisabled() const { return m_lState == kDisabled; }

    static void GetDisabledProperty(ZCONTROL& o, bool& value) { value = (o.m_lFlags & kFlagDisabled) != 0; }
    static void SetDisabledProperty(ZCONTROL& o, const bool& value);
    static void GetVisibleProperty(ZCONTROL& o, bool& value) { value = (o.m_lFlags & kFlagVisible) != 0; }
    static void SetVisibleProperty(ZCONTROL& o, const bool& value);

    ZGEOMREF m_rOwner = 0;
    uint32_t m_lReserved = 0;
    int32_t m_iControlId = 0;
    uint32_t m_lFlags = kFlagVisible;
    uint32_t m_lState = kNormal;
    uint32_t m_lAvailableStates = 0;
    ZGEOMREF m_arFocus[4] = {};
    bool m_bNotify = true;
    bool m_bStateColours = false;
    // The colours of states 1, 4, 8, 2, 0x20 and 0x10.
    uint32_t m_alStateColours[6] = {0xFF990000, 0xFFFF0000, 0xFF009900, 0xFF00FF00, 0xFF666666, 0xFF66FF66};

    static const RTP::ZPropertyInfo Info;
};

// Whether the group is a button or a slider (classes registered by the controls).
bool ControlFades(const ZGEOM* group);
// The state rule for one child: a window object is shown in the states of its type byte (all
// with bit 0x80); other children are left alone.
void HideNonStateObject(uint32_t state, ZGEOM* child);
