// The window manager of the XML menus as input and the touch controls reach it: its input
// queue, its focused control, the elements of its windows and the current manager.
#pragma once

#include <cstdint>

class ZWINDOW;
class ZWINDOWS;

// One element of a menu window; elements form a tree through their parents.
class ZGUIELEMENT {
public:
    static constexpr uint32_t kClassElement = 0x1;
    static constexpr uint32_t kClassControl = 0x2;

    ZGUIELEMENT() = default;
    virtual ~ZGUIELEMENT() = default;

    // True when the element is of every class bit in mask.
    bool IsA(uint32_t mask) const { return (m_uClassMask & mask) == mask; }

    ZGUIELEMENT* m_pParent = nullptr;
    uint32_t m_uClassMask = kClassElement;
};

class ZCONTROL : public ZGUIELEMENT {
public:
    explicit ZCONTROL(ZWINDOWS* windows) : m_pWindows(windows) { m_uClassMask |= kClassControl; }

    static ZCONTROL* Cast(ZGUIELEMENT* element)
    {
        return element && element->IsA(kClassControl) ? static_cast<ZCONTROL*>(element) : nullptr;
    }
    // Focuses the control as the mouse does when it enters it; nothing for a disabled control.
    virtual void MouseEnter(bool sound);

    ZWINDOWS* m_pWindows;
    bool m_bDisabled = false;
};

class ZWINDOWS {
public:
    static constexpr int kInputQueue = 5;
    static constexpr int kMaxHitAreas = 32;

    struct SInput {
        int32_t m_iId;
        int32_t m_iValue;
    };
    struct SHitArea {
        ZGUIELEMENT* m_pElement;
        float m_afMin[2];
        float m_afMax[2];
    };

    ZWINDOWS() = default;
    virtual ~ZWINDOWS();
    ZWINDOWS(const ZWINDOWS&) = delete;
    ZWINDOWS& operator=(const ZWINDOWS&) = delete;

    // Queues an input event; false when the queue is full.
    virtual bool OnInput(int id, int value, void* windows);
    ZCONTROL* GetFocusedControl() const { return m_pFocused; }
    void SetFocusedControl(ZCONTROL* control) { m_pFocused = control; }
    // Takes the oldest queued input; false when none is queued.
    bool TakeInput(SInput* input);
    // Places an element's rectangle in menu coordinates; later areas lie on top. False when full.
    bool AddHitArea(ZGUIELEMENT* element, float x0, float y0, float x1, float y1);
    // The topmost element whose area holds the point, or null.
    ZGUIELEMENT* ElementAt(float x, float y) const;

    SInput m_aQueue[kInputQueue] = {};
    int32_t m_iQueued = 0;

private:
    ZCONTROL* m_pFocused = nullptr;
    SHitArea m_aAreas[kMaxHitAreas] = {};
    int32_t m_iAreas = 0;
};

// The event helpers of a window class; GetSystem answers the current window manager.
template <class T>
class CWinEvent {
public:
    static ZWINDOWS* GetSystem() { return s_pSystem; }
    static void SetSystem(ZWINDOWS* windows) { s_pSystem = windows; }

private:
    static inline ZWINDOWS* s_pSystem = nullptr;
};
